// Telling UTF-8, UTF-16 and GBK apart by their own rules, and converting to GBK.
#include "text/text_file_encoding.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/utf8_sequence.h"
#include "text/charset.h"

#include <cstdint>

namespace corvelle::text {

namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// The yen sign in UTF-8, and the full-width yen sign that GBK has (as 0xA3 0xA4).
constexpr std::string_view kYen = "\xC2\xA5";
constexpr std::string_view kFullWidthYen = "\xEF\xBF\xA5";

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = platform::utf8::validSequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Code page 936: 0x00-0x7F and 0x80 (the euro sign) stand alone; 0x81-0xFE lead a pair whose second byte
// is 0x40-0xFE but not 0x7F; 0xFF is no character.
bool isValidGbk(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte <= 0x80)
            continue;
        if (byte == 0xFF || at + 1 == bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[++at]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
    }
    return true;
}

// UTF-16 (without its byte-order mark) as UTF-8; Windows' converter knows only code pages, so the few
// lines of the decoding are ours on every system.
TextRefusal utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& utf8)
{
    if (bytes.size() % 2 != 0)
        return TextRefusal::BrokenUtf16;
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    utf8.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        std::uint32_t unit = unitAt(at);
        if (unit == 0)
            return TextRefusal::NulByte;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return TextRefusal::BrokenUtf16;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 2 >= bytes.size())
                return TextRefusal::BrokenUtf16;
            const std::uint32_t low = unitAt(at + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return TextRefusal::BrokenUtf16;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        platform::utf8::appendCodePoint(utf8, unit);
    }
    return TextRefusal::None;
}

// Valid UTF-8 as GBK, the yen sign made the full-width one first.
std::string utf8TextToGbk(std::string_view utf8)
{
    std::string withYen;
    withYen.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (utf8.substr(at, kYen.size()) == kYen) {
            withYen += kFullWidthYen;
            at += kYen.size();
        } else {
            withYen += utf8[at++];
        }
    }
    return utf8ToGbk(withYen);
}

DecodedText refused(TextRefusal refusal, TextEncoding encoding = TextEncoding::Utf8)
{
    return {std::string(), encoding, refusal};
}

}  // namespace

DecodedText decodeTextFile(std::string_view bytes)
{
    if (bytes.size() > kMaxImportBytes)
        return refused(TextRefusal::TooLarge);
    const bool littleEndian = bytes.starts_with(kUtf16LeBom);
    if (littleEndian || bytes.starts_with(kUtf16BeBom)) {
        const TextEncoding encoding =
            littleEndian ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
        std::string utf8;
        const TextRefusal refusal = utf16ToUtf8(bytes.substr(2), !littleEndian, utf8);
        if (refusal != TextRefusal::None)
            return refused(refusal, encoding);
        return {utf8TextToGbk(utf8), encoding, TextRefusal::None};
    }
    if (bytes.find('\0') != std::string_view::npos)
        return refused(TextRefusal::NulByte);
    if (bytes.starts_with(kUtf8Bom)) {
        const std::string_view body = bytes.substr(kUtf8Bom.size());
        if (!isValidUtf8(body))
            return refused(TextRefusal::UnknownEncoding, TextEncoding::Utf8WithBom);
        return {utf8TextToGbk(body), TextEncoding::Utf8WithBom, TextRefusal::None};
    }
    if (isValidUtf8(bytes))
        return {utf8TextToGbk(bytes), TextEncoding::Utf8, TextRefusal::None};
    if (isValidGbk(bytes))
        return {std::string(bytes), TextEncoding::Gbk, TextRefusal::None};
    return refused(TextRefusal::UnknownEncoding);
}

DecodedText decodeUtf8Text(std::string_view utf8)
{
    if (utf8.size() > kMaxImportBytes)
        return refused(TextRefusal::TooLarge);
    if (utf8.find('\0') != std::string_view::npos)
        return refused(TextRefusal::NulByte);
    // The clipboard's text is UTF-8 already; a byte-order mark pasted along is dropped like a file's.
    if (utf8.starts_with(kUtf8Bom))
        utf8.remove_prefix(kUtf8Bom.size());
    return {utf8TextToGbk(utf8), TextEncoding::Utf8, TextRefusal::None};
}

DecodedText readTextFile(const std::string& utf8Path)
{
    std::string bytes;
    switch (platform::readRegularFile(platform::pathFromUtf8(utf8Path), kMaxImportBytes, bytes)) {
    case platform::FileRead::Read:
        return decodeTextFile(bytes);
    case platform::FileRead::Missing:
        return refused(TextRefusal::Missing);
    case platform::FileRead::TooLarge:
        return refused(TextRefusal::TooLarge);
    case platform::FileRead::Unreadable:
        break;
    }
    return refused(TextRefusal::Unreadable);
}

std::string_view encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8WithBom:
        return "UTF-8 BOM";
    case TextEncoding::Utf16LittleEndian:
        return "UTF-16 LE";
    case TextEncoding::Utf16BigEndian:
        return "UTF-16 BE";
    case TextEncoding::Gbk:
        return "GBK";
    }
    return {};
}

}  // namespace corvelle::text
