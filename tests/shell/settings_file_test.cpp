// 配置.ini: reading the theme and the web addresses, and writing the theme without disturbing the rest.
#include "shell/settings_file.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gbk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "text/amount_text.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvelle::shell {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// Test texts are written in UTF-8 and converted, as the file holds GBK.
using testing::gbk;

// The GBK bytes of a new settings file, spelled out so the converter is not trusted here.
const std::string kNewFileTheme1 = "[\xC9\xE8\xD6\xC3]\r\n\xD1\xD5\xC9\xAB=1\r\n";  // [设置] 颜色=1

// An absent value gives 1: empty or blank values, a missing section or key, a key outside or after
// the section, a commented line, or a line without '='. A value present but without leading digits
// gives 0. Leading digits are read ("2abc" gives 2), signs are kept, nothing is clamped (5 stays
// 5), a full-width digit reads as 3 and quotes are stripped. Only the first [设置] is searched,
// which is why "first section counts" gives 1.
TEST(ThemeFromSettings, ReadsTheValueOrFallsBack)
{
    struct Case {
        const char* name;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"empty file", "", 1},
        {"CR LF lines", "[设置]\r\n颜色=3\r\n", 3},
        {"LF lines", "[设置]\n颜色=2\n", 2},
        {"no final line break", "[设置]\r\n颜色=2", 2},
        {"blanks around names and value", "  [ 设置 ]  \n\t颜色 \t= 3 \t\n", 3},
        {"empty value", "[设置]\n颜色=\n", 1},
        {"blank value", "[设置]\n颜色=   \n", 1},
        {"no digits", "[设置]\n颜色=abc\n", 0},
        {"leading digits", "[设置]\n颜色=2abc\n", 2},
        {"negative", "[设置]\n颜色=-4\n", -4},
        {"above the cycle", "[设置]\n颜色=5\n", 5},
        {"full-width digit", "[设置]\n颜色=３\n", 3},
        {"quoted value", "[设置]\n颜色=\"2\"\n", 2},
        {"section missing", "[网络]\n颜色=2\n", 1},
        {"key missing", "[设置]\n其他=2\n", 1},
        {"key outside any section", "颜色=2\n[设置]\n", 1},
        {"key in a later section", "[设置]\n其他=1\n[网络]\n颜色=2\n", 1},
        {"section after others", "[网络]\n颜色=2\n[设置]\n颜色=3\n", 3},
        {"commented out", "[设置]\n;颜色=2\n#颜色=3\n", 1},
        {"first key counts", "[设置]\n颜色=2\n颜色=3\n", 2},
        {"first section counts", "[设置]\n其他=1\n[设置]\n颜色=3\n", 1},
        {"line without equals sign", "[设置]\n颜色\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(themeFromSettings(gbk(c.text)), c.expected) << c.name;
}

TEST(FindIniValue, MatchesAsciiNamesWithoutRegardToCase)
{
    // ASCII case is folded in both the section and the key, and the value loses its surrounding
    // blanks. A missing key gives nullopt, not an empty string.
    EXPECT_EQ(findIniValue("[NetWork]\nBase Url = http://a/ \n", "network", "BASE URL"), "http://a/");
    EXPECT_EQ(findIniValue("[network]\nkey=v\n", "network", "other"), std::nullopt);
}

TEST(FindIniValue, ComparesTwoByteCharactersExactly)
{
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes look like 'A' and 'a'.
    EXPECT_EQ(findIniValue("[\x81\x61]\nk=v\n", "\x81\x41", "k"), std::nullopt);
    // In the same call the ASCII key "K" still matches "k", while the two-byte section name must
    // match byte for byte.
    EXPECT_EQ(findIniValue("[\x81\x41]\nk=v\n", "\x81\x41", "K"), "v");
    // A second byte equal to ']' does not close the section name.
    EXPECT_EQ(findIniValue("[\x81]]\nk=v\n", "\x81]", "k"), "v");
}

TEST(WithThemeSetting, ChangesOnlyTheValue)
{
    struct Case {
        const char* name;
        const char* text;
        int theme;
        const char* expected;
    };
    // Only the text between '=' and any trailing blanks is replaced, so spacing stays. A missing
    // key goes after the section's last entry and before a blank line, or right after the header
    // of an empty section or one holding only a comment. New lines take the file's own break, LF
    // or CR LF. A last line without a break gets one first, and a lone CR stays, followed by CR
    // LF. A missing section is appended at the end. Of two keys, only the first changes.
    const Case cases[] = {
        {"empty text", "", 1, "[设置]\r\n颜色=1\r\n"},
        {"value replaced, spacing kept", "[设置]\r\n  颜色 = 3  \r\n", 2, "[设置]\r\n  颜色 = 2  \r\n"},
        {"empty value filled", "[设置]\r\n颜色=\r\n", 3, "[设置]\r\n颜色=3\r\n"},
        {"text value replaced", "[设置]\n颜色=abc\n", 1, "[设置]\n颜色=1\n"},
        {"negative written as is", "[设置]\n颜色=1\n", -2, "[设置]\n颜色=-2\n"},
        {"key added after the section's last entry, LF kept", "[设置]\na=1\n\n[网络]\nb=2\n", 2,
         "[设置]\na=1\n颜色=2\n\n[网络]\nb=2\n"},
        {"key added to an empty section", "[设置]\r\n[网络]\r\n", 3, "[设置]\r\n颜色=3\r\n[网络]\r\n"},
        {"key added behind a last line without line break", "[设置]\r\na=1", 2,
         "[设置]\r\na=1\r\n颜色=2\r\n"},
        {"key added behind a last line that ends in a lone CR", "[设置]\r", 2, "[设置]\r\r\n颜色=2\r\n"},
        {"section added at the end", "[网络]\n行情网址=http://q\n", 2,
         "[网络]\n行情网址=http://q\n[设置]\n颜色=2\n"},
        {"section added behind a last line without line break", "[网络]\r\nb=2", 2,
         "[网络]\r\nb=2\r\n[设置]\r\n颜色=2\r\n"},
        {"first of two keys replaced", "[设置]\n颜色=1\n颜色=3\n", 2, "[设置]\n颜色=2\n颜色=3\n"},
        {"commented key left alone", "[设置]\n;颜色=1\n", 2, "[设置]\n颜色=2\n;颜色=1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withThemeSetting(gbk(c.text), c.theme), gbk(c.expected)) << c.name;
}

TEST(WithThemeSetting, NewTextIsTheGbkSettingsSectionWithCrLf)
{
    // The result is compared with hand-spelled bytes so that the gbk helper is not both producing
    // and checking the expectation.
    EXPECT_EQ(withThemeSetting("", 1), kNewFileTheme1);
}

TEST(AddressesFromSettings, DefaultsPointAtTheBundledSampleSite)
{
    collect::ServiceAddresses addresses = addressesFromSettings("");
    // The default fund site base ends in a slash and the quote service does not. The other tests
    // keep this difference when they fix slashes.
    EXPECT_EQ(addresses.fundSiteBase, "http://127.0.0.1:18731/");
    EXPECT_EQ(addresses.quoteService, "http://127.0.0.1:18731");
}

TEST(AddressesFromSettings, ReadsTheNetworkSectionAndFixesTrailingSlashes)
{
    struct Case {
        const char* name;
        const char* text;
        const char* fundSite;
        const char* quotes;
    };
    const Case cases[] = {
        {"both given", "[网络]\n基金网址=http://f.example/fund/\n行情网址=https://q.example\n",
         "http://f.example/fund/", "https://q.example"},
        {"slashes fixed", "[网络]\n基金网址 = http://127.0.0.1:9000\n行情网址 = http://127.0.0.1:9001//\n",
         "http://127.0.0.1:9000/", "http://127.0.0.1:9001"},
        {"scheme in capitals", "[网络]\n基金网址=HTTP://A/\n", "HTTP://A/", "http://127.0.0.1:18731"},
        {"empty values keep the defaults", "[网络]\n基金网址=\n行情网址=\n", "http://127.0.0.1:18731/",
         "http://127.0.0.1:18731"},
        {"other schemes refused", "[网络]\n基金网址=file:///etc/\n行情网址=javascript:alert(1)\n",
         "http://127.0.0.1:18731/", "http://127.0.0.1:18731"},
        {"scheme alone refused", "[网络]\n基金网址=http://\n", "http://127.0.0.1:18731/",
         "http://127.0.0.1:18731"},
        {"host without a usable port or with blanks refused",
         "[网络]\n基金网址=http://127.0.0.1:18*31/\n行情网址=http://bad host\n", "http://127.0.0.1:18731/",
         "http://127.0.0.1:18731"},
        {"keys in another section ignored", "[设置]\n基金网址=http://x/\n", "http://127.0.0.1:18731/",
         "http://127.0.0.1:18731"},
    };
    for (const Case& c : cases) {
        collect::ServiceAddresses addresses = addressesFromSettings(gbk(c.text));
        EXPECT_EQ(addresses.fundSiteBase, c.fundSite) << c.name;
        EXPECT_EQ(addresses.quoteService, c.quotes) << c.name;
    }
}

TEST(AddressesFromSettings, ReadsTheArchiveServiceLikeTheQuoteService)
{
    struct Case {
        const char* name;
        const char* text;
        const char* archive;
    };
    // The archive follows the quote service's rule: trailing slashes are dropped, and a missing,
    // empty, non-http or blank-host value gives the slashless default.
    const Case cases[] = {
        {"given", "[网络]\n档案网址=https://a.example/api\n", "https://a.example/api"},
        {"slashes dropped", "[网络]\n档案网址 = http://127.0.0.1:9002//\n", "http://127.0.0.1:9002"},
        {"missing", "[网络]\n行情网址=http://q.example\n", "http://127.0.0.1:18731"},
        {"empty", "[网络]\n档案网址=\n", "http://127.0.0.1:18731"},
        {"other scheme refused", "[网络]\n档案网址=file:///etc/passwd\n", "http://127.0.0.1:18731"},
        {"blanks in the host refused", "[网络]\n档案网址=http://bad host/\n", "http://127.0.0.1:18731"},
        {"in another section ignored", "[设置]\n档案网址=http://x\n", "http://127.0.0.1:18731"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressesFromSettings(gbk(c.text)).archiveService, c.archive) << c.name;
}

TEST(AddressesFromSettings, OnlyGivenAddressesOrTheWholeSampleSiteAreChosen)
{
    struct Case {
        const char* name;
        const char* text;
        bool fundSite;
        bool quotes;
        bool archive;
    };
    // The table expects all three to be chosen when none of the keys holds any text. Once any key
    // holds text, only the keys with a usable address are chosen. So explicit default addresses
    // without an archive key leave the archive unchosen, and a quote address without a scheme
    // leaves nothing chosen.
    const Case cases[] = {
        {"no file", "", true, true, true},
        {"no network section", "[设置]\n颜色=2\n", true, true, true},
        {"all three empty", "[网络]\n基金网址=\n行情网址=\n档案网址=\n", true, true, true},
        {"all three given", "[网络]\n基金网址=http://f/\n行情网址=http://q\n档案网址=http://a\n", true, true,
         true},
        {"written before the archive had a key",
         "[网络]\n基金网址=http://127.0.0.1:18731/\n行情网址=http://127.0.0.1:18731\n", true, true, false},
        {"the archive mistyped", "[网络]\n基金网址=http://f/\n行情网址=http://q\n档案网址=htp://a\n", true,
         true, false},
        {"the archive alone", "[网络]\n档案网址=http://a\n", false, false, true},
        {"a mistyped value is no sample site", "[网络]\n行情网址=127.0.0.1:18731\n", false, false, false},
    };
    for (const Case& c : cases) {
        const collect::ServiceAddresses addresses = addressesFromSettings(gbk(c.text));
        EXPECT_EQ(addresses.fundSiteChosen, c.fundSite) << c.name;
        EXPECT_EQ(addresses.quoteServiceChosen, c.quotes) << c.name;
        EXPECT_EQ(addresses.archiveServiceChosen, c.archive) << c.name;
    }
}

TEST(ServiceBudgetFromSettings, WholeMinutesFromOneToADayElseTen)
{
    struct Case {
        const char* name;
        const char* text;
        int minutes;
    };
    // Whole minutes from 1 to 1440 are accepted after trimming blanks. Zero, negatives, 1441,
    // fractions, trailing words, empty values and keys outside [网络] give 10. So does an 18-digit
    // string, even though its value is 7.
    const Case cases[] = {
        {"missing", "[网络]\n行情网址=http://q.example\n", 10},
        {"given", "[网络]\n服务限时分钟=3\n", 3},
        {"blanks around it", "[网络]\n服务限时分钟 =  25 \n", 25},
        {"one minute", "[网络]\n服务限时分钟=1\n", 1},
        {"a day", "[网络]\n服务限时分钟=1440\n", 1440},
        {"more than a day", "[网络]\n服务限时分钟=1441\n", 10},
        {"zero", "[网络]\n服务限时分钟=0\n", 10},
        {"negative", "[网络]\n服务限时分钟=-5\n", 10},
        {"a fraction", "[网络]\n服务限时分钟=2.5\n", 10},
        {"words after it", "[网络]\n服务限时分钟=5分钟\n", 10},
        {"empty", "[网络]\n服务限时分钟=\n", 10},
        {"many digits", "[网络]\n服务限时分钟=000000000000000007\n", 10},
        {"in another section ignored", "[设置]\n服务限时分钟=3\n", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceBudgetFromSettings(gbk(c.text)), std::chrono::minutes(c.minutes)) << c.name;
}

// The function is called again after each change of directory and follows it, so the path is not
// kept between calls. The expectation uses the canonical form of each temporary directory.
TEST(SettingsFilePath, IsTheWorkingDirectoryAtTheMomentOfTheCall)
{
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    TempDir first;
    TempDir second;
    {
        testing::WorkingDirectory inFirst(first.path());
        EXPECT_EQ(settingsFilePath(), fs::canonical(first.path()).string() + separator + "配置.ini");
    }
    {
        testing::WorkingDirectory inSecond(second.path());
        EXPECT_EQ(settingsFilePath(), fs::canonical(second.path()).string() + separator + "配置.ini");
    }
    testing::WorkingDirectory inRoot("/");
    // The root is "/" on Linux and the drive's root ("C:\\") on Windows.
    EXPECT_EQ(settingsFilePath(), fs::current_path().string() + "配置.ini")
        << "exactly one separator after a directory ending in one";
}

// Settings files on disk, in a temporary folder.
class SettingsFileOnDisk : public ::testing::Test {
protected:
    // Declaration order matters: m_file is built from m_folder and m_path from m_file, so members
    // initialize in that sequence.
    TempDir m_folder;
    // The file as the test opens it, and the UTF-8 path the program is given (the way it holds every
    // path); on Windows a plain narrow path would be read in the ANSI code page instead.
    fs::path m_file = m_folder.path() / platform::pathFromUtf8("配置.ini");
    std::string m_path = platform::utf8FromPath(m_file);

    // Names in the folder other than the settings file: a failed write must leave no temporary file.
    [[nodiscard]] std::vector<std::string> strayFiles() const
    {
        // Only file names are compared, so any other entry, such as a temporary file left by a
        // failed write, shows up here.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
            if (entry.path().filename() != m_file.filename())
                names.push_back(platform::utf8FromPath(entry.path().filename()));
        return names;
    }
};

TEST_F(SettingsFileOnDisk, TheServiceBudgetIsReadFromTheFile)
{
    // A missing file gives the 10-minute default. After the file is written, the 4 from [网络] is
    // read.
    EXPECT_EQ(readServiceBudget(m_path), std::chrono::minutes(10)) << "no file";
    writeFileBytes(m_file, gbk("[设置]\r\n颜色=2\r\n[网络]\r\n服务限时分钟=4\r\n"));
    EXPECT_EQ(readServiceBudget(m_path), std::chrono::minutes(4));
}

TEST_F(SettingsFileOnDisk, NoFileGivesThemeOneAndSavingCreatesTheGbkFile)
{
    EXPECT_EQ(readSavedTheme(m_path), 1);
    EXPECT_FALSE(fs::exists(m_file)) << "reading creates nothing";

    EXPECT_TRUE(saveTheme(m_path, 1));
    // The new file must equal the hand-spelled GBK bytes of a [设置] section with CR LF breaks.
    EXPECT_EQ(readFileBytes(m_file), kNewFileTheme1);
    EXPECT_EQ(readSavedTheme(m_path), 1);
}

TEST_F(SettingsFileOnDisk, SavedThreeIsReadAndWrittenBackUnchanged)
{
    const std::string text = gbk("[设置]\r\n颜色=3\r\n");
    writeFileBytes(m_file, text);
    EXPECT_EQ(readSavedTheme(m_path), 3);
    // Saving the value already stored leaves every byte as it was. Saving 1 afterwards changes
    // only the digit.
    EXPECT_TRUE(saveTheme(m_path, 3));
    EXPECT_EQ(readFileBytes(m_file), text);

    EXPECT_TRUE(saveTheme(m_path, 1));
    EXPECT_EQ(readFileBytes(m_file), gbk("[设置]\r\n颜色=1\r\n"));
}

TEST_F(SettingsFileOnDisk, ValueWithoutDigitsReadsAsZero)
{
    writeFileBytes(m_file, gbk("[设置]\r\n颜色=abc\r\n"));
    // The file path behaves like the text case "no digits": a value that is present but unreadable
    // gives 0, not the default 1.
    EXPECT_EQ(readSavedTheme(m_path), 0);
}

TEST_F(SettingsFileOnDisk, EverythingButTheThemeSurvivesAWriteByteForByte)
{
    const std::string before = gbk("; Corvelle 的设置\r\n"
                                   "[窗口]\r\n"
                                   "位置 = 50,50\r\n"
                                   "\r\n"
                                   "[设置]\r\n"
                                   "; 主题：1 到 3\r\n"
                                   "颜色 = 3   \r\n"
                                   "字体=微软雅黑\r\n"
                                   "\r\n"
                                   "[网络]\r\n"
                                   "基金网址=http://127.0.0.1:9000/\r\n"
                                   "行情网址=http://127.0.0.1:9001\r\n"
                                   "# 结束\r\n");
    writeFileBytes(m_file, before);
    ASSERT_EQ(readSavedTheme(m_path), 3);

    ASSERT_TRUE(saveTheme(m_path, 2));
    // The expectation is the original text with only "颜色 = 3" swapped for "颜色 = 2". The three
    // trailing blanks, comments, blank lines and the other sections must come through unchanged,
    // and the addresses must still read back.
    std::string expected = before;
    const std::string oldValue = gbk("颜色 = 3");
    expected.replace(expected.find(oldValue), oldValue.size(), gbk("颜色 = 2"));
    EXPECT_EQ(readFileBytes(m_file), expected);

    collect::ServiceAddresses addresses = readServiceAddresses(m_path);
    EXPECT_EQ(addresses.fundSiteBase, "http://127.0.0.1:9000/");
    EXPECT_EQ(addresses.quoteService, "http://127.0.0.1:9001");
}

TEST_F(SettingsFileOnDisk, WriteOverADirectoryFailsSilentlyAndChangesNothing)
{
    fs::create_directory(m_file);
    writeFileBytes(m_file / "inside.txt", "kept");
    // A directory at the path reads as no settings, so theme 1 is returned. Saving fails, the
    // directory and its file stay, and no temporary file is left behind.
    EXPECT_EQ(readSavedTheme(m_path), 1);
    EXPECT_FALSE(saveTheme(m_path, 2));
    EXPECT_TRUE(fs::is_directory(m_file));
    EXPECT_EQ(readFileBytes(m_file / "inside.txt"), "kept");
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(SettingsFileOnDisk, WriteIntoAMissingFolderFails)
{
    // A path whose parent folder does not exist must fail without leaving anything in the
    // temporary folder.
    EXPECT_FALSE(saveTheme(m_folder.file("missing").string() + "/配置.ini", 2));
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(SettingsFileOnDisk, WriteOnAFullDiskLeavesTheOldFileWhole)
{
    if (!testing::FileSizeLimit::kSupported)
        GTEST_SKIP() << testing::FileSizeLimit::kSkipReason;
    const std::string before = gbk("[网络]\r\n基金网址=http://127.0.0.1:9000/\r\n[设置]\r\n颜色=3\r\n");
    writeFileBytes(m_file, before);

    // A file-size limit below the new content's size makes the write fail the way a full disk does.
    bool saved = true;
    {
        // 8 bytes is smaller than the new text. The limit lasts only for this block, so the checks
        // that follow run without it.
        testing::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        saved = saveTheme(m_path, 2);
    }

    EXPECT_FALSE(saved);
    // After the failed write, the old file must still hold every byte and no partial or temporary
    // file may remain.
    EXPECT_EQ(readFileBytes(m_file), before);
    EXPECT_TRUE(strayFiles().empty());
}

// A settings file the program cannot read is not its to replace: closing leaves it byte for byte.
TEST_F(SettingsFileOnDisk, AFileOverTheSizeLimitSurvivesClosingUntouched)
{
    // One byte more than 4 MiB (4,194,305 bytes), all ';', so every line is a comment. Reading
    // treats it as no settings, and saving refuses to replace it.
    const std::string big(std::size_t{4} * 1024 * 1024 + 1, ';');
    writeFileBytes(m_file, big);
    EXPECT_EQ(readSavedTheme(m_path), 1) << "read as no settings";
    EXPECT_FALSE(saveTheme(m_path, 3));
    EXPECT_EQ(readFileBytes(m_file), big);
    EXPECT_TRUE(strayFiles().empty());
}

TEST(HoldingAmountTexts, ReadsTheSectionsKeysForTheGivenCodes)
{
    // The values come back trimmed and without quotes, and 1e5 is passed through unchecked. 000003
    // and 110011 lie in other sections, 519999 is commented out and a=b is no key in the section,
    // so none of them appear.
    const std::string text = gbk("[设置]\n颜色=2\n000003=9\n[持有金额]\n481010 = 50000\n002264=\"12345.67\"\n"
                                 "abcdef=1e5\n; 519999=1\n[其他]\n110011=7\n");
    EXPECT_EQ(
        holdingAmountTexts(text, {"481010", "002264", "abcdef", "519999", "110011", "000003", "a=b"}),
        (std::map<std::string, std::string>{{"481010", "50000"}, {"002264", "12345.67"}, {"abcdef", "1e5"}}))
        << "values as written (a bad one too: the reader decides), only from the section, never a comment";
    // Empty text gives an empty map.
    EXPECT_TRUE(holdingAmountTexts("", {"481010"}).empty());
}

TEST(WithHoldingAmounts, ChangesOnlyTheValuesAndKeepsEveryOtherByte)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"new section at the end, CR LF like the file", "; 注释\r\n[设置]\r\n颜色=2\r\n",
         "; 注释\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=50000\r\n002264=12345.67\r\n"},
        {"LF file without a final line break", "[设置]\n颜色=2",
         "[设置]\n颜色=2\n[持有金额]\n481010=50000\n002264=12345.67\n"},
        {"existing keys: values replaced in place, blanks and comments kept",
         "[持有金额]\r\n; 我的钱\r\n002264 = 1   \r\n481010=abc\r\n"
         "[网络]\r\n基金网址=http://127.0.0.1:9000/\r\n",
         "[持有金额]\r\n; 我的钱\r\n002264 = 12345.67   \r\n481010=50000\r\n"
         "[网络]\r\n基金网址=http://127.0.0.1:9000/\r\n"},
        {"a new key goes after the section's last entry, before the next section",
         "[持有金额]\n110011=7\n\n[设置]\n颜色=1\n",
         "[持有金额]\n110011=7\n481010=50000\n002264=12345.67\n\n[设置]\n颜色=1\n"},
        {"empty file", "", "[持有金额]\r\n481010=50000\r\n002264=12345.67\r\n"},
    };
    // New keys are appended in this order, 481010 then 002264, after the section's last entry.
    // Keys that already exist are changed in place wherever they stand.
    const std::vector<HoldingAmountSetting> values{{"481010", "50000"}, {"002264", "12345.67"}};
    for (const Case& c : cases)
        EXPECT_EQ(withHoldingAmounts(gbk(c.before), values), gbk(c.after)) << c.name;

    // A key or value that could change what the file means is left out.
    const std::string text = gbk("[设置]\n颜色=2\n");
    // Each pair is expected to leave the text unchanged: a key holding '=' or brackets, an empty
    // key, a value that would start a new line and section, an empty value, and a negative value.
    for (const HoldingAmountSetting& unsafe : std::vector<HoldingAmountSetting>{{"a=b", "1"},
                                                                                {"[x]", "1"},
                                                                                {"", "1"},
                                                                                {"481010", "1\n[设置]"},
                                                                                {"481010", ""},
                                                                                {"481010", "-1"}})
        EXPECT_EQ(withHoldingAmounts(text, {unsafe}), text) << unsafe.first << "=" << unsafe.second;
}

TEST(WithHoldingAmounts, WritesExactlyTheValuesTheAmountRuleReads)
{
    // The values below are the ones a digits-and-points test once judged otherwise than the amount
    // fields: written then refused on reading, or refused though they are amounts.
    struct Case {
        const char* value;  // UTF-8
        bool written;
    };
    // Among others, 1.234 and 1000000000000.01 are refused while 1000000000000, 5., .5 and
    // full-width digits are written. The expectation for each case is whatever parseAmount
    // accepts.
    const Case cases[] = {
        {"1.2.3", false}, {".", false}, {"1.234", false}, {"1000000000000.01", false}, {"1,000", false},
        {"１２", true},   {"5.", true}, {".5", true},     {"1000000000000", true},     {"0", true},
    };
    const std::string before = gbk("[设置]\n颜色=2\n");
    for (const Case& c : cases) {
        const std::string value = gbk(c.value);
        // This check ties the table to parseAmount itself, so the cases fail if the amount rule
        // changes.
        EXPECT_EQ(text::parseAmount(value).ok(), c.written) << c.value;
        const std::string after = withHoldingAmounts(before, {{"481010", value}});
        // A value counts as written exactly when the text changed.
        EXPECT_EQ(after != before, c.written) << c.value;
        if (c.written) {
            // What was written reads back as the same amount.
            const std::map<std::string, std::string> read = holdingAmountTexts(after, {"481010"});
            ASSERT_EQ(read.count("481010"), 1U) << c.value;
            // Parsed amounts are compared rather than texts, so the check holds whichever spelling
            // of the amount was stored.
            EXPECT_EQ(text::parseAmount(read.at("481010")), text::parseAmount(value)) << c.value;
        }
    }
}

TEST(IsPlainSettingKey, LettersAndDigitsOnly)
{
    // Keys must be non-empty and made only of ASCII letters and digits. Blanks, ';' and GBK
    // characters fail, and so do 33 digits.
    EXPECT_TRUE(isPlainSettingKey("481010"));
    EXPECT_TRUE(isPlainSettingKey("abcdef"));
    EXPECT_FALSE(isPlainSettingKey(""));
    EXPECT_FALSE(isPlainSettingKey("48 010"));
    EXPECT_FALSE(isPlainSettingKey(";48010"));
    EXPECT_FALSE(isPlainSettingKey(gbk("基金代")));
    EXPECT_FALSE(isPlainSettingKey(std::string(33, '1')));
}

TEST_F(SettingsFileOnDisk, HoldingAmountsRoundTripKeepingTheRestOfTheFile)
{
    const std::string before = gbk("; Corvelle 的设置\r\n"
                                   "[设置]\r\n"
                                   "颜色 = 3\r\n"
                                   "\r\n"
                                   "[网络]\n"  // a line ending that differs from the rest stays as it is
                                   "基金网址=http://127.0.0.1:9000/\r\n"
                                   "# 结束\r\n");
    writeFileBytes(m_file, before);

    // The first save appends the section with CR LF after the final "# 结束" line. The lone LF after
    // [网络] stays as it was.
    const platform::WriteOutcome first =
        saveHoldingAmounts(m_path, {{"481010", "50000"}, {"002264", "12345.67"}});
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(readFileBytes(m_file), before + gbk("[持有金额]\r\n481010=50000\r\n002264=12345.67\r\n"));
    EXPECT_EQ(readHoldingAmountTexts(m_path, {"481010", "002264", "abcdef"}),
              (std::map<std::string, std::string>{{"481010", "50000"}, {"002264", "12345.67"}}));

    // The second save changes only 481010's value and keeps 002264. The theme and the fund address
    // still read back after it.
    const platform::WriteOutcome second = saveHoldingAmounts(m_path, {{"481010", "0.05"}});
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(readFileBytes(m_file), before + gbk("[持有金额]\r\n481010=0.05\r\n002264=12345.67\r\n"));
    EXPECT_EQ(readSavedTheme(m_path), 3);
    EXPECT_EQ(readServiceAddresses(m_path).fundSiteBase, "http://127.0.0.1:9000/");

    // The theme written at closing keeps the amounts.
    ASSERT_TRUE(saveTheme(m_path, 1));
    EXPECT_EQ(readHoldingAmountTexts(m_path, {"481010"}),
              (std::map<std::string, std::string>{{"481010", "0.05"}}));
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(SettingsFileOnDisk, HoldingAmountsNotSavedSayWhy)
{
    // A folder where the file should be: it cannot be read, so it is not replaced.
    fs::create_directory(m_file);
    const platform::WriteOutcome overFolder = saveHoldingAmounts(m_path, {{"481010", "1"}});
    EXPECT_FALSE(overFolder.ok);
    // An unreadable file at the path is not replaced, and the error is this fixed message.
    EXPECT_EQ(overFolder.error, std::string("现有文件无法读取，未覆盖"));
    EXPECT_TRUE(fs::is_directory(m_file));
    fs::remove(m_file);

    const platform::WriteOutcome missingFolder =
        saveHoldingAmounts(m_folder.file("missing").string() + "/配置.ini", {{"481010", "1"}});
    EXPECT_FALSE(missingFolder.ok);
#ifdef _WIN32
    // The system's own words differ between Windows versions (and wine): the step and some reason.
    EXPECT_EQ(missingFolder.error.rfind("create: ", 0), 0U) << missingFolder.error;
    EXPECT_GT(missingFolder.error.size(), std::string("create: ").size()) << missingFolder.error;
#else
    // Elsewhere the error carries the system's reason for the missing folder, which includes "No
    // such file".
    EXPECT_NE(missingFolder.error.find("No such file"), std::string::npos) << missingFolder.error;
#endif

    writeFileBytes(m_file, "[x]\r\n");
    // One pair that cannot be written fails the whole save with a fixed message. The valid 481010
    // is not written either, and no temporary file remains.
    const platform::WriteOutcome unsafe = saveHoldingAmounts(m_path, {{"481010", "1"}, {"a=b", "2"}});
    EXPECT_FALSE(unsafe.ok) << "nothing is written when one pair cannot be";
    EXPECT_EQ(unsafe.error, std::string("基金代码或金额不能写成配置项"));
    EXPECT_EQ(readFileBytes(m_file), "[x]\r\n");
    EXPECT_TRUE(strayFiles().empty());
}

}  // namespace
}  // namespace corvelle::shell
