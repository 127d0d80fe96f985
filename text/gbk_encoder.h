// UTF-8 to GBK in one pass, with the system converter's GBK mapping learnt per character and kept for the
// process.
#pragma once

#include <string>
#include <string_view>

namespace corvelle::text {

// The UTF-8 bytes as GBK, exactly as convertThroughSystem(utf8, "utf-8", "gbk") gives them: a byte-order
// mark at the start dropped, every invalid sequence and every character GBK lacks as one "?".
[[nodiscard]] std::string encodeUtf8AsGbk(std::string_view utf8);

}  // namespace corvelle::text
