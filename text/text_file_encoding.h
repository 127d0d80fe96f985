// What encoding a text file or a pasted text is in, told from its bytes, and the GBK text it holds. Files
// of holdings come from fund apps, brokers and spreadsheets in UTF-8 (with or without a byte-order mark),
// UTF-16 with a byte-order mark (a spreadsheet's "Unicode text") or GBK (a spreadsheet's CSV on a
// Chinese Windows); the detection never guesses: bytes that are none of these are refused, not shown as
// mojibake.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::text {

// The most a text to import may hold: far more than any list of holdings, far less than would make the
// window wait.
inline constexpr std::size_t kMaxImportBytes = std::size_t{1024} * 1024;

enum class TextEncoding {
    Utf8,         // also plain ASCII, which reads the same in every encoding offered
    Utf8WithBom,  // EF BB BF first
    Utf16LittleEndian,
    Utf16BigEndian,
    Gbk,
};

enum class TextRefusal {
    None,
    TooLarge,         // more than kMaxImportBytes
    NulByte,          // a NUL byte outside UTF-16, or the character U+0000 inside it: not a text file
    BrokenUtf16,      // a byte-order mark, then an odd number of bytes or a lone surrogate
    UnknownEncoding,  // neither valid UTF-8 nor valid GBK
    Missing,          // no file there
    Unreadable,       // a file that cannot be read, or no regular file (a folder, a device)
};

struct DecodedText {
    std::string gbk;  // the program's form of the text; empty when refused
    TextEncoding encoding = TextEncoding::Utf8;
    TextRefusal refusal = TextRefusal::None;

    [[nodiscard]] bool ok() const { return refusal == TextRefusal::None; }
};

// Tells the encoding: a byte-order mark decides (UTF-8, UTF-16 LE or BE); without one, text that is valid
// UTF-8 is UTF-8, else text that is valid GBK is GBK. Strict UTF-8 (no overlong forms, no surrogates) is
// what keeps a GBK file from passing for UTF-8: real GBK text breaks its rules at once. The yen sign
// U+00A5, which GBK lacks, becomes the full-width ￥ so an amount written with it still reads as one;
// other characters GBK lacks become "?".
[[nodiscard]] DecodedText decodeTextFile(std::string_view bytes);

// The file at path (UTF-8) read through the platform layer, never more than kMaxImportBytes of it, and
// decoded as decodeTextFile decodes.
[[nodiscard]] DecodedText readTextFile(const std::string& utf8Path);

// The encoding's name as the import window shows it: "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", "GBK".
[[nodiscard]] std::string_view encodingName(TextEncoding encoding);

// The UTF-8 text as GBK through the same rules as decodeTextFile, for a text that is UTF-8 already (what
// the clipboard gives): refused when too large or holding U+0000.
[[nodiscard]] DecodedText decodeUtf8Text(std::string_view utf8);

}  // namespace corvelle::text
