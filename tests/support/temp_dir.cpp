// A temporary folder for a test.
#include "tests/support/temp_dir.h"

#include "platform/paths.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace corvelle::testing {

// A new folder under a random name, tried until one is free: create_directory fails when the name is
// taken, so two tests never share a folder.
TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("corvelle-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no free temporary folder name");
}

std::filesystem::path TempDir::file(const std::string& name) const
{
    return m_path / platform::pathFromUtf8(name);
}

std::string TempDir::utf8(const std::string& name) const
{
    return platform::utf8FromPath(file(name));
}

TempDir::~TempDir()
{
    std::error_code error;
    // A test may have made the folder read-only; give the owner back its rights before removing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
}

std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace corvelle::testing
