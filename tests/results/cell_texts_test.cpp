// Cell texts of the results list: the float rule and the five columns of a record.
#include "results/cell_texts.h"

#include "tests/support/decimal_comma_locale.h"
#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace corvelle::results {
namespace {

using testing::gbk;

// One row of the known-answer table: `value` goes through `floatToText`, `text` is the exact
// string expected back, and `name` becomes the test's suffix.
struct FloatCase {
    const char* name;
    float value;
    const char* text;
};

// The first block comes from the list's documented examples; the ties are exact binary halves where
// printf's own rounding (to even) would give the other neighbour.
const FloatCase kFloatCases[] = {
    {"TenThirtyNineHidesFloatError", 10.39F, "10.39"},
    {"WholeNumberHasNoPoint", 3.0F, "3"},
    {"Half", 0.5F, "0.5"},
    {"SeventhDigitRoundsUp", 12.3456789F, "12.3457"},
    {"FourDigitsBeforePoint", 1234.5678F, "1234.57"},
    {"Zero", 0.0F, "0"},
    {"NegativeKeepsSign", -2.25F, "-2.25"},
    {"NearlyTwentyFive", 25.000001F, "25"},
    {"Price", 1800.5F, "1800.5"},
    {"Ratio", 12.75F, "12.75"},
    {"SumOfTenthsShowsShort", 0.1F + 0.2F, "0.3"},
    {"NegativeZeroShowsAsZero", -0.0F, "0"},
    {"ExactTieRoundsAwayFromZero", 1000.125F, "1000.13"},
    {"NegativeExactTieRoundsAwayFromZero", -1000.125F, "-1000.13"},
    {"SevenDigitTieInExponentForm", 1234565.0F, "1.23457e+06"},
    {"CarryIntoNewDecade", 999999.5F, "1e+06"},
    {"SixDigitsStayFixed", 123456.7F, "123457"},
    {"SmallestFixed", 0.0001F, "0.0001"},
    {"BelowFixedRange", 0.00001F, "1e-05"},
    {"LargestFloat", std::numeric_limits<float>::max(), "3.40282e+38"},
    {"Infinity", std::numeric_limits<float>::infinity(), "inf"},
    {"NegativeInfinity", -std::numeric_limits<float>::infinity(), "-inf"},
};

// This fixture holds no state; `INSTANTIATE_TEST_SUITE_P` below turns each row of `kFloatCases`
// into its own test.
class FloatToText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToText, KnownAnswer)
{
    EXPECT_EQ(floatToText(GetParam().value), GetParam().text);
}

// The generator turns each row's name into the instance suffix, so a failure reads
// `Cases/FloatToText.Price` rather than an index. GoogleTest needs these names unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, FloatToText, ::testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToTextLocale, DecimalCommaLocaleStillWritesAPoint)
{
    // The guard tries to put a locale with a decimal comma in force for this test. When it reports
    // inactive, the test is skipped rather than passing with no comma locale to test against.
    testing::DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma could be installed (localedef missing?)";
    // This proves the locale reaches printf-style formatting: 0.5 with one decimal must print as
    // "0,5", or the loop below would only repeat the known-answer test.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";
    // The whole table runs again under the comma locale, and every expected text must come out
    // with its point unchanged.
    for (const FloatCase& row : kFloatCases)
        EXPECT_EQ(floatToText(row.value), row.text) << row.name;
}

TEST(FloatToTextSpecial, NotANumberIsWrittenAsNan)
{
    // NaN is expected as lowercase "nan" with no sign.
    EXPECT_EQ(floatToText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(CellTexts, FiveColumnsInListOrder)
{
    collect::HoldingRecord record;
    record.code = "600519";
    record.name = gbk("贵州茅台");
    record.price = 1800.5F;
    record.ratio = 12.75F;
    record.repeatCount = 3;
    // The link has no column of its own: the expected row holds only code, name, price, ratio and
    // count, in that order.
    record.link = "http://example.test/sh600519.html";
    const results::CellRow expected{"600519", gbk("贵州茅台"), "1800.5", "12.75", "3"};
    EXPECT_EQ(cellTexts(record), expected);
}

TEST(CellTexts, MissingCodeAndNameGiveEmptyCellsOthersFilled)
{
    collect::HoldingRecord record;
    record.price = 0.0F;
    record.ratio = 4.1F;
    record.repeatCount = 1;
    // Code and name were never set, yet they still give empty cells, so the row keeps all five
    // positions. A zero price shows as "0" under the float rule.
    const results::CellRow expected{"", "", "0", "4.1", "1"};
    EXPECT_EQ(cellTexts(record), expected);
}

TEST(CellTexts, CountIsPlainDecimal)
{
    collect::HoldingRecord record;
    // The count column uses plain integer text, not the float rule: -7 keeps its sign, and 1234567
    // stays whole where a float of that size would switch to exponent form (compare `1234565.0F`
    // above).
    record.repeatCount = -7;
    EXPECT_EQ(cellTexts(record)[4], "-7");
    record.repeatCount = 1234567;
    EXPECT_EQ(cellTexts(record)[4], "1234567");
}

}  // namespace
}  // namespace corvelle::results
