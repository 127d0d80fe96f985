// UTF-8 paths to and from the file system's own form, through the standard library's char8_t paths,
// which convert on Windows and copy the bytes on Linux.
#include "platform/paths.h"

namespace corvelle::platform {

std::filesystem::path pathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace corvelle::platform
