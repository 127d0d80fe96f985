// Error texts travel as UTF-8 (the platform layer reports the system's words so on every system) and
// are shown as GBK like every text of the program: one conversion, here, whatever window shows them.
#include "text/error_text.h"

#include "text/charset.h"

namespace corvelle::text {

std::string displayErrorText(std::string_view utf8Error)
{
    while (!utf8Error.empty() && (utf8Error.back() == '\n' || utf8Error.back() == '\r'))
        utf8Error.remove_suffix(1);
    return utf8ToGbk(utf8Error);
}

}  // namespace corvelle::text
