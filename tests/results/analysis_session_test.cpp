// The analysis session against a real HTTP server: the run's captions and rows as the display receives
// them, the sorts and refills, the refusals during a run, and stopping a run that is under way.
#include "results/analysis_session.h"

#include "results/cell_texts.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/support/held_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {
namespace {

using testing::gbk;
using testing::testLimits;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// The fixture builds the fund site, the UI dispatcher, the recording display and the session in
// that order, since members are built in declaration order and the session's constructor reads the
// site's addresses and takes the dispatcher and display.
class AnalysisSessionTest : public ::testing::Test {
protected:
    // Waits until the run has ended, every worker is joined and every posted task has run.
    void settle()
    {
        // The run's end is polled at 1 ms steps. Only then are the workers joined, so no worker
        // can still be posting tasks when the queue is drained.
        while (session->isRunning())
            std::this_thread::sleep_for(1ms);
        session->waitForWorkers();
        // Draining after the join runs every task the workers posted, including the run's final
        // refill of the list.
        ui.drain();
    }

    testing::FixtureFundSite site;
    testing::PlainThreadDispatcher ui;
    testing::RecordingDisplay display{ui};
    std::unique_ptr<AnalysisSession> session =
        std::make_unique<AnalysisSession>(ui, display, site.addresses(), testLimits());
};

// The expected name goes through gbk, the same conversion as the expected captions, so it compares
// equal to the texts the display receives.
CellRow row(const char* code, const char* nameUtf8, const char* price, const char* ratio, const char* count)
{
    return {code, gbk(nameUtf8), price, ratio, count};
}

// A multiset compares rows whose relative order is not fixed, such as ties in repeat count, while
// still counting duplicates.
std::multiset<CellRow> asSet(std::vector<CellRow>::const_iterator begin,
                             std::vector<CellRow>::const_iterator end)
{
    return {begin, end};
}

TEST_F(AnalysisSessionTest, TwoCodesShowProgressInOrderThenTheMergedTableByCount)
{
    // The box text is codes separated by CRLF, as the input box gives it.
    ASSERT_TRUE(session->startAnalysis("481010\r\n002264"));
    settle();

    // Each code gets one caption with its share of the lines done, here 1/2 = 50 and 2/2 = 100,
    // and the run ends with an empty caption.
    EXPECT_EQ(display.progress,
              (Lines{gbk("50 % , 解析基金代码 481010 中…… "), gbk("100 % , 解析基金代码 002264 中…… "), ""}));
    // 600519 is held by both funds, so it alone has count 2 and a fixed first place. The other
    // three tie at 1 and are compared as a set.
    ASSERT_EQ(display.rows.size(), 4U);
    EXPECT_EQ(display.rows[0], row("600519", "贵州茅台", "1800.5", "9.5", "2"));
    EXPECT_EQ(asSet(display.rows.begin() + 1, display.rows.end()),
              (std::multiset<CellRow>{row("300750", "宁德时代", "187.25", "4.25", "1"),
                                      row("00700", "腾讯控股", "320.4", "3", "1"),
                                      row("600036", "招商银行", "35.12", "2.5", "1")}));
    // The shown list must equal the session's table turned into cell texts, row for row.
    EXPECT_EQ(display.rows, testing::tableRows(*session));
    // Each fund page is fetched exactly once.
    EXPECT_EQ(site.server().requestCount("/481010.html"), 1);
    EXPECT_EQ(site.server().requestCount("/002264.html"), 1);
    // The list was emptied when the run started, the label emptied before the list was refilled.
    ASSERT_GE(display.events.size(), 5U);
    EXPECT_EQ(display.events.front(), "clear");
    const auto emptied = std::find(display.events.begin(), display.events.end(), "progress ");
    ASSERT_NE(emptied, display.events.end());
    EXPECT_EQ(*(emptied + 1), "clear");
    // The run's final refill is the last thing the display sees: its last event is a row.
    EXPECT_EQ(display.events.back().rfind("row ", 0), 0U);
    // Every display call came on the UI thread.
    EXPECT_FALSE(display.calledOffUiThread);
}

TEST_F(AnalysisSessionTest, RepeatsBlankLinesAndWrongLengthsAreWalkedAsTheBoxGivesThem)
{
    ASSERT_TRUE(
        session->startAnalysis("481010\r\n481010\r\n\r\n0022640\r\n002264\r\n\r\nabcdef\r\n00226\r\n"));
    settle();

    // n = 6 after de-duplication: 481010, "", 0022640, 002264, abcdef, 00226.
    EXPECT_EQ(display.progress,
              (Lines{gbk("16.66 % , 解析基金代码 481010 中…… "), gbk("66.66 % , 解析基金代码 002264 中…… "),
                     gbk("83.33 % , 解析基金代码 abcdef 中…… "), ""}));
    // abcdef is six characters, so it is fetched even though it is not digits. Only the line
    // length decides.
    for (const char* page : {"/481010.html", "/002264.html", "/abcdef.html"})
        EXPECT_EQ(site.server().requestCount(page), 1) << page;
    // The seven- and five-character lines get no caption and no request, yet they still count
    // toward n. That is why the captions jump from 16.66 to 66.66: 4/6 = 66.666… is cut to 66.66,
    // not rounded.
    EXPECT_EQ(site.server().requestCount("/0022640.html"), 0);
    EXPECT_EQ(site.server().requestCount("/00226.html"), 0);
    // The US holding's link is protocol-relative: its page was read for the market number.
    EXPECT_EQ(site.server().requestCount("/usAAPL.html"), 1);

    // 600519 comes from all three fetched funds (count 3) and 300750 from two (count 2). Their
    // ratios are summed to 12.75 and 5.25.
    ASSERT_EQ(display.rows.size(), 5U);
    EXPECT_EQ(display.rows[0], row("600519", "贵州茅台", "1800.5", "12.75", "3"));
    EXPECT_EQ(display.rows[1], row("300750", "宁德时代", "187.25", "5.25", "2"));
    EXPECT_EQ(asSet(display.rows.begin() + 2, display.rows.end()),
              (std::multiset<CellRow>{row("00700", "腾讯控股", "320.4", "3", "1"),
                                      row("600036", "招商银行", "35.12", "2.5", "1"),
                                      row("usAAPL", "苹果", "187.3", "0.5", "1")}));
    EXPECT_EQ(display.rows, testing::tableRows(*session));
}

// 000404 and 519999 are fetched but give no rows, so only 002264's two holdings appear.
TEST_F(AnalysisSessionTest, FundsWithoutHoldingsAddNothing)
{
    ASSERT_TRUE(session->startAnalysis("000404\r\n519999\r\n002264"));
    settle();
    EXPECT_EQ(site.server().requestCount("/000404.html"), 1);
    EXPECT_EQ(site.server().requestCount("/519999.html"), 1);
    EXPECT_EQ(asSet(display.rows.begin(), display.rows.end()),
              (std::multiset<CellRow>{row("600519", "贵州茅台", "1800.5", "4", "1"),
                                      row("600036", "招商银行", "35.12", "2.5", "1")}));
    EXPECT_EQ(display.rows, testing::tableRows(*session));
}

TEST_F(AnalysisSessionTest, EmptyBoxEmptiesTableListAndLabel)
{
    ASSERT_TRUE(session->startAnalysis("481010"));
    settle();
    ASSERT_EQ(session->tableSize(), 3U);
    // The request log is cleared so the next run can be shown to make no request at all.
    site.server().clearRequests();

    // An empty box is still accepted as a run. It ends with the table, list and label all empty.
    ASSERT_TRUE(session->startAnalysis(""));
    settle();
    EXPECT_TRUE(site.server().requests().empty());
    EXPECT_EQ(session->tableSize(), 0U);
    EXPECT_TRUE(display.rows.empty());
    EXPECT_EQ(display.progress.back(), "");
}

TEST_F(AnalysisSessionTest, SortPressesReorderTheListByEachKey)
{
    ASSERT_TRUE(session->startAnalysis("481010\r\n002264\r\nabcdef"));
    settle();
    // The run's records are kept so the records can be compared after all the sorts.
    const collect::RecordList afterRun = session->tableSnapshot();

    struct Press {
        results::SortColumn key;
        float (*value)(const CellRow&);
    };
    // Price comes back last, so a sort by a key used before is checked after other keys have
    // reordered the table.
    const Press presses[] = {
        {results::SortColumn::Price, [](const CellRow& r) { return std::stof(r[2]); }},
        {results::SortColumn::Ratio, [](const CellRow& r) { return std::stof(r[3]); }},
        {results::SortColumn::RepeatCount, [](const CellRow& r) { return std::stof(r[4]); }},
        {results::SortColumn::Price, [](const CellRow& r) { return std::stof(r[2]); }},
    };
    for (const Press& press : presses) {
        ASSERT_TRUE(session->sortAndShow(press.key));
        settle();
        ASSERT_EQ(display.rows, testing::tableRows(*session));
        // Each adjacent pair must be in descending order by the pressed column.
        for (std::size_t i = 1; i < display.rows.size(); ++i)
            EXPECT_GE(press.value(display.rows[i - 1]), press.value(display.rows[i])) << display.rows[i][1];
    }
    // Whole records moved: the table holds the run's records, each with its own fields.
    collect::RecordList now = session->tableSnapshot();
    collect::RecordList before = afterRun;
    const auto byName = [](const collect::HoldingRecord& a, const collect::HoldingRecord& b) {
        return a.name < b.name;
    };
    // Both lists are put in name order so the comparison ignores row order and checks whole
    // records.
    std::sort(now.begin(), now.end(), byName);
    std::sort(before.begin(), before.end(), byName);
    EXPECT_EQ(now, before);
    EXPECT_FALSE(display.calledOffUiThread);
}

TEST_F(AnalysisSessionTest, SortOfAnEmptyTableStillRefillsAnEmptyList)
{
    // On a fresh session with no run, the sort is accepted and the list is cleared once and
    // refilled with nothing.
    ASSERT_TRUE(session->sortAndShow(results::SortColumn::Ratio));
    settle();
    EXPECT_TRUE(display.rows.empty());
    EXPECT_EQ(display.clearCount, 1);
}

TEST_F(AnalysisSessionTest, RefillingTwiceShowsTheRowsOnce)
{
    ASSERT_TRUE(session->startAnalysis("481010\r\n002264"));
    settle();
    // The two refills are queued back to back with no settle between them. Their rows must not
    // interleave on the list.
    session->refillResultsList();
    session->refillResultsList();
    settle();
    EXPECT_EQ(display.rows, testing::tableRows(*session));
    EXPECT_FALSE(display.duplicateRowSeen);
}

TEST_F(AnalysisSessionTest, EachShownRowCarriesItsRecordsLinkAndTheTableVersionFindsTheRecord)
{
    ASSERT_TRUE(session->startAnalysis("481010"));
    settle();
    const collect::RecordList table = session->tableSnapshot();
    ASSERT_EQ(table.size(), 3U);
    ASSERT_EQ(display.links.size(), 3U);
    // 481010 holds three stocks once each: their order by count is open, so read it from the table.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(display.links[i], table[i].link) << "row " << i;
    // The link shown in the third row starts with the server's base URL and a slash.
    EXPECT_EQ(display.links[2].rfind(site.server().baseUrl() + "/", 0), 0U);

    // This is the table version the shown rows were built from. Row lookups must present it.
    const std::uint64_t shownVersion = display.shown->tableVersion;
    const auto details = session->detailsAtRow(1, shownVersion);
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->record, table[1]);
    // Row -1 and row 3 lie outside the three-row table and find nothing.
    EXPECT_FALSE(session->detailsAtRow(-1, shownVersion).has_value());
    EXPECT_FALSE(session->detailsAtRow(3, shownVersion).has_value());

    // A sort reorders the table at once: rows of the older snapshot no longer find a record, and the
    // sort's own snapshot finds the records in their new places.
    ASSERT_TRUE(session->sortAndShow(results::SortColumn::Price));
    // This is checked before settle, while the sort's refill is still queued on the UI thread.
    EXPECT_FALSE(session->detailsAtRow(0, shownVersion).has_value());
    settle();
    ASSERT_NE(display.shown->tableVersion, shownVersion);
    const collect::RecordList sorted = session->tableSnapshot();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Each row of the new list, looked up with the new version, gives the record at that place
        // in the sorted table.
        const auto now = session->detailsAtRow(static_cast<int>(i), display.shown->tableVersion);
        ASSERT_TRUE(now.has_value()) << "row " << i;
        EXPECT_EQ(now->record, sorted[i]);
        EXPECT_EQ(display.links[i], sorted[i].link);
    }
}

// The held page must be registered before the server starts, so these tests build their own site.
class HeldRunTest : public ::testing::Test {
protected:
    HeldRunTest()
    {
        held.serveOn(server, "/900001.html");
        // Every quote request is answered with the price 10.5, which is the price the finished row
        // shows.
        server.get("/api/qt/stock/get", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(testing::quoteReply("10.5"), "application/json");
        });
        server.start();
        // The session is built only after the server has started, so it is filled in here rather
        // than where it is declared.
        session = std::make_unique<AnalysisSession>(
            ui, display, collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl()}, testLimits());
    }

    testing::TestServer server;
    // One holding, linked the way a page of the fund site itself would link it.
    testing::HeldResponse held{testing::fundPage({{"/sh600519.html", "贵州茅台", "1.0"}}, "", 0)};
    testing::PlainThreadDispatcher ui;
    testing::RecordingDisplay display{ui};
    std::unique_ptr<AnalysisSession> session;
};

TEST_F(HeldRunTest, SecondStartSortsAndRefillsAreRefusedWhileARunIsActive)
{
    ASSERT_TRUE(session->startAnalysis("900001"));
    // From here on, the run is blocked inside the held page's fetch.
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked";
    EXPECT_TRUE(session->isRunning());
    // A second start and a sort are both refused with false while the run is active.
    EXPECT_FALSE(session->startAnalysis("900001"));
    EXPECT_FALSE(session->sortAndShow(results::SortColumn::Price));
    // The refill has no result to check. Its effect, none, shows in the list after the drain.
    session->refillResultsList();
    ui.drain();
    EXPECT_TRUE(display.rows.empty()) << "the list stays empty until the run's own refill";
    // The single clear is the one the run made when it started.
    EXPECT_EQ(display.clearCount, 1);

    held.release();
    while (session->isRunning())
        std::this_thread::sleep_for(1ms);
    session->waitForWorkers();
    ui.drain();
    EXPECT_EQ(server.requestCount("/900001.html"), 1);
    // The price comes from the quote reply and the ratio from the page's "1.0", with a count of 1.
    EXPECT_EQ(display.rows, (std::vector<CellRow>{{"600519", gbk("贵州茅台"), "10.5", "1", "1"}}));
    EXPECT_TRUE(session->sortAndShow(results::SortColumn::Price)) << "taken again once the run has ended";
}

TEST_F(HeldRunTest, ShutdownAbortsTheTransferInProgressAndJoinsTheRun)
{
    // The second code shows whether the run goes on walking its lines after shutdown.
    ASSERT_TRUE(session->startAnalysis("900001\r\n900002"));
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked";
    session->shutdown();
    // shutdown returned while the server still held the page: the transfer was aborted, not waited for.
    EXPECT_FALSE(held.answered());
    held.release();
    // After shutdown, no run is active and the table is empty.
    EXPECT_FALSE(session->isRunning());
    EXPECT_EQ(session->tableSize(), 0U);
    EXPECT_FALSE(session->startAnalysis("900001")) << "nothing starts after shutdown";
    EXPECT_FALSE(session->sortAndShow(results::SortColumn::Ratio));
    ui.drain();
    EXPECT_TRUE(display.rows.empty());
    EXPECT_EQ(server.requestCount("/900002.html"), 0) << "the run stopped walking its lines";
}

TEST_F(HeldRunTest, DestroyingTheSessionDuringARunStopsIt)
{
    ASSERT_TRUE(session->startAnalysis("900001"));
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked";
    // The session is destroyed while its run is still blocked on the held page.
    session.reset();
    // Destruction did not wait for the held page's transfer: the page was still unanswered when it
    // returned.
    EXPECT_FALSE(held.answered());
    held.release();
    // Tasks the run posted before it stopped find the session gone and touch nothing.
    ui.drain();
    // Draining the tasks left behind still makes no display call off the UI thread.
    EXPECT_FALSE(display.calledOffUiThread);
}

}  // namespace
}  // namespace corvelle::results
