// Character-set conversion. The program's texts are GBK (code page 936).
#pragma once

#include "platform/charset_converter.h"

#include <string>
#include <string_view>

namespace corvelle::text {

// What every conversion writes for a byte that starts no character and for a character the target lacks;
// the system's converter writes the same.
using platform::kReplacement;
// The UTF-8 byte-order mark, dropped where a UTF-8 text starts with it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Converts bytes from one charset to another. "gb2312" as a target is widened to "GBK", since GB2312
// lacks characters found in stock names. Characters the target cannot hold and invalid input bytes
// become "?"; a UTF-8 byte-order mark at the start is dropped. Unknown charsets give the empty text.
[[nodiscard]] std::string convertCharset(std::string_view bytes, std::string_view sourceCharset,
                                         std::string_view targetCharset);

// The same conversion done through the system's converter (iconv on Linux, the code-page functions on
// Windows), whatever the charsets. UTF-8 to GBK gives exactly what the GBK encoder gives (utf8ToGbk and
// convertCharset use that); the tests hold the two side by side.
[[nodiscard]] std::string convertThroughSystem(std::string_view bytes, std::string_view sourceCharset,
                                               std::string_view targetCharset);

// The two directions the program uses.
[[nodiscard]] std::string utf8ToGbk(std::string_view utf8);
[[nodiscard]] std::string gbkToUtf8(std::string_view gbk);

}  // namespace corvelle::text
