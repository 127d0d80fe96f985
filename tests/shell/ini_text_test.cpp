// The INI text rules where they now share the program's one blank rule with page texts: the ideographic
// space and every ASCII white space count as blanks around names and values, and a blank is only ever a
// whole character.
#include "shell/ini_text.h"

#include "tests/support/gbk.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
}  // namespace corvelle::shell
