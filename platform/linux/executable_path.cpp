// The running executable's path on Linux, from the kernel's link in /proc.
#include "platform/paths.h"

#include <system_error>

namespace corvelle::platform {

std::filesystem::path executablePath()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

}  // namespace corvelle::platform
