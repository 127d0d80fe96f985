// The running executable's path on Windows, from the loader's record of the process's main module.
#include "platform/paths.h"

#include "platform/windows/win32.h"

#include <vector>

namespace corvelle::platform {

std::filesystem::path executablePath()
{
    // A long path may exceed MAX_PATH: grow the buffer until the whole name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

}  // namespace corvelle::platform
