// Character-set conversion through glibc iconv, with our own UTF-8 validation so that bad input bytes and
// characters the target lacks both turn into "?" instead of ending the conversion. UTF-8 to GBK, the
// direction every web body takes, goes through the GBK encoder, which gives the same bytes faster.
#include "collect/charset.h"

#include "collect/gbk_encoder.h"
#include "collect/gbk_text.h"
#include "collect/iconv_handle.h"
#include "collect/utf8_sequence.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::collect {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr char kReplacement = '?';
constexpr std::size_t kPieceBytes = 128;

// The iconv name for a charset as callers write it. GB2312 is widened to GBK (code page 936): stock names
// use characters GB2312 lacks, and GBK is a superset with the same bytes for what GB2312 has.
std::string iconvName(std::string_view charset)
{
    const std::string name = asciiLowered(charset);
    if (name == "gb2312" || name == "gbk" || name == "cp936" || name == "936" || name == "windows-936")
        return "GBK";
    if (name == "utf-8" || name == "utf8")
        return "UTF-8";
    return std::string(charset);
}

// The UTF-8 input with every invalid sequence replaced by "?", so iconv only ever sees valid UTF-8.
std::string sanitizedUtf8(std::string_view bytes)
{
    std::string result;
    result.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            result += bytes[at++];
            continue;
        }
        const std::size_t length = utf8::validSequenceLength(bytes, at);
        if (length > 0) {
            result.append(bytes.substr(at, length));
            at += length;
        } else {
            result += kReplacement;
            at += utf8::matchedLength(bytes, at);
        }
    }
    return result;
}

// Length of the character iconv stopped on, so one "?" replaces it. For UTF-8 input (already valid) the
// lead byte tells; for other charsets one byte is skipped at a time.
std::size_t stuckCharacterLength(std::string_view rest, bool sourceIsUtf8)
{
    if (!sourceIsUtf8 || rest.empty())
        return 1;
    const std::size_t length = utf8::validSequenceLength(rest, 0);
    return length == 0 ? 1 : length;
}

std::string convertWith(const IconvHandle& converter, std::string_view input, bool sourceIsUtf8)
{
    std::string output(input.size() * 2 + 16, '\0');
    std::size_t written = 0;
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();

    const auto ensureRoom = [&](std::size_t room) {
        if (output.size() - written < room)
            output.resize(output.size() * 2 + room);
    };
    const auto replaceCharacter = [&](std::size_t length) {
        const std::size_t skip = std::min(inLeft, length);
        in += skip;
        inLeft -= skip;
        ensureRoom(1);
        output[written++] = kReplacement;
    };

    while (inLeft > 0) {
        // glibc converts ahead in an internal buffer and, on a character the target lacks, converts the
        // whole piece again to find it: small pieces keep a body full of such characters linear.
        const std::size_t offered = std::min(inLeft, kPieceBytes);
        std::size_t pieceLeft = offered;
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t rc = iconv(converter.get(), &in, &pieceLeft, &out, &outLeft);
        inLeft -= offered - pieceLeft;
        written = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            ensureRoom(output.size());
        } else if (errno == EILSEQ) {
            // A character the target cannot hold (or, for non-UTF-8 input, a byte that starts none).
            replaceCharacter(stuckCharacterLength(std::string_view(in, inLeft), sourceIsUtf8));
        } else if (errno == EINVAL) {
            // A character cut short by the end of the piece is completed by the next piece, which starts
            // with it. Cut short by the end of the input (or too long for any piece), it is replaced.
            if (pieceLeft == inLeft || pieceLeft == offered)
                replaceCharacter(1);
        } else {
            return {};
        }
    }
    // Flush any shift state (none for GBK or UTF-8, but cheap and correct for stateful charsets).
    for (;;) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t rc = iconv(converter.get(), nullptr, nullptr, &out, &outLeft);
        written = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG)
            return {};
        ensureRoom(output.size());
    }
    output.resize(written);
    return output;
}

}  // namespace

std::string convertThroughIconv(std::string_view bytes, std::string_view sourceCharset,
                                std::string_view targetCharset)
{
    const std::string source = iconvName(sourceCharset);
    const std::string target = iconvName(targetCharset);
    const IconvHandle converter(target, source);
    if (!converter.valid())
        return {};
    if (bytes.empty())
        return {};
    if (source == "UTF-8") {
        if (bytes.starts_with(kUtf8Bom))
            bytes.remove_prefix(kUtf8Bom.size());
        return convertWith(converter, sanitizedUtf8(bytes), true);
    }
    return convertWith(converter, bytes, false);
}

std::string convertCharset(std::string_view bytes, std::string_view sourceCharset,
                           std::string_view targetCharset)
{
    if (iconvName(sourceCharset) == "UTF-8" && iconvName(targetCharset) == "GBK")
        return encodeUtf8AsGbk(bytes);
    return convertThroughIconv(bytes, sourceCharset, targetCharset);
}

std::string utf8ToGbk(std::string_view utf8)
{
    return encodeUtf8AsGbk(utf8);
}

std::string gbkToUtf8(std::string_view gbk)
{
    return convertThroughIconv(gbk, "gbk", "utf-8");
}

}  // namespace corvelle::collect
