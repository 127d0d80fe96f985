// Bytes as spaced hexadecimal pairs, for failure messages about byte strings.
#pragma once

#include <string>
#include <string_view>

namespace corvelle::testing {

inline std::string hex(std::string_view bytes)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
        out += ' ';
    }
    return out;
}

}  // namespace corvelle::testing
