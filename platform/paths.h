// File paths as the program holds them: UTF-8 text on every platform, turned into the file system's own
// form (bytes on Linux, UTF-16 on Windows) only when a file is opened. Never GBK.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvelle::platform {

// The separator the program puts between a directory and a name. Windows also takes "/" as one, and
// Qt's dialogs give paths with "/" there too.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

[[nodiscard]] constexpr bool isPathSeparator(char c)
{
    return kPathSeparators.find(c) != std::string_view::npos;
}

// Where the last separator of path is; npos when it has none.
[[nodiscard]] constexpr std::size_t lastPathSeparator(std::string_view path)
{
    return path.find_last_of(kPathSeparators);
}

// The path named by a UTF-8 text (on Linux the bytes as they are).
[[nodiscard]] std::filesystem::path pathFromUtf8(const std::string& utf8);

// The path as UTF-8 text (on Linux the bytes as they are).
[[nodiscard]] std::string utf8FromPath(const std::filesystem::path& path);

// The running executable's full path; empty when it cannot be determined.
[[nodiscard]] std::filesystem::path executablePath();

}  // namespace corvelle::platform
