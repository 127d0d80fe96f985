// The overlap window's model against the matrix, texts and shades the window was first built from: every
// cell, every header, for small random matrices.
#include "windows/widgets/overlap_model.h"

#include "collect/fund_overlap.h"
#include "collect/overlap_matrix.h"
#include "shell/widgets/windowing.h"
#include "tests/support/pairwise_overlap.h"
#include "windows/overlap_texts.h"

#include <QBrush>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundInfo;
using collect::FundOutcome;

// Funds holding stocks from a small pool, so many pairs overlap; every fifth without a table, some of
// another date, ratios of any float value (not only binary-exact ones).
std::vector<FundInfo> randomFunds(std::mt19937& random, int count)
{
    // Ten draws from fifteen stock names make repeats within a fund, and overlaps between funds,
    // common.
    std::uniform_int_distribution<int> stock(0, 14);
    std::uniform_real_distribution<float> ratio(0.01F, 9.99F);
    std::vector<FundInfo> funds;
    for (int i = 0; i < count; ++i) {
        FundInfo fund;
        fund.code = std::to_string(100000 + i);
        fund.name = "Fund" + std::to_string(i);
        // With i % 4 == 3 the fund gets the older date, otherwise i % 7 == 6 leaves the date
        // empty. So i=3 and i=7 are older, and i=6 is empty.
        fund.asOfDate = (i % 4 == 3) ? "2026-06-30" : (i % 7 == 6 ? "" : "2026-09-30");
        // Funds 4, 9 and 14 are marked as having no holdings table, yet they still get holdings
        // rows below.
        fund.outcome = (i % 5 == 4) ? FundOutcome::NoHoldingsTable : FundOutcome::HoldingsRead;
        for (int row = 0; row < 10; ++row)
            fund.holdings.push_back({"stock" + std::to_string(stock(random)), ratio(random)});
        funds.push_back(fund);
    }
    return funds;
}

// Reads the brush stored under role and returns its colour. A cell without that role yields the
// colour of a default-constructed QBrush.
QColor colourAt(const OverlapModel& model, int row, int column, int role)
{
    return model.index(row, column).data(role).value<QBrush>().color();
}

TEST(OverlapModel, CellsAndHeadersAreTheTextsAndShadesOfTheWholeMatrix)
{
    // The fixed seed keeps the matrices the same on every run. One generator serves all the
    // counts, so each count draws different funds.
    std::mt19937 random(31);
    QFont bold;
    bold.setBold(true);
    // The counts cover a single fund and a pair. The larger counts reach past the no-table fifth
    // fund and the other-date and empty-date patterns.
    for (const int count : {1, 2, 7, 16}) {
        const std::vector<FundInfo> funds = randomFunds(random, count);
        // The reference computes every pair independently of OverlapMatrix, and the model is
        // checked against it.
        const testing::PairwiseOverlap whole = testing::pairwiseOverlap(funds);
        const OverlapModel model(collect::OverlapMatrix(funds), bold);
        // n comes from the reference, not from count, because a fund without a holdings table can
        // be left out. In the three-funds test, four funds give a size of 3.
        const int n = static_cast<int>(whole.size());
        ASSERT_EQ(model.rowCount(), n);
        ASSERT_EQ(model.columnCount(), n);
        // Shades are taken against the reference's largest value, so the model's colours must use
        // the same scale.
        const double largest = whole.largest();
        for (int row = 0; row < n; ++row) {
            const collect::OverlapFund& fund = whole.header.funds[static_cast<std::size_t>(row)];
            EXPECT_EQ(model.headerData(row, Qt::Vertical).toString(),
                      shell::toQString(overlapRowHeader(fund)));
            EXPECT_EQ(model.headerData(row, Qt::Horizontal).toString(), shell::toQString(fund.code));
            for (int column = 0; column < n; ++column) {
                const double value =
                    whole.at(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
                const double shade = overlapShade(value, largest);
                const std::string where = std::to_string(count) + " funds, cell " + std::to_string(row) +
                                          "," + std::to_string(column);
                EXPECT_EQ(model.index(row, column).data().toString(), shell::toQString(overlapText(value)))
                    << where;
                EXPECT_EQ(colourAt(model, row, column, Qt::BackgroundRole),
                          shell::colourFromBgr(overlapCellColour(shade)))
                    << where;
                EXPECT_EQ(colourAt(model, row, column, Qt::ForegroundRole),
                          shell::colourFromBgr(overlapTextColour(shade)))
                    << where;
                // Only diagonal cells return a font, which is the bold font passed to the model,
                // and every other cell returns no font at all.
                EXPECT_EQ(model.index(row, column).data(Qt::FontRole).isValid(), row == column) << where;
            }
        }
        // The legend and the date warning are built from the model's own matrix header, and must
        // agree with those built from the reference header.
        EXPECT_EQ(overlapMarkLegend(model.matrix().header()), overlapMarkLegend(whole.header));
        EXPECT_EQ(overlapDateWarning(model.matrix().header()), overlapDateWarning(whole.header));
    }
}

}  // namespace
}  // namespace corvelle::windows
