// Directory texts and the process's working directory.
#include "platform/directories.h"

#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvelle::platform {
namespace {

// The separator is the platform's own: "/" on Linux; "\\" on Windows, where "/" counts as one too.
TEST(WithTrailingSeparator, AppendsOneSeparatorOnlyWhenMissing)
{
    struct Case {
        const char* name;
        std::string directory;
        std::string linuxExpected;
        std::string windowsExpected;
    };
    // Each case carries both platforms' expectations; on Linux a backslash is no separator, so
    // "C:\\" still gets "/" appended, giving "C:\\/", and the empty text becomes just the
    // separator.
    const Case cases[] = {
        {"plain directory", "/home/user", "/home/user/", "/home/user\\"},
        {"already ends in separator", "/home/user/", "/home/user/", "/home/user/"},
        {"windows directory", "C:\\Users\\用户", "C:\\Users\\用户/", "C:\\Users\\用户\\"},
        {"windows directory ending in one", "C:\\", "C:\\/", "C:\\"},
        {"root", "/", "/", "/"},
        {"empty text", "", "/", "\\"},
    };
    // The case's name goes with any failure, since one loop checks them all.
    for (const Case& c : cases) {
#ifdef _WIN32
        const std::string& expected = c.windowsExpected;
#else
        const std::string& expected = c.linuxExpected;
#endif
        EXPECT_EQ(withTrailingSeparator(c.directory), expected) << c.name;
    }
}

TEST(CurrentDirectory, FollowsTheProcessWorkingDirectory)
{
    testing::TempDir folder;
    testing::WorkingDirectory inFolder(folder.path());
    // The expectation is the canonical path, so currentDirectory must report the fully resolved
    // folder, not the temporary path as given.
    EXPECT_EQ(currentDirectory(), std::filesystem::canonical(folder.path()).string());

    std::filesystem::create_directory(folder.file("inner"));
    // ASSERT, since the checks that follow rely on being inside "inner".
    ASSERT_TRUE(setCurrentDirectory(folder.file("inner").string()));
    EXPECT_EQ(currentDirectory(), std::filesystem::canonical(folder.file("inner")).string());

    // A folder that does not exist is refused, and the working directory stays where it was.
    EXPECT_FALSE(setCurrentDirectory(folder.file("missing").string()));
    EXPECT_EQ(currentDirectory(), std::filesystem::canonical(folder.file("inner")).string());
}

TEST(ExecutableDirectory, IsTheFolderOfThisTestProgramWhateverTheWorkingDirectory)
{
    testing::TempDir folder;
    // Moving the working directory elsewhere shows the result does not come from it.
    testing::WorkingDirectory inFolder(folder.path());
    std::filesystem::path directory = executableDirectory();
    ASSERT_TRUE(directory.is_absolute()) << directory;
#ifdef _WIN32
    // The test program's own file, named per platform, must sit in the reported folder.
    EXPECT_TRUE(std::filesystem::exists(directory / "test_platform_core.exe")) << directory;
#else
    EXPECT_TRUE(std::filesystem::exists(directory / "test_platform_core")) << directory;
#endif
}

}  // namespace
}  // namespace corvelle::platform
