// Portfolios in 配置.ini: which ones a file has and which is in use, switching, saving as, deleting and
// setting amounts, each change touching nothing but its own lines; a file without portfolios reads as
// 默认 over [持有金额].
#include "shell/portfolios.h"

#include "shell/settings_file.h"
#include "tests/support/gbk.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvelle::shell {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// Converts each UTF-8 expectation to GBK, keeping the order, so that lists of names can be
// compared with what the portfolio functions return from GBK text.
std::vector<std::string> gbkAll(const std::vector<std::string>& utf8)
{
    std::vector<std::string> converted;
    for (const std::string& text : utf8)
        converted.push_back(gbk(text));
    return converted;
}

// A file from before portfolios: theme, network, amounts and lines the program does not know.
const char* const kOldFile =
    "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n"
    "[其他]\r\n未知=1\r\n";

// The old file has no [组合:默认] section, so the default portfolio's code list is empty while its
// amounts come straight from [持有金额], in file order, 481010 before 002264.
TEST(Portfolios, AFileWithoutThemIsDefaultOverHeldAmounts)
{
    const std::string text = gbk(kOldFile);
    EXPECT_EQ(portfolioNames(text), gbkAll({"默认"}));
    EXPECT_EQ(currentPortfolio(text), gbk("默认"));
    EXPECT_TRUE(portfolioCodes(text, gbk("默认")).empty());
    EXPECT_EQ(portfolioAmountTexts(text, gbk("默认")),
              (std::vector<std::pair<std::string, std::string>>{{"481010", "10000"}, {"002264", "500.5"}}));
    EXPECT_EQ(holdingAmountTexts(text, {"481010"}),
              (std::map<std::string, std::string>{{"481010", "10000"}}));
}

TEST(Portfolios, NamesAndTheOneInUse)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> names;
        const char* current;
    };
    // The cases expect 默认 to come first, then each other name once, in order of first appearance
    // in either kind of section. A 当前 that names no section falls back to 默认. A match that differs
    // only in ASCII case returns the name as the section spells it, so ira gives IRA. [组合:默认] adds
    // no second 默认, and sections with an empty name or one holding ']' add no name.
    const Case cases[] = {
        {"empty file", "", {"默认"}, "默认"},
        {"sections in file order, each once",
         "[组合:父母]\n[组合金额:养老]\n[组合金额:父母]\n[组合:养老]\n",
         {"默认", "父母", "养老"},
         "默认"},
        {"the one in use", "[组合]\n当前=养老\n[组合:父母]\n[组合:养老]\n", {"默认", "父母", "养老"}, "养老"},
        {"in use but gone", "[组合]\n当前=旧的\n[组合:父母]\n", {"默认", "父母"}, "默认"},
        {"ASCII case of a name", "[组合]\n当前=ira\n[组合:IRA]\n", {"默认", "IRA"}, "IRA"},
        {"default's codes section is no second default", "[组合:默认]\n代码=1\n", {"默认"}, "默认"},
        {"a section without a name", "[组合:]\n[组合金额:a]b]\n", {"默认"}, "默认"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portfolioNames(gbk(c.text)), gbkAll(c.names)) << c.name;
        EXPECT_EQ(currentPortfolio(gbk(c.text)), gbk(c.current)) << c.name;
    }
}

TEST(Portfolios, NamesThatCanStandInASection)
{
    struct Case {
        std::string name;
        bool valid;
    };
    // The limit is 32 bytes: 32 'a' pass and 33 fail. A name is also refused when it is empty, has
    // a blank at either end, holds a character with meaning on an INI line, a tab or DEL, or ends
    // in half of a two-byte character.
    const Case cases[] = {
        {gbk("父母"), true},
        {gbk("养老账户 2"), true},
        {"IRA", true},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
        {"", false},
        {" a", false},
        {gbk("a　"), false},  // the ideographic space is a blank too
        {"a]b", false},
        {"a[b", false},
        {"a=b", false},
        {"a;b", false},
        {"a#b", false},
        {"a\"b", false},
        {"a\tb", false},
        {"a\x7F", false},
        {"a\xC1", false},  // a lead byte without its second byte
    };
    // The failure message converts the name back to UTF-8 so the GBK bytes print readably.
    for (const Case& c : cases)
        EXPECT_EQ(isPortfolioName(c.name), c.valid) << text::gbkToUtf8(c.name);
}

TEST(Portfolios, EachChangeWritesOnlyItsLines)
{
    const std::string old = gbk(kOldFile);
    const std::string withParents = gbk(
        "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知=1\r\n"
        "[组合:父母]\r\n代码=110011,161005\r\n[组合金额:父母]\r\n110011=3000\r\n[组合]\r\n当前=父母\r\n");
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        std::string expected;
    };
    // Every expected text keeps the shared prefix up to 未知=1 byte for byte and changes only later
    // lines. Switching from 默认 stores the box's codes under [组合:默认] and moves 当前, leaving [持有金额]
    // alone. Save as writes the codes under both names and copies every amount, even 002264, which
    // is not in the box. Deleting the portfolio in use drops both of its sections and sets 当前 back
    // to 默认.
    const Case cases[] = {
        {"switch from default keeps the box's codes", old,
         withPortfolioSwitched(old, gbk("默认"), {"481010", "002264"}, gbk("父母")),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知="
             "1\r\n"
             "[组合:默认]\r\n代码=481010,002264\r\n[组合]\r\n当前=父母\r\n")},
        {"switch back", withParents, withPortfolioSwitched(withParents, gbk("父母"), {"110011"}, gbk("默认")),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知="
             "1\r\n"
             "[组合:父母]\r\n代码=110011\r\n[组合金额:父母]\r\n110011=3000\r\n[组合]\r\n当前=默认\r\n")},
        {"save as copies the amounts", old, withPortfolioSavedAs(old, gbk("默认"), {"481010"}, gbk("养老")),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知="
             "1\r\n"
             "[组合:默认]\r\n代码=481010\r\n[组合:养老]\r\n代码=481010\r\n[组合金额:养老]\r\n481010=10000\r\n"
             "002264=500.5\r\n[组合]\r\n当前=养老\r\n")},
        {"delete the one in use", withParents, withoutPortfolio(withParents, gbk("父母")),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知="
             "1\r\n"
             "[组合]\r\n当前=默认\r\n")},
        {"default is never deleted", withParents, withoutPortfolio(withParents, gbk("默认")), withParents},
        {"amounts added and updated", withParents,
         withPortfolioAmounts(withParents, gbk("父母"), {{"161005", "20.5"}, {"110011", "4000"}},
                              AmountUpdate::AddAndUpdate),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n[其他]\r\n未知="
             "1\r\n"
             "[组合:父母]\r\n代码=110011,161005\r\n[组合金额:父母]\r\n110011=4000\r\n161005=20.5\r\n[组合]"
             "\r\n"
             "当前=父母\r\n")},
        {"amounts replaced", old,
         withPortfolioAmounts(old, gbk("默认"), {{"161005", "20.5"}, {"002264", "1"}},
                              AmountUpdate::ReplaceAll),
         gbk("; "
             "我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n002264=1\r\n161005=20.5\r\n[其他]\r\n未知="
             "1\r\n")},
        {"what is no amount is left out", old,
         withPortfolioAmounts(old, gbk("默认"), {{"161005", "1e5"}, {"a=b", "1"}},
                              AmountUpdate::AddAndUpdate),
         old},
    };
    // Both sides are compared in UTF-8 so that a mismatch prints readable text.
    for (const Case& c : cases)
        EXPECT_EQ(text::gbkToUtf8(c.after), text::gbkToUtf8(c.expected)) << c.name;
    // The code line 代码=110011,161005 is split at the comma, keeping its order.
    EXPECT_EQ(portfolioCodes(withParents, gbk("父母")), (std::vector<std::string>{"110011", "161005"}));
}

// Because 当前 is 父母, both reading and writing use [组合金额:父母]. The [持有金额] value 1 is neither read nor
// changed.
TEST(Portfolios, HeldAmountsFollowThePortfolioInUse)
{
    const std::string text =
        gbk("[持有金额]\r\n481010=1\r\n[组合]\r\n当前=父母\r\n[组合:父母]\r\n[组合金额:父母]\r\n"
            "481010=2\r\n");
    EXPECT_EQ(holdingAmountTexts(text, {"481010"}), (std::map<std::string, std::string>{{"481010", "2"}}));
    EXPECT_EQ(
        text::gbkToUtf8(withHoldingAmounts(text, {{"481010", "3"}})),
        "[持有金额]\r\n481010=1\r\n[组合]\r\n当前=父母\r\n[组合:父母]\r\n[组合金额:父母]\r\n481010=3\r\n");
}

TEST(Portfolios, CodeBoxLinesAsCodes)
{
    // Blanks around a line are trimmed, and empty lines and "ab c" are dropped. The seven-digit
    // 0022645 and the repeated 481010 are kept.
    EXPECT_EQ(codesOfCodeBox(" 481010 \r\n\r\n002264\r\nab c\r\n0022645\r\n481010"),
              (std::vector<std::string>{"481010", "002264", "0022645", "481010"}));
    // Codes are joined with CR LF, with no break after the last one. An empty list gives an empty
    // box.
    EXPECT_EQ(codeBoxOfCodes({"481010", "002264"}), "481010\r\n002264");
    EXPECT_EQ(codeBoxOfCodes({}), "");
    // Only "ab c" and the GBK name line count as lost, giving 2. Empty and whitespace-only lines
    // do not count, and 0022645 is kept.
    EXPECT_EQ(linesNotKept(" 481010 \r\n\r\n \t\r\n002264\r\nab c\r\n" + gbk("易方达") + "\r\n0022645"), 2U)
        << "blank lines are no loss";
    EXPECT_EQ(linesNotKept(""), 0U);
}

TEST(Portfolios, AFailedChangeKeepsTheFile)
{
    TempDir folder;
    const fs::path file = folder.file("配置.ini");
    const std::string path = folder.utf8("配置.ini");
    const auto change = [](std::string_view text) {
        return withPortfolioSavedAs(text, gbk("默认"), {"481010"}, gbk("父母"));
    };
    // A folder where the file should be.
    fs::create_directory(file);
    EXPECT_FALSE(changeSettingsFile(path, change).ok);
    EXPECT_TRUE(fs::is_directory(file));
    // The empty directory is removed so that the next step can create the file at that path.
    fs::remove(file);

    writeFileBytes(file, gbk(kOldFile));
    const platform::WriteOutcome written = changeSettingsFile(path, change);
    ASSERT_TRUE(written.ok) << written.error;
    // After save as, 当前 is 父母 and its amounts are copies of the default's. So 481010 reads 10000
    // through [组合金额:父母].
    EXPECT_EQ(currentPortfolio(readFileBytes(file)), gbk("父母"));
    EXPECT_EQ(readHoldingAmountTexts(path, {"481010"}),
              (std::map<std::string, std::string>{{"481010", "10000"}}));
}

}  // namespace
}  // namespace corvelle::shell
