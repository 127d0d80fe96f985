// The overlap matrix summed on demand against the one summed whole, on random funds.
#include "collect/overlap_matrix.h"

#include "tests/support/pairwise_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

// Builds funds with random holdings and compares each cell of the on-demand matrix with the one
// from the pairwise helper, then checks that the reported largest value matches the largest cell.
TEST(OverlapMatrix, EveryCellIsTheWholeMatrixOne)
{
    // The fixed seed makes every run draw the same funds, so a failing cell can be reproduced;
    // only 21 stock codes are drawn for ten rows per fund, so funds share stocks and a fund often
    // repeats one.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> stock(0, 20);
    std::uniform_real_distribution<float> ratio(0.0F, 10.0F);
    // Counts 0 and 1 cover the empty and single-fund matrices, and 25 gives a 25 by 25 comparison.
    for (const int count : {0, 1, 3, 25}) {
        std::vector<FundInfo> funds;
        for (int i = 0; i < count; ++i) {
            // Funds 0, 3, 6… get the earlier date and funds 5, 11, 17, 23 are marked unfetched, so
            // the set mixes two dates and two outcomes.
            FundInfo fund{std::to_string(i),
                          "F",
                          i % 3 == 0 ? "2026-03-31" : "2026-06-30",
                          i % 6 == 5 ? FundOutcome::PageNotFetched : FundOutcome::HoldingsRead,
                          {}};
            for (int row = 0; row < 10; ++row)
                fund.holdings.push_back({"S" + std::to_string(stock(random)), ratio(random)});
            funds.push_back(fund);
        }
        const testing::PairwiseOverlap whole = testing::pairwiseOverlap(funds);
        const OverlapMatrix matrix(funds);
        ASSERT_EQ(matrix.size(), whole.size());
        EXPECT_EQ(matrix.header().funds, whole.header.funds);
        EXPECT_EQ(matrix.header().commonDate, whole.header.commonDate);
        // This starts at 0.0 and, with no funds, the loop never runs, so an empty matrix must also
        // report 0.0 as its largest.
        double largest = 0.0;
        for (std::size_t a = 0; a < whole.size(); ++a) {
            for (std::size_t b = 0; b < whole.size(); ++b) {
                ASSERT_EQ(matrix.at(a, b), whole.at(a, b)) << count << " funds, " << a << "," << b;
                largest = std::max(largest, whole.at(a, b));
            }
        }
        EXPECT_EQ(matrix.largest(), largest) << count << " funds";
    }
}

}  // namespace
}  // namespace corvelle::collect
