// Process directories through the standard library; the executable's own path and the rule for where
// its run-time files lie come from the platform layer.
#include "platform/directories.h"

#include <filesystem>
#include <system_error>

namespace corvelle::platform {

std::string currentDirectory()
{
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::string() : utf8FromPath(directory);
}

bool setCurrentDirectory(const std::string& directory)
{
    std::error_code error;
    std::filesystem::current_path(pathFromUtf8(directory), error);
    return !error;
}

std::string executableDirectory()
{
    const std::filesystem::path executable = executablePath();
    return executable.empty() ? std::string() : utf8FromPath(executable.parent_path());
}

std::string exportDirectory(const std::string& executableDirectory)
{
    return programFolders(pathFromUtf8(executableDirectory)).installed ? currentDirectory()
                                                                       : executableDirectory;
}

std::string withTrailingSeparator(std::string directory)
{
    if (directory.empty() || !isPathSeparator(directory.back()))
        directory.push_back(kPathSeparator);
    return directory;
}

}  // namespace corvelle::platform
