// The installed layout's folders, relative to the prefix; the build's install rules use the same two
// names (CORVELLE_INSTALL_MODULE_DIR and CORVELLE_INSTALL_DATA_DIR).
#include "platform/program_folders.h"

#include <system_error>

namespace corvelle::platform {

std::filesystem::path installedModuleFolder()
{
    return CORVELLE_INSTALL_MODULE_DIR;
}

std::filesystem::path installedDataFolder()
{
    return CORVELLE_INSTALL_DATA_DIR;
}

ProgramFolders programFolders(const std::filesystem::path& executableFolder)
{
    // "/usr/bin/" names the same folder as "/usr/bin": its last part must be "bin" either way.
    const std::filesystem::path folder =
        executableFolder.has_filename() ? executableFolder : executableFolder.parent_path();
    if (folder.filename() == "bin") {
        const std::filesystem::path prefix = folder.parent_path();
        std::error_code error;
        if (std::filesystem::is_directory(prefix / installedDataFolder(), error))
            return {true, prefix / installedModuleFolder(), prefix / installedDataFolder()};
    }
    return {false, executableFolder, executableFolder};
}

}  // namespace corvelle::platform
