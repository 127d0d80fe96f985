// The overlap matrix's cells, shades and headers, on a hand-computed case of three funds.
#include "windows/overlap_texts.h"

#include "collect/overlap_matrix.h"
#include "results/cell_texts.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundHolding;
using collect::FundInfo;
using collect::FundOutcome;
using testing::gbk;

// The name is used both by PrintTo and as the generated test name, so it must be a valid
// identifier and unique within kOverlapTextCases.
struct OverlapTextCase {
    const char* name;
    double value;
    const char* text;
};

// Values get two fixed decimals and are rounded to nearest, so 1.996 becomes 2.00. A small
// negative prints as "0.00" with no minus sign, and NaN and infinity print "-".
const OverlapTextCase kOverlapTextCases[] = {
    {"TwoDecimals", 4.25, "4.25"},
    {"Zero", 0.0, "0.00"},
    {"Whole", 13.0, "13.00"},
    {"Hundred", 100.0, "100.00"},
    {"RoundsUp", 1.996, "2.00"},
    {"TinyNegativeRemainderIsZero", -0.004, "0.00"},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), "-"},
    {"Infinite", std::numeric_limits<double>::infinity(), "-"},
};

// googletest calls this to show the parameter in failure output, and only the case name is
// printed.
void PrintTo(const OverlapTextCase& param, std::ostream* out)
{
    *out << param.name;
}

class OverlapTextTest : public ::testing::TestWithParam<OverlapTextCase> {};

TEST_P(OverlapTextTest, Writes)
{
    EXPECT_EQ(overlapText(GetParam().value), GetParam().text);
}

// Each instance is named after its case, for example Cases/OverlapTextTest.Writes/RoundsUp.
INSTANTIATE_TEST_SUITE_P(Cases, OverlapTextTest, ::testing::ValuesIn(kOverlapTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlapText, KeepsThePointUnderADecimalCommaLocale)
{
    // The helper installs a comma-decimal locale for its lifetime. The assertion then shows that
    // overlapText still writes a point.
    const testing::DecimalCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale could be made";
    EXPECT_EQ(overlapText(4.25), "4.25");
}

// Three funds worked out by hand (percentages exact in binary):
//   481010 工银中小盘 (2026-09-30): 贵州茅台 9.5, 腾讯控股 6, 宁德时代 4.25           top ten 19.75
//   002264 华夏乐享   (2026-09-30): 贵州茅台 7, 腾讯控股 8.5, 五粮液 3                top ten 18.5
//   050025 博时标普   (2026-06-30): 五粮液 1.75, 苹果 5, 微软 4.5                     top ten 11.25
//   481010-002264: min(9.5, 7) + min(6, 8.5) = 13;  481010-050025: nothing in common = 0;
//   002264-050025: min(3, 1.75) = 1.75. The common date is 2026-09-30, so 050025 is marked.
std::vector<FundInfo> threeFunds()
{
    // The second entry has no holdings table and no date, and the matrix leaves it out. Header
    // index 2 is therefore 050025, the fourth entry in this list.
    return {
        {"481010",
         gbk("工银中小盘"),
         "2026-09-30",
         FundOutcome::HoldingsRead,
         {{gbk("贵州茅台"), 9.5F}, {gbk("腾讯控股"), 6.0F}, {gbk("宁德时代"), 4.25F}}},
        {"519999", gbk("债券"), "", FundOutcome::NoHoldingsTable, {}},
        {"002264",
         gbk("华夏乐享"),
         "2026-09-30",
         FundOutcome::HoldingsRead,
         {{gbk("贵州茅台"), 7.0F}, {gbk("腾讯控股"), 8.5F}, {gbk("五粮液"), 3.0F}}},
        {"050025",
         gbk("博时标普"),
         "2026-06-30",
         FundOutcome::HoldingsRead,
         {{gbk("五粮液"), 1.75F}, {"Apple", 5.0F}, {"Microsoft", 4.5F}}},
    };
}

TEST(OverlapMatrix, HandComputedThreeFundsAsTheWindowShowsThem)
{
    const collect::OverlapMatrix overlap(threeFunds());
    // Four funds are given, but only the three with holdings are counted.
    ASSERT_EQ(overlap.size(), 3U);
    // The diagonal is each fund's own total, for example 9.5 + 6 + 4.25 = 19.75.
    const std::vector<std::vector<std::string>> expected{
        {"19.75", "13.00", "0.00"},
        {"13.00", "18.50", "1.75"},
        {"0.00", "1.75", "11.25"},
    };
    std::vector<std::vector<std::string>> texts(3, std::vector<std::string>(3));
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b)
            texts[a][b] = overlapText(overlap.at(a, b));
    EXPECT_EQ(texts, expected);

    // A row header is the code, a space, the name, a newline, then the date. 050025 is prefixed
    // with ※ because its date differs from the common one.
    EXPECT_EQ(overlapRowHeader(overlap.header().funds[0]), "481010 " + gbk("工银中小盘") + "\n2026-09-30");
    EXPECT_EQ(overlapRowHeader(overlap.header().funds[2]), gbk("※ 050025 博时标普\n2026-06-30"));
    // The legend names the common date. The warning is a general notice that the dates differ.
    EXPECT_EQ(overlapMarkLegend(overlap.header()), gbk("※ 持仓截止日期与多数基金（2026-09-30）不同"));
    EXPECT_EQ(overlapDateWarning(overlap.header()), gbk("注意：各基金持仓截止日期不同"));

    // The largest fund's own total is the darkest cell; a pair with nothing in common the lightest.
    const double largest = overlap.largest();
    // The largest value is the biggest diagonal, which is 481010's own total.
    EXPECT_EQ(largest, 19.75);
    EXPECT_EQ(overlapShade(overlap.at(0, 0), largest), 1.0);
    EXPECT_EQ(overlapShade(overlap.at(0, 2), largest), 0.0);
    // A partial overlap shades in proportion: 13 / 19.75 is about 0.658.
    EXPECT_DOUBLE_EQ(overlapShade(overlap.at(0, 1), largest), 13.0 / 19.75);
}

TEST(OverlapMatrix, SameDatesMarkNothingAndAFundWithoutNameOrDateSaysSo)
{
    std::vector<FundInfo> funds = threeFunds();
    // funds[3] is 050025. Giving it the common date leaves nothing to mark, so the legend, the
    // warning and the ※ all disappear.
    funds[3].asOfDate = "2026-09-30";
    const collect::OverlapMatrix overlap(funds);
    EXPECT_EQ(overlapMarkLegend(overlap.header()), "");
    EXPECT_EQ(overlapDateWarning(overlap.header()), "");
    EXPECT_EQ(overlapRowHeader(overlap.header().funds[2]), "050025 " + gbk("博时标普") + "\n2026-09-30");

    // A header built directly from a code, an empty name, an empty date and a mark flag. With no
    // name only the code shows, and the empty date is replaced by the unknown-date text.
    EXPECT_EQ(overlapRowHeader({"110011", "", "", false}), gbk("110011\n截止日期不详"));
    EXPECT_EQ(overlapRowHeader({"110011", "", "", true}), gbk("※ 110011\n截止日期不详"));
}

TEST(OverlapShade, ValueOverTheLargestClampedAndZeroWhenNothingIsHeld)
{
    // The shade is value divided by largest, clamped to 0..1: 5 / 20 = 0.25, 30 / 20 clamps to 1,
    // and a negative value clamps to 0.
    EXPECT_DOUBLE_EQ(overlapShade(5.0, 20.0), 0.25);
    EXPECT_EQ(overlapShade(30.0, 20.0), 1.0);
    EXPECT_EQ(overlapShade(-1.0, 20.0), 0.0);
    // A largest value of 0 gives shade 0 instead of dividing by zero, and NaN also gives 0.
    EXPECT_EQ(overlapShade(0.0, 0.0), 0.0) << "funds whose rows held no percentage";
    EXPECT_EQ(overlapShade(std::nan(""), 20.0), 0.0);
    EXPECT_EQ(collect::OverlapMatrix({}).largest(), 0.0) << "no funds";
}

TEST(OverlapColours, LightToDarkWithReadableText)
{
    // Colours are packed as 0xBBGGRR, so the low byte is red. This matches colourFromBgr in the
    // model test.
    EXPECT_EQ(overlapCellColour(0.0), 0xFCF7F2U);  // red 242, green 247, blue 252
    EXPECT_EQ(overlapCellColour(1.0), 0x6B3008U);  // red 8, green 48, blue 107
    // A shade above 1 clamps to the darkest colour.
    EXPECT_EQ(overlapCellColour(2.0), overlapCellColour(1.0));
    // Every channel darkens step by step from the lightest to the darkest.
    unsigned int previous = overlapCellColour(0.0);
    // At ten steps of 0.1, each channel must be strictly lower than at the step before, so the
    // ramp has no flat or reversed step.
    for (int step = 1; step <= 10; ++step) {
        const unsigned int colour = overlapCellColour(step / 10.0);
        for (unsigned int shift : {0U, 8U, 16U})
            EXPECT_LT((colour >> shift) & 0xFFU, (previous >> shift) & 0xFFU) << "step " << step;
        previous = colour;
    }
    // Text is black on the lightest cell and white on the darkest. Where the switch happens
    // between them is not checked here.
    EXPECT_EQ(overlapTextColour(0.0), 0x000000U);
    EXPECT_EQ(overlapTextColour(1.0), 0xFFFFFFU);
}

}  // namespace
}  // namespace corvelle::windows
