// The INI text rules where they now share the program's one blank rule with page texts: the ideographic
// space and every ASCII white space count as blanks around names and values, and a blank is only ever a
// whole character.
#include "shell/ini_text.h"

#include "tests/support/gbk.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::shell {
namespace {

using testing::gbk;

TEST(IniBlanks, AroundNamesAndValuesAsEverywhereElse)
{
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> value;  // of 颜色 in 设置
        std::string afterWriting5;         // the text once 颜色 is set to "5"
    };
    const Case cases[] = {
        {"ideographic spaces around the value", gbk("[设置]\r\n颜色=　3　\r\n"), "3",
         gbk("[设置]\r\n颜色=　5　\r\n")},
        {"ideographic spaces around the key", gbk("[设置]\r\n　颜色　=3\r\n"), "3",
         gbk("[设置]\r\n　颜色　=5\r\n")},
        {"ideographic spaces around the section name", gbk("[　设置　]\n颜色=3\n"), "3",
         gbk("[　设置　]\n颜色=5\n")},
        {"a stray CR before the line break", gbk("[设置]\r\n颜色=3\r\r\n"), "3",
         gbk("[设置]\r\n颜色=5\r\r\n")},
        {"form feed and vertical tab", gbk("[设置]\n\f颜色\v=\f3\v\n"), "3", gbk("[设置]\n\f颜色\v=\f5\v\n")},
        // 0x81 followed by a space is one (unassigned) two-byte character, not a lead byte and a blank.
        {"a space after a lead byte belongs to it", gbk("[设置]\n颜色=ab") + "\x81 \n", "ab\x81 ",
         gbk("[设置]\n颜色=5\n")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findIniValue(c.text, gbk("设置"), gbk("颜色")), c.value) << c.name;
        EXPECT_EQ(withIniValue(c.text, gbk("设置"), gbk("颜色"), "5"), c.afterWriting5) << c.name;
    }
}

TEST(IniSections, ListedAndRemovedWholeKeepingEveryOtherByte)
{
    const std::string text =
        gbk("; 头\r\n[设置]\r\n颜色=1\r\n[组合:a]\r\n代码=1\r\n; 注释\r\n[网络]\n x = 2 \n"
            "[组合:A]\r\n代码=2\r\n[尾]");
    EXPECT_EQ(findIniSections(text),
              (std::vector<std::string>{gbk("设置"), gbk("组合:a"), gbk("网络"), gbk("尾")}));
    struct Case {
        const char* name;
        std::string removed;
        std::string expected;
    };
    const Case cases[] = {
        {"every section of the name, with its comments", withoutIniSection(text, gbk("组合:A")),
         gbk("; 头\r\n[设置]\r\n颜色=1\r\n[网络]\n x = 2 \n[尾]")},
        {"the last one, without a final line break", withoutIniSection(text, gbk("尾")),
         gbk("; 头\r\n[设置]\r\n颜色=1\r\n[组合:a]\r\n代码=1\r\n; 注释\r\n[网络]\n x = 2 "
             "\n[组合:A]\r\n代码=2\r\n")},
        {"a section the text lacks", withoutIniSection(text, gbk("无")), text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::gbkToUtf8(c.removed), text::gbkToUtf8(c.expected)) << c.name;
}

TEST(IniEntries, ListedAndRemovedByKey)
{
    const std::string text = gbk("[持有金额]\r\n481010=1\r\n; 留\r\n002264 = \"2\" \r\n481010=9\r\n[其他]\r\n"
                                 "481010=3\r\n[持有金额]\r\n110011=4\r\n");
    EXPECT_EQ(findIniEntries(text, gbk("持有金额")),
              (std::vector<std::pair<std::string, std::string>>{{"481010", "1"}, {"002264", "2"}}))
        << "the first section of the name, each key once";
    EXPECT_EQ(text::gbkToUtf8(withoutIniKeys(text, gbk("持有金额"), {"481010", "110011"})),
              "[持有金额]\r\n; 留\r\n002264 = \"2\" \r\n[其他]\r\n481010=3\r\n[持有金额]\r\n110011=4\r\n")
        << "every entry of the keys in the first section; other sections untouched";
    EXPECT_TRUE(findIniEntries(text, gbk("无")).empty());
}

}  // namespace
}  // namespace corvelle::shell
