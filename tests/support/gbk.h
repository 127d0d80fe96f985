// Test data and expectations are written in UTF-8; the program's texts are GBK.
#pragma once

#include "text/charset.h"

#include <string>

namespace corvelle::testing {

// A UTF-8 literal as the program's GBK text.
inline std::string gbk(const std::string& utf8)
{
    return text::utf8ToGbk(utf8);
}

}  // namespace corvelle::testing
