// The folded form that groups spellings of one name: blanks, full-width ASCII, Roman numerals and ASCII
// case, walked character by character so that no second byte is folded.
#include "text/gbk_text.h"

#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle::text {
namespace {

using testing::gbk;

struct FoldCase {
    const char* name;
    std::string text;    // GBK
    std::string folded;  // GBK
};

TEST(FoldedForComparison, Cases)
{
    const std::vector<FoldCase> cases = {
        {"already folded", gbk("白酒ii"), gbk("白酒ii")},
        {"Roman numeral", gbk("白酒Ⅱ"), gbk("白酒ii")},
        {"small Roman numeral", gbk("白酒ⅱ"), gbk("白酒ii")},
        {"upper-case letters", gbk("白酒II"), gbk("白酒ii")},
        {"full-width letters", gbk("白酒ＩＩ"), gbk("白酒ii")},
        {"full-width small letters", gbk("白酒ｉｉ"), gbk("白酒ii")},
        {"a blank before", gbk("白酒 Ⅱ"), gbk("白酒ii")},
        {"an ideographic space", gbk("白酒　II"), gbk("白酒ii")},
        {"blanks of every kind", gbk(" 白\t酒\r\n Ⅱ　"), gbk("白酒ii")},
        {"the first and the last numerals", gbk("Ⅰ Ⅻ ⅰ ⅹ"), "ixiiix"},
        {"three", gbk("Ⅲ"), "iii"},
        {"full-width digits and brackets", gbk("（Ａ股１２）"), "(a" + gbk("股") + "12)"},
        {"the full-width row's ends", gbk("！｝"), "!}"},
        {"the yuan sign is no dollar", gbk("￥"), gbk("￥")},
        {"other two-byte characters stay", gbk("电子—半导体·"), gbk("电子—半导体·")},
        {"a full-width bar", gbk("电子｜半导体"), gbk("电子") + "|" + gbk("半导体")},
        // 0x81 0x41 and 0xA3 0x49 end in the bytes of "A" and "I", 乗 (0x81 0x5C) in a backslash: second
        // bytes are never folded.
        {"a second byte that looks like a letter", "\x81\x41\xA3\x49", "\x81\x41\xA3\x49"},
        {"a second byte 0x5C", gbk("乗"), gbk("乗")},
        {"a lead byte alone at the end", "A\xA3", "a\xA3"},
        {"the euro sign, one byte", "\x80X", "\x80x"},
        {"blanks alone", gbk(" 　\t"), ""},
        {"empty", "", ""},
    };
    for (const FoldCase& c : cases)
        EXPECT_EQ(foldedForComparison(c.text), c.folded) << c.name;
}

}  // namespace
}  // namespace corvelle::text
