// A temporary folder for a test, removed with everything in it when the object goes away.
#pragma once

#include <filesystem>
#include <string>

namespace corvelle::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    // The path of a file in the folder; name is UTF-8 text (as the program's own paths are), which on
    // Windows is not what a std::string turns into as a path.
    [[nodiscard]] std::filesystem::path file(const std::string& name) const;
    // The same path as UTF-8 text, the form the program's file functions take.
    [[nodiscard]] std::string utf8(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Whole-file helpers for tests; bytes in, bytes out.
std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace corvelle::testing
