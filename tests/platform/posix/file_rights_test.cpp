// What the whole-file writer does to a file's rights and links, and settings files that are not plain
// readable files: a FIFO, an unreadable file. POSIX only: permission bits, the umask, symbolic links as
// the writer meets them, FIFOs and switching to another user have no Windows counterpart to test.
#include "platform/files.h"
#include "shell/settings_file.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace corvelle::app {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Names in a folder, so a test can see that no temporary file was left behind.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

TEST(ReplaceFileContent, ANewFileGetsTheUsualModeUnderTheUmask)
{
    struct Case {
        mode_t umask;
        mode_t expected;
    };
    for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}, Case{0, 0666}}) {
        TempDir folder;
        const ScopedUmask mask(c.umask);
        ASSERT_TRUE(platform::replaceFileContent(folder.file("out.txt").string(), "x").ok);
        EXPECT_EQ(modeOf(folder.file("out.txt")), c.expected) << "umask " << std::oct << c.umask;
    }
}

TEST(ReplaceFileContent, AnExistingFileKeepsItsPermissionBitsOnly)
{
    struct Case {
        mode_t before;
        mode_t after;
    };
    const ScopedUmask mask(077);  // the umask never applies to an existing file's bits
    for (const Case c : {Case{0640, 0640}, Case{0755, 0755}, Case{0604, 0604}, Case{04755, 0755},
                         Case{02750, 0750}, Case{01777, 0777}, Case{06711, 0711}}) {
        TempDir folder;
        const fs::path path = folder.file("out.txt");
        writeFileBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        ASSERT_EQ(modeOf(path), c.before) << "this system would not set the bits";
        ASSERT_TRUE(platform::replaceFileContent(path.string(), "new").ok);
        EXPECT_EQ(readFileBytes(path), "new");
        EXPECT_EQ(modeOf(path), c.after) << "from " << std::oct << c.before;
    }
}

TEST(ReplaceFileContent, ALinkStaysALinkAndItsTargetIsWritten)
{
    TempDir folder;
    fs::create_directory(folder.file("real"));
    fs::create_directory(folder.file("links"));
    const fs::path target = folder.file("real") / "配置.ini";
    writeFileBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    struct Case {
        const char* name;
        fs::path link;
        fs::path pointsTo;  // as the link writes it
    };
    const std::vector<Case> cases = {
        {"relative link", folder.file("links") / "relative.ini", "../real/配置.ini"},
        {"absolute link", folder.file("links") / "absolute.ini", target},
        {"link to a link", folder.file("links") / "chained.ini", "relative.ini"},
    };
    int round = 0;
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsTo, c.link);
        const std::string bytes = "content " + std::to_string(++round);
        ASSERT_TRUE(platform::replaceFileContent(c.link.string(), bytes).ok) << c.name;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.name;
        EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo) << c.name;
        EXPECT_EQ(readFileBytes(target), bytes) << c.name;
        EXPECT_EQ(modeOf(target), 0640U) << c.name;
    }
    // The temporary file went to the target's folder and was renamed there: nothing is left anywhere.
    EXPECT_EQ(namesIn(folder.file("real")), std::vector<std::string>{"配置.ini"});
    EXPECT_EQ(namesIn(folder.file("links")),
              (std::vector<std::string>{"absolute.ini", "chained.ini", "relative.ini"}));

    // A dangling link names the file to create.
    const fs::path dangling = folder.file("links") / "dangling.txt";
    fs::create_symlink("../real/new.txt", dangling);
    ASSERT_TRUE(platform::replaceFileContent(dangling.string(), "made").ok);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(readFileBytes(folder.file("real") / "new.txt"), "made");
}

// A file its owner made read-only is not replaced, though the rename needs only the folder's permission;
// a link to one neither. Root may write any file, so the owner's bit is what tells.
TEST(ReplaceFileContent, AReadOnlyFileIsRefusedAndLeftWhole)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"read-only for all", 0444, false},        {"read-only for the owner alone", 0400, false},
        {"executable, not writable", 0555, false}, {"others may write, the owner not", 0466, false},
        {"writable by the owner", 0644, true},     {"writable by the owner alone", 0200, true},
    };
    for (const Case& c : cases) {
        for (const bool throughLink : {false, true}) {
            TempDir folder;
            const fs::path file = folder.file("picture.png");
            writeFileBytes(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
            const fs::path named = throughLink ? folder.file("link.png") : file;
            if (throughLink)
                fs::create_symlink("picture.png", named);
            const platform::WriteOutcome outcome = platform::replaceFileContent(named, "new");
            const std::string where = std::string(c.name) + (throughLink ? ", through a link" : "");
            EXPECT_EQ(outcome.ok, c.replaced) << where << ": " << outcome.error;
            EXPECT_EQ(outcome.error.empty(), c.replaced) << where;
            EXPECT_EQ(modeOf(file), c.mode) << where;
            ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            EXPECT_EQ(readFileBytes(file), c.replaced ? "new" : "old") << where;
            EXPECT_EQ(namesIn(folder.path()).size(), throughLink ? 2U : 1U)
                << "no temporary file left: " << where;
        }
    }
}

// The program follows links itself, so the kernel's rule for sticky shared folders does not guard it: a
// link another user planted in /tmp pointing at the user's file would have the user's bytes written
// there. Only a link that is the user's, in a folder that is the user's, is followed.
TEST(ReplaceFileContent, ALinkOfAnotherUserOrInAnotherUsersFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link and a folder to another user needs root";
    constexpr uid_t kOther = 65534;
    struct Case {
        const char* name;
        bool linkMine;
        bool folderMine;
        mode_t folderMode;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"mine in my folder", true, true, 0700, true},
        {"mine in my sticky shared folder", true, true, 01777, true},
        {"another's in my folder", false, true, 0755, false},
        {"another's in a sticky shared folder", false, false, 01777, false},
        {"mine in another's sticky shared folder", true, false, 01777, false},
        {"mine in another's folder", true, false, 0777, false},
    };
    for (const Case& c : cases) {
        TempDir root;
        fs::create_directory(root.file("mine"));
        fs::create_directory(root.file("shared"));
        const fs::path victim = root.file("mine") / "配置.ini";
        writeFileBytes(victim, "the user's own");
        const fs::path link = root.file("shared") / "chart.png";
        fs::create_symlink(victim, link);
        ASSERT_EQ(::chmod(root.file("shared").c_str(), c.folderMode), 0) << c.name;
        if (!c.folderMine) {
            ASSERT_EQ(::chown(root.file("shared").c_str(), kOther, kOther), 0) << c.name;
        }
        if (!c.linkMine) {
            ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0) << c.name;
        }

        const platform::WriteOutcome outcome = platform::replaceFileContent(link, "picture");
        EXPECT_EQ(outcome.ok, c.followed) << c.name << ": " << outcome.error;
        EXPECT_EQ(readFileBytes(victim), c.followed ? "picture" : "the user's own") << c.name;
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(namesIn(root.file("shared")), std::vector<std::string>{"chart.png"}) << c.name;
        EXPECT_EQ(namesIn(root.file("mine")), std::vector<std::string>{"配置.ini"}) << c.name;
        if (!c.followed) {
            EXPECT_NE(outcome.error.find("symbolic link"), std::string::npos) << outcome.error;
        }
    }
}

TEST(SaveTheme, ThroughALinkedSettingsFile)
{
    TempDir folder;
    const fs::path target = folder.file("kept.ini");
    writeFileBytes(target, text::utf8ToGbk("[设置]\r\n颜色=1\r\n"));
    const fs::path link = folder.file("配置.ini");
    fs::create_symlink("kept.ini", link);
    EXPECT_EQ(shell::readSavedTheme(link.string()), 1);
    ASSERT_TRUE(shell::saveTheme(link.string(), 3));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(shell::readSavedTheme(link.string()), 3);
    EXPECT_EQ(readFileBytes(target), text::utf8ToGbk("[设置]\r\n颜色=3\r\n"));
}

// A settings file the program cannot read is not its to replace: closing leaves it byte for byte.
TEST(SaveTheme, AFileWithoutReadPermissionSurvivesClosingUntouched)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder;
    const fs::path path = folder.file("配置.ini");
    const std::string bytes = text::utf8ToGbk("[设置]\r\n颜色=2\r\n");
    writeFileBytes(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Only the file's own mode may keep the program out, never the folder's.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    EXPECT_EXIT(
        {
            // Root reads a file of mode 000 all the same, so a root run checks as an ordinary user.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                std::_Exit(2);
            const bool readAsNoSettings = shell::readSavedTheme(path.string()) == 1;
            const bool refused = !shell::saveTheme(path.string(), 3);
            std::_Exit(readAsNoSettings && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readFileBytes(path), bytes);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"配置.ini"});
}

// A FIFO named 配置.ini once hung the program for good, at start and at close. The work runs in a child
// process under an alarm: should it block, the alarm ends the child and the test fails, instead of the
// whole suite hanging until the harness gives up.
TEST(SettingsFifo, ReadsAsNoSettingsAndIsLeftAloneWithoutBlocking)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder;
    const fs::path path = folder.file("配置.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            ::alarm(20);
            // At start: the web addresses and the theme, both the defaults.
            const collect::ServiceAddresses addresses = shell::readServiceAddresses(path.string());
            const bool defaults = addresses.fundSiteBase == collect::ServiceAddresses{}.fundSiteBase &&
                                  shell::readSavedTheme(path.string()) == 1;
            // At close: the theme write leaves the FIFO alone, since it is not a settings file.
            const bool refused = !shell::saveTheme(path.string(), 2);
            std::_Exit(defaults && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "still the FIFO";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"配置.ini"});
}

}  // namespace
}  // namespace corvelle::app
