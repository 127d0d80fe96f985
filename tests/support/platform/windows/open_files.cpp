// Windows lists a process's open files only through undocumented calls: it does not tell.
#include "tests/support/open_files.h"

namespace corvelle::testing {

std::optional<bool> openInThisProcess(const std::filesystem::path& /*file*/)
{
    return std::nullopt;
}

}  // namespace corvelle::testing
