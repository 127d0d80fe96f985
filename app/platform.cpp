// Process directories through the standard library; only the executable's own path comes from the
// platform layer.
#include "app/platform.h"

#include <filesystem>
#include <system_error>

namespace corvelle::app {

// Uses the error_code overload, so a failure returns an empty string instead of throwing.
std::string currentDirectory()
{
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::string() : platform::utf8FromPath(directory);
}

// The UTF-8 text is turned into a native path first. Any filesystem error gives false rather than
// an exception.
bool setCurrentDirectory(const std::string& directory)
{
    std::error_code error;
    std::filesystem::current_path(platform::pathFromUtf8(directory), error);
    return !error;
}

// Empty when the platform layer cannot give the executable's path.
std::string executableDirectory()
{
    const std::filesystem::path executable = platform::executablePath();
    return executable.empty() ? std::string() : platform::utf8FromPath(executable.parent_path());
}

// Appends kPathSeparator only when the last character is not already a separator. An empty input
// becomes the separator alone.
std::string withTrailingSeparator(std::string directory)
{
    if (directory.empty() || !platform::isPathSeparator(directory.back()))
        directory.push_back(kPathSeparator);
    return directory;
}

}  // namespace corvelle::app
