/*
 * strerror's texts for ENOENT and ENOTDIR, the two path failures the tests provoke.
 */
#include "tests/support/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace corvelle::testing {

std::string missingFolderText()
{
    return std::strerror(ENOENT);
}

std::string fileAsFolderText()
{
    return std::strerror(ENOTDIR);
}

}  // namespace corvelle::testing
