// Overlap by weight between funds, the most common as-of date, and the funds marked for another date.
#include "collect/fund_overlap.h"

#include "collect/overlap_matrix.h"
#include "tests/support/pairwise_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

// Builds a fund named "Fund <code>"; the outcome defaults to HoldingsRead, so a fund takes part in
// the matrix unless a test says otherwise.
FundInfo fund(const std::string& code, const std::string& date, std::vector<FundHolding> holdings,
              FundOutcome outcome = FundOutcome::HoldingsRead)
{
    return FundInfo{code, "Fund " + code, date, outcome, std::move(holdings)};
}

// Three funds worked out by hand (percentages chosen to be exact in binary, so the sums are exact):
//   P: Moutai 9.5, Tencent 6, CATL 4.25, CMB 2                          top ten 21.75
//   Q: Moutai 7, Tencent 8.5, Wuliangye 3, CMB in two rows 1 + 1.5      top ten 21
//   R: Wuliangye 1.75, Apple 5, Microsoft 4.5                           top ten 11.25
//   P-Q: min(9.5, 7) + min(6, 8.5) + min(2, 1 + 1.5) = 7 + 6 + 2 = 15
//   P-R: nothing in common = 0
//   Q-R: min(3, 1.75) = 1.75
std::vector<FundInfo> threeFunds()
{
    // Funds P, Q and R of the comment above, in that order.
    return {
        fund("110011", "2026-09-30", {{"Moutai", 9.5F}, {"Tencent", 6.0F}, {"CATL", 4.25F}, {"CMB", 2.0F}}),
        fund("481010", "2026-09-30",
             {{"Moutai", 7.0F}, {"CMB", 1.0F}, {"Tencent", 8.5F}, {"Wuliangye", 3.0F}, {"CMB", 1.5F}}),
        fund("002264", "2026-06-30", {{"Wuliangye", 1.75F}, {"Apple", 5.0F}, {"Microsoft", 4.5F}}),
    };
}

// A diagonal cell is the fund's own percentage total. An off-diagonal cell sums, over names the
// two funds share, the smaller of their per-name totals.
TEST(FundOverlap, HandComputedThreeFunds)
{
    const OverlapMatrix overlap(threeFunds());
    ASSERT_EQ(overlap.size(), 3U);
    const std::vector<std::vector<double>> expected = {
        {21.75, 15.0, 0.0},
        {15.0, 21.0, 1.75},
        {0.0, 1.75, 11.25},
    };
    // cellsOf gives the matrix as rows of doubles, so it can be compared whole with the
    // hand-worked table.
    EXPECT_EQ(testing::cellsOf(overlap), expected);
    EXPECT_EQ(overlap.at(0, 2), 0.0) << "a pair with nothing in common";
    EXPECT_EQ(overlap.at(1, 1), 21.0) << "the diagonal is the fund's top-ten total, both CMB rows included";
}

// Only HoldingsRead funds get a row and column, kept in input order: 999999 and 110017 are
// dropped. 200003 stays with a zero row. Only 002264 is marked, as its date is not that of the
// other three.
TEST(FundOverlap, OnlyFundsThatYieldedHoldingsTakePart)
{
    std::vector<FundInfo> funds = threeFunds();
    funds.insert(funds.begin() + 1, fund("999999", "", {}, FundOutcome::PageNotFetched));
    funds.push_back(fund("110017", "2026-09-30", {}, FundOutcome::NoHoldingsTable));
    // A fund whose table had rows, none of them titled: it takes part with nothing.
    funds.push_back(fund("200003", "2026-09-30", {}));

    const OverlapMatrix overlap(funds);
    const std::vector<OverlapFund> expectedFunds = {
        {"110011", "Fund 110011", "2026-09-30", false},
        {"481010", "Fund 481010", "2026-09-30", false},
        {"002264", "Fund 002264", "2026-06-30", true},
        {"200003", "Fund 200003", "2026-09-30", false},
    };
    EXPECT_EQ(overlap.header().funds, expectedFunds);
    const std::vector<std::vector<double>> expected = {
        {21.75, 15.0, 0.0, 0.0},
        {15.0, 21.0, 1.75, 0.0},
        {0.0, 1.75, 11.25, 0.0},
        {0.0, 0.0, 0.0, 0.0},
    };
    EXPECT_EQ(testing::cellsOf(overlap), expected);
}

// A matrix built from one failed fund has no rows, no common date and no marked fund.
TEST(FundOverlap, NoFundsGiveAnEmptyMatrix)
{
    const OverlapMatrix overlap({fund("999999", "", {}, FundOutcome::PageNotFetched)});
    EXPECT_EQ(overlap.size(), 0U);
    EXPECT_TRUE(testing::cellsOf(overlap).empty());
    EXPECT_EQ(overlap.header().commonDate, "");
    EXPECT_FALSE(overlap.header().anyDateDiffers());
}

// Per-name totals are added in double. At 2^24 the step between floats is 2, so adding 1 in float
// is lost, while the double total reaches 16777218.
TEST(FundOverlap, PercentagesAddUpInDoublePrecisionAndPairsAreSymmetric)
{
    // In float, 16777216 + 1 + 1 stays 16777216.
    const std::vector<FundInfo> funds = {
        fund("000001", "", {{"A", 16777216.0F}, {"B", 1.0F}, {"C", 1.0F}}),
        fund("000002", "", {{"C", 0.1F}, {"B", 9.87F}, {"D", 0.3F}, {"A", 1.23F}}),
        fund("000003", "", {{"D", 0.7F}, {"B", 3.33F}, {"C", 0.2F}}),
    };
    const OverlapMatrix overlap(funds);
    ASSERT_EQ(overlap.size(), 3U);
    EXPECT_EQ(overlap.at(0, 0), 16777218.0);
    // Shared names of funds 0 and 1: A gives min(16777216, 1.23), B gives min(1, 9.87) and C gives
    // min(1, 0.1).
    EXPECT_DOUBLE_EQ(overlap.at(0, 1), static_cast<double>(1.23F) + 1.0 + static_cast<double>(0.1F));
    // Shared names of funds 1 and 2: C gives 0.1, B gives 3.33 and D gives 0.3, each the smaller
    // side.
    EXPECT_DOUBLE_EQ(overlap.at(1, 2),
                     static_cast<double>(0.1F) + static_cast<double>(3.33F) + static_cast<double>(0.3F));
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b)
            EXPECT_EQ(overlap.at(a, b), overlap.at(b, a)) << a << "," << b;
    // The free functions give the same value as the matrix cell, checked with exact equality.
    EXPECT_EQ(overlapOf(percentagesByName(funds[1].holdings), percentagesByName(funds[2].holdings)),
              overlap.at(1, 2));
}

// The per-name sums and the pair sums, bit for bit as a map by name gives them (the first way they were
// made), for random lists with repeated names, long lists among them, and signed zeros.
TEST(FundOverlap, SumsEqualThoseOfAMapByName)
{
    // Reference totals: std::map value-initialises each double to +0.0 before the first addition.
    const auto mapByName = [](const std::vector<FundHolding>& holdings) {
        std::map<std::string, double> byName;
        for (const FundHolding& holding : holdings)
            byName[holding.stockName] += static_cast<double>(holding.ratio);
        return byName;
    };
    const auto mapOverlap = [](const std::map<std::string, double>& a,
                               const std::map<std::string, double>& b) {
        double sum = 0.0;
        for (const auto& [name, percentage] : a)
            if (const auto other = b.find(name); other != b.end())
                sum += std::min(percentage, other->second);
        return sum;
    };
    // A fixed seed makes every run check the same 300 list pairs.
    std::mt19937 random(7);
    const auto randomHoldings = [&random] {
        // Between 0 and 40 rows, so empty lists are among the cases.
        const std::size_t rows = std::uniform_int_distribution<std::size_t>(0, 40)(random);
        std::vector<FundHolding> holdings;
        for (std::size_t i = 0; i < rows; ++i) {
            // 26 names, each 1 to 3 copies of a letter: 4 gives "EE" since 4 % 3 = 1. Name 0
            // always carries -0.0.
            const int name = std::uniform_int_distribution<int>(0, 25)(random);
            const float ratio =
                name == 0 ? -0.0F : std::uniform_real_distribution<float>(0.0F, 12.0F)(random);
            holdings.push_back({std::string(1 + name % 3, static_cast<char>('A' + name)), ratio});
        }
        return holdings;
    };
    for (int round = 0; round < 300; ++round) {
        const std::vector<FundHolding> first = randomHoldings();
        const std::vector<FundHolding> second = randomHoldings();
        const StockPercentages made = percentagesByName(first);
        const std::map<std::string, double> reference = mapByName(first);
        ASSERT_EQ(made.size(), reference.size()) << round;
        // Since -0.0 == +0.0, signbit is what catches a total that stayed -0.0 where the
        // reference's +0.0 start gives +0.0.
        EXPECT_TRUE(std::equal(made.begin(), made.end(), reference.begin(), [](const auto& a, const auto& b) {
            return a.first == b.first && std::signbit(a.second) == std::signbit(b.second) &&
                   a.second == b.second;
        })) << round;
        // Exact comparison, so the pair sums must match the reference bit for bit, not just
        // approximately.
        EXPECT_EQ(overlapOf(made, percentagesByName(second)), mapOverlap(reference, mapByName(second)))
            << round;
    }
}

struct DateCase {
    const char* name;
    std::vector<FundInfo> funds;
    std::string expectedCommon;
    std::vector<bool> expectedDiffers;  // per fund of the matrix
};

// Only HoldingsRead funds vote. Empty dates do not vote but are marked when a common date exists.
// A tie goes to the later date, and dates that differ by even one byte count as different.
TEST(FundOverlap, MostCommonDateAndTheFundsThatDiffer)
{
    // One holding, so each fund built here takes part in the matrix.
    const auto dated = [](const std::string& date, FundOutcome outcome = FundOutcome::HoldingsRead) {
        return fund("000000", date, {{"A", 1.0F}}, outcome);
    };
    const std::vector<DateCase> cases = {
        {"the majority wins",
         {dated("2026-09-30"), dated("2026-06-30"), dated("2026-09-30")},
         "2026-09-30",
         {false, true, false}},
        {"an older majority wins too",
         {dated("2026-06-30"), dated("2026-09-30"), dated("2026-06-30")},
         "2026-06-30",
         {false, true, false}},
        {"a tie goes to the latest date",
         {dated("2026-09-30"), dated("2026-06-30")},
         "2026-09-30",
         {false, true}},
        {"a tie goes to the latest date whatever the order",
         {dated("2026-06-30"), dated("2026-09-30"), dated("2026-03-31")},
         "2026-09-30",
         {true, false, true}},
        {"empty dates do not vote but are marked",
         {dated(""), dated(""), dated("2026-06-30")},
         "2026-06-30",
         {true, true, false}},
        {"no fund has a date: nothing is marked", {dated(""), dated("")}, "", {false, false}},
        {"all the same: nothing is marked",
         {dated("2026-09-30"), dated("2026-09-30")},
         "2026-09-30",
         {false, false}},
        {"funds without holdings do not vote",
         {dated("2026-03-31", FundOutcome::NoHoldingsTable),
          dated("2026-03-31", FundOutcome::NoHoldingsTable), dated("2026-09-30"),
          dated("2026-03-31", FundOutcome::PageNotFetched)},
         "2026-09-30",
         {false}},
        {"dates compare byte for byte",
         {dated("2026-09-30"), dated("2026-09-30 "), dated("2026-09-30")},
         "2026-09-30",
         {false, true, false}},
    };
    // Each case checks the free functions, the matrix header, every fund's flag and anyDateDiffers
    // against each other.
    for (const auto& c : cases) {
        EXPECT_EQ(mostCommonDate(c.funds), c.expectedCommon) << c.name;
        const OverlapMatrix overlap(c.funds);
        EXPECT_EQ(overlap.header().commonDate, c.expectedCommon) << c.name;
        std::vector<bool> differs;
        for (const OverlapFund& f : overlap.header().funds) {
            differs.push_back(f.dateDiffers);
            EXPECT_EQ(f.dateDiffers, dateDiffers(f.asOfDate, overlap.header().commonDate)) << c.name;
        }
        EXPECT_EQ(differs, c.expectedDiffers) << c.name;
        const bool anyDiffers = std::find(differs.begin(), differs.end(), true) != differs.end();
        EXPECT_EQ(overlap.header().anyDateDiffers(), anyDiffers) << c.name;
    }
}

}  // namespace
}  // namespace corvelle::collect
