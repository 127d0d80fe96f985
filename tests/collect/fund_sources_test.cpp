// The funds behind each merged record: kept in analysis order by the merge, listed one per line.
#include "collect/holding_record.h"
#include "results/cell_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

// A record as the scraper stores it: one source, the fund that listed the row.
HoldingRecord parsed(const std::string& fund, const std::string& name, float ratio)
{
    // Every field is filled so that whole records can be compared later. The single source carries
    // the record's own ratio, so a row's source shares add up to its ratio before any merge.
    HoldingRecord record;
    record.code = name + "-code";
    record.name = name;
    record.ratio = ratio;
    record.repeatCount = 1;
    record.link = "http://quote.test/" + record.code + ".html";
    record.price = 1.5F;
    record.sources = {{fund, ratio}};
    return record;
}

// These are the fields of a merged row that the first test checks one by one. The code is checked
// separately, against the name.
struct MergedRow {
    std::string name;
    float ratio;
    std::int32_t repeatCount;
    std::vector<FundShare> sources;
};

// Holds the input holdings in analysis order and the rows the table should hold afterwards, in the
// order each name first appeared.
struct SourcesCase {
    const char* name;
    RecordList holdings;
    std::vector<MergedRow> expected;
};

// In the first case, B appears first, at index 0 from 481010, so B leads the table even though
// 002264 lists A first. B sums 1 + 2 + 3 to 6.0 with a count of 3, and its sources follow input
// order.
TEST(MergeHoldingsSources, FoldedRecordsListTheirFundsInAnalysisOrder)
{
    // The expected ratio for A is written as one rounding of the exact sum 9.87F + 0.5 to float.
    // That is the value a float addition of the two shares produces, so the exact EXPECT_EQ below
    // can hold.
    const std::vector<SourcesCase> cases = {
        {"three funds, the stock first listed by the second fund",
         {parsed("481010", "B", 1.0F), parsed("002264", "A", 9.87F), parsed("002264", "B", 2.0F),
          parsed("005827", "A", 0.5F), parsed("005827", "B", 3.0F)},
         {{"B", 6.0F, 3, {{"481010", 1.0F}, {"002264", 2.0F}, {"005827", 3.0F}}},
          {"A",
           static_cast<float>(static_cast<double>(9.87F) + 0.5),
           2,
           {{"002264", 9.87F}, {"005827", 0.5F}}}}},
        {"two rows of one fund with the same name (two share classes) give two entries",
         {parsed("481010", "X", 4.0F), parsed("481010", "Y", 1.0F), parsed("481010", "X", 2.5F),
          parsed("002264", "X", 1.25F)},
         {{"X", 7.75F, 3, {{"481010", 4.0F}, {"481010", 2.5F}, {"002264", 1.25F}}},
          {"Y", 1.0F, 1, {{"481010", 1.0F}}}}},
        {"a record held by one fund keeps its one entry",
         {parsed("481010", "A", 9.87F), parsed("002264", "B", 5.0F)},
         {{"A", 9.87F, 1, {{"481010", 9.87F}}}, {"B", 5.0F, 1, {{"002264", 5.0F}}}}},
        {"a record folded into a merged record brings all of its entries",
         {[] {
              // Each of these records already has two sources but a repeatCount of 1. The expected
              // row shows that a fold adds ratio and count (1 + 3 = 4.0, 1 + 1 = 2) and appends
              // the folded record's whole source list after its own, giving four entries.
              HoldingRecord merged = parsed("481010", "A", 1.0F);
              merged.sources.push_back({"002264", 2.0F});
              return merged;
          }(),
          [] {
              HoldingRecord merged = parsed("005827", "A", 3.0F);
              merged.sources.push_back({"110011", 4.0F});
              return merged;
          }()},
         {{"A", 4.0F, 2, {{"481010", 1.0F}, {"002264", 2.0F}, {"005827", 3.0F}, {"110011", 4.0F}}}}},
    };
    for (const auto& c : cases) {
        // mergeHoldings rewrites its first argument, so each case works on a copy and the const
        // case data stays intact.
        RecordList holdings = c.holdings;
        RecordList table;
        mergeHoldings(holdings, table);
        // ASSERT returns from the whole test, so a size mismatch ends all remaining cases. The
        // indexing below relies on the sizes being equal.
        ASSERT_EQ(table.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const MergedRow& want = c.expected[i];
            EXPECT_EQ(table[i].name, want.name) << c.name;
            // The comparison is exact because each expected ratio is either exactly representable
            // or spelled out as the float the sum rounds to.
            EXPECT_EQ(table[i].ratio, want.ratio) << c.name << " " << want.name;
            EXPECT_EQ(table[i].repeatCount, want.repeatCount) << c.name << " " << want.name;
            EXPECT_EQ(table[i].sources, want.sources) << c.name << " " << want.name;
            // The first record of a name keeps its own code and link whatever its sources.
            EXPECT_EQ(table[i].code, want.name + "-code") << c.name;
        }
        // After the merge the holdings list holds the same merged rows as the table, not the
        // original input.
        EXPECT_EQ(holdings, table) << c.name << ": the table is a copy of the merged holdings";
    }
}

// Ratios of very different sizes are mixed so that any change in how sums are formed would show up
// when the two runs are compared.
TEST(MergeHoldingsSources, SourcesDoNotChangeRatioCountOrOrder)
{
    // The same holdings with and without sources merge to the same visible rows.
    const RecordList withSources = {parsed("1", "A", 0.1F),        parsed("2", "B", 0.2F),
                                    parsed("3", "A", 0.7F),        parsed("4", "C", 1e-3F),
                                    parsed("5", "B", 16777216.0F), parsed("6", "A", 0.2F)};
    // This copy is identical except for its empty source lists, so any difference between the two
    // merged tables can only come from sources.
    RecordList without = withSources;
    for (auto& r : without)
        r.sources.clear();

    RecordList a = withSources;
    RecordList b = without;
    RecordList tableA;
    RecordList tableB;
    mergeHoldings(a, tableA);
    mergeHoldings(b, tableB);
    ASSERT_EQ(tableA.size(), tableB.size());
    for (std::size_t i = 0; i < tableA.size(); ++i) {
        // The sources are cleared on a copy so that every other field is compared through
        // HoldingRecord equality.
        HoldingRecord visible = tableA[i];
        visible.sources.clear();
        EXPECT_EQ(visible, tableB[i]) << "row " << i + 1;
        // Each input row carries exactly one source, so a merged row must hold one entry per
        // folded record. For example, A folds rows 1, 3 and 6 into three sources with a
        // repeatCount of 3.
        EXPECT_EQ(tableA[i].sources.size(), static_cast<std::size_t>(tableA[i].repeatCount))
            << "row " << i + 1;
    }
}

// Clearing a holding's sources and then the holdings list must not reach the table. Its rows must
// own their own source vectors.
TEST(MergeHoldingsSources, TableKeepsItsSourcesWhenHoldingsChange)
{
    RecordList holdings = {parsed("481010", "A", 1.0F), parsed("002264", "A", 2.0F)};
    RecordList table;
    mergeHoldings(holdings, table);
    // This clears the sources of the merged record left in the holdings, which is the same row the
    // table received.
    holdings[0].sources.clear();
    holdings.clear();
    ASSERT_EQ(table.size(), 1U);
    EXPECT_EQ(table[0].sources, (std::vector<FundShare>{{"481010", 1.0F}, {"002264", 2.0F}}));
}

struct TextCase {
    const char* name;
    std::vector<FundShare> sources;
    std::string expected;
};

TEST(ContributingFundsText, OneLinePerFundWithTheListsFloatFormat)
{
    const std::vector<TextCase> cases = {
        {"no sources", {}, ""},
        {"one fund", {{"481010", 9.87F}}, "481010 9.87%"},
        {"several funds in order, no trailing line break",
         {{"481010", 9.87F}, {"002264", 5.0F}, {"005827", 0.125F}},
         "481010 9.87%\n002264 5%\n005827 0.125%"},
        {"six significant digits, rounded half away from zero", {{"110011", 10.1234567F}}, "110011 10.1235%"},
        {"the same fund twice stays twice",
         {{"481010", 1.5F}, {"481010", 2.25F}},
         "481010 1.5%\n481010 2.25%"},
        {"zero and a large value",
         {{"000001", 0.0F}, {"000002", 1234567.0F}},
         "000001 0%\n000002 1.23457e+06%"},
    };
    for (const auto& c : cases) {
        // Only sources is set and every other field keeps its default, so the text can depend on
        // nothing but the source list.
        HoldingRecord record;
        record.sources = c.sources;
        EXPECT_EQ(results::contributingFundsText(record), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace corvelle::collect
