// A run that makes a table of thousands of records: its sort by count, and a press on a sort label whose
// sort runs on a worker, end with the list showing the sorted table once, in order.
#include "results/analysis_session.h"

#include "results/cell_texts.h"
#include "tests/results/analysis_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {
namespace {

using namespace std::chrono_literals;

constexpr int kFunds = 210;  // ten stocks each, all their own: more rows than the UI thread sorts

// Fund 9xxxxx holds ten stocks no other fund holds, with ratios that repeat across funds.
testing::FixtureFundSite::Routes manyFunds()
{
    return {{R"(/9([0-9]{5})\.html)", [](const httplib::Request& request, httplib::Response& response) {
                 const int fund = std::stoi(request.matches[1].str());
                 std::vector<testing::FixtureHolding> holdings;
                 for (int row = 0; row < 10; ++row)
                     holdings.push_back({"{base}/sh7" + std::to_string(fund * 10 + row + 10000) + ".html",
                                         "L" + std::to_string(fund) + "-" + std::to_string(row),
                                         std::to_string((fund * 7 + row * 13) % 50) + ".25"});
                 response.set_content(testing::fundPage(holdings, "http://127.0.0.1", 0),
                                      "text/html; charset=utf-8");
             }}};
}

class LongTableTest : public ::testing::Test {
protected:
    void settle()
    {
        while (session->isRunning())
            std::this_thread::sleep_for(1ms);
        session->waitForWorkers();
        ui.drain();
    }

    testing::FixtureFundSite site{0ms, manyFunds()};
    testing::PlainThreadDispatcher ui;
    testing::RecordingDisplay display{ui};
    std::unique_ptr<AnalysisSession> session =
        std::make_unique<AnalysisSession>(ui, display, site.addresses(), testing::testLimits());
};

TEST_F(LongTableTest, SortsOnAWorkerEndWithTheLatestPressShownOnceAndCloseLeavesNoHalfSortedTable)
{
    std::string codes;
    for (int fund = 0; fund < kFunds; ++fund)
        codes += std::to_string(900000 + fund) + "\r\n";
    ASSERT_TRUE(session->startAnalysis(codes));
    settle();
    ASSERT_EQ(session->tableSize(), static_cast<std::size_t>(kFunds) * 10);
    ASSERT_GT(session->tableSize(), AnalysisSession::kUiThreadSortLimit);
    EXPECT_EQ(display.rows, testing::tableRows(*session));
    // Every stock is held once: the run's sort by count leaves the merge's order, fund after fund.
    EXPECT_EQ(display.rows.front()[1], "L0-0");
    EXPECT_EQ(display.rows.back()[1], "L" + std::to_string(kFunds - 1) + "-9");

    // Presses in quick succession: each sort runs on a worker, and whichever order they finish in, the
    // table ends sorted by the last press and the list shows it once.
    ui.runOnUi([&] {
        EXPECT_TRUE(session->sortAndShow(results::SortColumn::Ratio));
        EXPECT_TRUE(session->sortAndShow(results::SortColumn::Price));
        EXPECT_TRUE(session->sortAndShow(results::SortColumn::Ratio));
    });
    settle();
    const collect::RecordList table = session->tableSnapshot();
    for (std::size_t i = 1; i < table.size(); ++i)
        ASSERT_GE(table[i - 1].ratio, table[i].ratio) << "at " << i;
    EXPECT_EQ(display.rows, testing::tableRows(*session));
    EXPECT_FALSE(display.duplicateRowSeen);
    EXPECT_FALSE(display.calledOffUiThread);

    // Closing while a sort is under way: the sort either finished first (the table sorted by price) or
    // was dropped with the table as it stood, never left half-way.
    ASSERT_TRUE(session->sortAndShow(results::SortColumn::Price));
    session->shutdown();
    const collect::RecordList after = session->tableSnapshot();
    ASSERT_EQ(after.size(), table.size());
    if (after != table) {
        for (std::size_t i = 1; i < after.size(); ++i)
            ASSERT_GE(after[i - 1].price, after[i].price) << "at " << i;
    }
}

}  // namespace
}  // namespace corvelle::results
