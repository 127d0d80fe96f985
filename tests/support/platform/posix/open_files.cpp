// Open files as Linux lists them: one link per descriptor under /proc/self/fd.
#include "tests/support/open_files.h"

#include <system_error>

namespace corvelle::testing {

std::optional<bool> openInThisProcess(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    std::filesystem::directory_iterator descriptors("/proc/self/fd", error);
    if (error)
        return std::nullopt;
    for (const auto& descriptor : descriptors) {
        if (std::filesystem::read_symlink(descriptor.path(), error) == target)
            return true;
    }
    return false;
}

}  // namespace corvelle::testing
