// What the context menu makes of a row: the funds holding a stock, the in-step test, the copied row.
#include "windows/menu_rows.h"

#include "results/cell_texts.h"
#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundInfo;
using collect::FundOutcome;
using testing::gbk;

// The record lists four source rows. fundHolders returns one FundHolder for each row, in the
// record's own order: 481010 comes first even though funds lists 002264 first, and 002264 appears
// twice. Each holder carries the matching fund's name and as-of date, and a code that funds lacks
// keeps its code and percentage with an empty name and date.
TEST(FundHolders, OneEntryPerSourceInAnalysisOrderWithTheFundsFacts)
{
    collect::HoldingRecord record{"600519", gbk("贵州茅台"), 11.0F, 4, "/sh600519.html", 1800.5F};
    // 002264 lists the stock in two rows (two share classes); 999999 is not among the run's facts.
    record.sources = {{"481010", 5.5F}, {"002264", 4.0F}, {"002264", 1.5F}, {"999999", 0.125F}};
    const std::vector<FundInfo> funds{
        {"002264", gbk("华夏乐享"), "2026-06-30", FundOutcome::HoldingsRead, {}},
        {"481010", gbk("工银中小盘"), "2026-09-30", FundOutcome::HoldingsRead, {}},
        {"519999", gbk("债券"), "", FundOutcome::NoHoldingsTable, {}},
    };
    // The expected texts show the percentage format: 4.0F becomes "4%" with no trailing zeros, and
    // 0.125F keeps all three decimals as "0.125%".
    EXPECT_EQ(fundHolders(record, funds),
              (std::vector<FundHolder>{{"481010", gbk("工银中小盘"), "5.5%", "2026-09-30"},
                                       {"002264", gbk("华夏乐享"), "4%", "2026-06-30"},
                                       {"002264", gbk("华夏乐享"), "1.5%", "2026-06-30"},
                                       {"999999", "", "0.125%", ""}}));
    // With no sources the result is empty, even though funds is not.
    record.sources.clear();
    EXPECT_TRUE(fundHolders(record, funds).empty());
}

TEST(CopyText, FiveCellsWithATabBetweenEach)
{
    EXPECT_EQ(copyText({"600519", gbk("贵州茅台"), "1800.5", "12.75", "3"}),
              "600519\t" + gbk("贵州茅台") + "\t1800.5\t12.75\t3");
    // Two empty cells still give two leading tabs, so a pasted row stays aligned with five
    // columns.
    EXPECT_EQ(copyText({"", "", "0", "4.1", "1"}), "\t\t0\t4.1\t1") << "empty cells keep their place";
}

// Only the code and name cells are escaped, with a leading apostrophe, when they start with =, -,
// +, @, a tab or a carriage return. The three number cells are copied unchanged even when they
// start with =, @ or -, and an = inside a name such as "a=b" is left alone.
TEST(CopyText, FormulaLikeCodeAndNameArePastedAsText)
{
    const std::vector<std::pair<results::CellRow, std::string>> cases = {
        {{"=1+2", "-5+6", "-1.5", "-2", "1"}, "'=1+2\t'-5+6\t-1.5\t-2\t1"},
        {{"@x", "+y", "0", "+3", "2"}, "'@x\t'+y\t0\t+3\t2"},
        {{"\tz", "\rw", "1", "2", "3"}, "'\tz\t'\rw\t1\t2\t3"},
        {{"600519", "a=b", "=1", "@2", "-3"}, "600519\ta=b\t=1\t@2\t-3"},
    };
    for (const auto& [cells, copied] : cases)
        EXPECT_EQ(copyText(cells), copied) << copied;
}

}  // namespace
}  // namespace corvelle::windows
