// Where the program finds its run-time files (beside the executable or in the installed layout), and the
// folder the export dialog offers in each case.
#include "platform/directories.h"
#include "platform/program_folders.h"

#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvelle::platform {
namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* name;
    std::vector<std::string> folders;  // made under the temporary root
    std::vector<std::string> files;    // made under the temporary root
    std::string executableFolder;      // relative to the root; may end in a separator
    std::string prefix;                // where the program is installed; empty: it runs from its own folder
};

const LayoutCase kLayouts[] = {
    {"build tree", {"build/docs"}, {}, "build", ""},
    {"installed under usr", {"usr/bin", "usr/share/corvelle/docs"}, {}, "usr/bin", "usr"},
    {"installed, folder given with a separator", {"usr/bin", "usr/share/corvelle"}, {}, "usr/bin/", "usr"},
    {"installed under another prefix", {"opt/x/bin", "opt/x/share/corvelle"}, {}, "opt/x/bin", "opt/x"},
    {"a bin folder without the data folder beside it", {"usr/bin", "usr/share/other"}, {}, "usr/bin", ""},
    {"the data folder's name taken by a file",
     {"usr/bin", "usr/share"},
     {"usr/share/corvelle"},
     "usr/bin",
     ""},
    {"the data folder beside a folder not named bin",
     {"usr/games", "usr/share/corvelle"},
     {},
     "usr/games",
     ""},
    {"a build tree inside an installed prefix",
     {"usr/bin/build", "usr/share/corvelle"},
     {},
     "usr/bin/build",
     ""},
};

TEST(ProgramFolders, FollowTheLayoutAroundTheExecutable)
{
    EXPECT_EQ(installedDataFolder(), fs::path("share/corvelle"));
    EXPECT_EQ(*installedModuleFolder().begin(), fs::path("lib"));
    EXPECT_EQ(installedModuleFolder().filename(), fs::path("corvelle"));
    for (const LayoutCase& c : kLayouts) {
        testing::TempDir root;
        for (const std::string& folder : c.folders)
            fs::create_directories(root.file(folder));
        for (const std::string& file : c.files)
            testing::writeFileBytes(root.file(file), "x");
        const ProgramFolders folders = programFolders(root.file(c.executableFolder));
        const bool installed = !c.prefix.empty();
        EXPECT_EQ(folders.installed, installed) << c.name;
        // Beside the executable, the folders are the executable's folder exactly as given.
        const fs::path modules =
            installed ? root.file(c.prefix) / installedModuleFolder() : root.file(c.executableFolder);
        const fs::path data =
            installed ? root.file(c.prefix) / installedDataFolder() : root.file(c.executableFolder);
        EXPECT_EQ(folders.modules.lexically_normal(), modules.lexically_normal()) << c.name;
        EXPECT_EQ(folders.data.lexically_normal(), data.lexically_normal()) << c.name;
    }
}

// An installed program's folder belongs to the system: the export dialog offers the working directory (the
// user's home when started from the menu), never the executable's folder. Run from its own folder, the
// program offers that folder, whatever the working directory.
TEST(ExportDirectory, IsTheWorkingDirectoryOnlyForAnInstalledProgram)
{
    testing::TempDir root;
    fs::create_directories(root.file("usr/bin"));
    fs::create_directories(root.file("usr/share/corvelle"));
    fs::create_directories(root.file("build"));
    fs::create_directories(root.file("home/user"));
    testing::WorkingDirectory inHome(root.file("home/user"));
    const std::string home = platform::currentDirectory();
    ASSERT_FALSE(home.empty());

    EXPECT_EQ(platform::exportDirectory(root.utf8("usr/bin")), home);
    EXPECT_EQ(platform::exportDirectory(root.utf8("build")), root.utf8("build"));
}

}  // namespace
}  // namespace corvelle::platform
