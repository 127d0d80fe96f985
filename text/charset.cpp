// Character-set conversion through the system's converter, with our own UTF-8 validation so that bad input
// bytes and characters the target lacks both turn into "?" instead of ending the conversion. UTF-8 to GBK,
// the direction every web body takes, goes through the GBK encoder, which gives the same bytes faster.
#include "text/charset.h"

#include "platform/charset_converter.h"
#include "platform/utf8_sequence.h"
#include "text/gbk_encoder.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::text {

namespace {

// The converter's name for a charset as callers write it. GB2312 is widened to GBK (code page 936): stock
// names use characters GB2312 lacks, and GBK is a superset with the same bytes for what GB2312 has.
std::string converterName(std::string_view charset)
{
    const std::string name = asciiLowered(charset);
    if (name == "gb2312" || name == "gbk" || name == "cp936" || name == "936" || name == "windows-936")
        return "GBK";
    if (name == "utf-8" || name == "utf8")
        return "UTF-8";
    return std::string(charset);
}

// The UTF-8 input with every invalid sequence replaced by "?", so the converter only ever sees valid UTF-8.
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
        const std::size_t length = platform::utf8::validSequenceLength(bytes, at);
        if (length > 0) {
            result.append(bytes.substr(at, length));
            at += length;
        } else {
            result += kReplacement;
            at += platform::utf8::matchedLength(bytes, at);
        }
    }
    return result;
}

}  // namespace

std::string convertThroughSystem(std::string_view bytes, std::string_view sourceCharset,
                                 std::string_view targetCharset)
{
    const std::string source = converterName(sourceCharset);
    platform::CharsetConverter converter(converterName(targetCharset), source);
    if (!converter.valid())
        return {};
    if (bytes.empty())
        return {};
    if (source == "UTF-8") {
        if (bytes.starts_with(kUtf8Bom))
            bytes.remove_prefix(kUtf8Bom.size());
        return converter.convert(sanitizedUtf8(bytes));
    }
    return converter.convert(bytes);
}

std::string convertCharset(std::string_view bytes, std::string_view sourceCharset,
                           std::string_view targetCharset)
{
    if (converterName(sourceCharset) == "UTF-8" && converterName(targetCharset) == "GBK")
        return encodeUtf8AsGbk(bytes);
    return convertThroughSystem(bytes, sourceCharset, targetCharset);
}

std::string utf8ToGbk(std::string_view utf8)
{
    return encodeUtf8AsGbk(utf8);
}

std::string gbkToUtf8(std::string_view gbk)
{
    // Most texts the window shows are codes and figures: ASCII, the same bytes in both charsets. Opening a
    // system converter for each of them cost a third of the time a long list took to fill.
    const bool ascii =
        std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(gbk);
    return convertThroughSystem(gbk, "gbk", "utf-8");
}

}  // namespace corvelle::text
