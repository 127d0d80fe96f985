// The session's thread guarantees one at a time, with a UI thread the test drains by hand: work is
// queued, the session changed, and only then is the queue run, so every ordering below is forced
// rather than hoped for. The storms in analysis_stress_test.cpp stay as the net around these.
#include "results/analysis_session.h"

#include "tests/results/analysis_fixtures.h"
#include "tests/support/held_response.h"
#include "tests/support/manual_dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::results {
namespace {

using testing::gbk;
using testing::testLimits;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

CellRow row(const char* code, const char* nameUtf8, const char* price, const char* ratio, const char* count)
{
    return {code, gbk(nameUtf8), price, ratio, count};
}

// The fixture site, with fund 900001's page held until the test lets it go: a run that reaches it is
// caught in flight.
class SessionGuarantees : public ::testing::Test {
protected:
    ~SessionGuarantees() override
    {
        held.release();
        session.reset();
    }

    // Runs the box to its end and shows everything it posted.
    void runToEnd(const std::string& box)
    {
        ASSERT_TRUE(session->startAnalysis(box));
        session->waitForWorkers();
        ASSERT_FALSE(session->isRunning());
        ui.drain();
    }

    testing::ManualDispatcher ui;
    testing::RecordingDisplay display{ui};
    testing::HeldResponse held{testing::fundPage({{"/sh600519.html", "贵州茅台", "1.0"}}, "", 0)};
    testing::FixtureFundSite site{0ms, {{R"(/900001\.html)", held.handler()}}};
    std::unique_ptr<AnalysisSession> session =
        std::make_unique<AnalysisSession>(ui, display, site.addresses(), testLimits());
};

TEST_F(SessionGuarantees, ARefillQueuedBeforeASortNeverShows)
{
    runToEnd("481010\r\n002264");
    ASSERT_EQ(display.rows.size(), 4U);
    display.events.clear();

    session->refillResultsList();  // queued with the rows in the run's order
    ASSERT_TRUE(session->sortAndShow(results::SortColumn::Price));
    session->refillResultsList();
    session->waitForWorkers();
    ui.drain();

    // One clear and the rows in price order, once: the first refill and the sort's own refill are both
    // superseded by the newest, whichever of the last two that was.
    EXPECT_EQ(display.events, (Lines{"clear", "row " + gbk("贵州茅台"), "row " + gbk("腾讯控股"),
                                     "row " + gbk("宁德时代"), "row " + gbk("招商银行")}));
    EXPECT_EQ(display.rows, (std::vector<CellRow>{row("600519", "贵州茅台", "1800.5", "9.5", "2"),
                                                  row("00700", "腾讯控股", "320.4", "3", "1"),
                                                  row("300750", "宁德时代", "187.25", "4.25", "1"),
                                                  row("600036", "招商银行", "35.12", "2.5", "1")}));
    EXPECT_FALSE(display.calledOffUiThread);
}

TEST_F(SessionGuarantees, ARefillQueuedBeforeARunLeavesTheListEmptyUntilTheRunsRows)
{
    runToEnd("481010");
    ASSERT_EQ(display.rows.size(), 3U);
    display.events.clear();

    session->refillResultsList();  // queued with the old table's rows
    ASSERT_TRUE(session->startAnalysis("900001\r\n002264"));
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked for the held page";
    ui.drain();
    EXPECT_TRUE(display.rows.empty()) << "the old table's rows showed while the run was under way";

    held.release();
    session->waitForWorkers();
    ui.drain();
    EXPECT_EQ(display.events, (Lines{"clear", "progress " + gbk("50 % , 解析基金代码 900001 中…… "),
                                     "progress " + gbk("100 % , 解析基金代码 002264 中…… "), "progress ",
                                     "clear", "row " + gbk("贵州茅台"), "row " + gbk("招商银行")}));
    EXPECT_EQ(display.rows, (std::vector<CellRow>{row("600519", "贵州茅台", "1800.5", "5", "2"),
                                                  row("600036", "招商银行", "35.12", "2.5", "1")}));
}

TEST_F(SessionGuarantees, QuotesAskedAgainReachTheListOnlyForTheirOwnRun)
{
    runToEnd("481010");
    const AnalysisSession::RunResult first = session->lastRunResult();
    EXPECT_EQ(first.run, 1U);
    const std::vector<CellRow> shownBefore = display.rows;
    ASSERT_EQ(shownBefore.size(), 3U);

    // 贵州茅台 answered with a new price and change; 宁德时代's quote was refused and keeps its price.
    collect::RefreshedQuotes quotes;
    quotes["1.600519"] = collect::Quote{1900.5F, {}, collect::ReplyState::Received, 2.5};
    quotes["0.300750"] = collect::Quote{0.0F, {}, collect::ReplyState::Refused, std::nullopt};
    const auto taken = first.quotesTaken + 90s;
    ASSERT_TRUE(session->applyQuotes(first.run, quotes, taken));
    session->waitForWorkers();
    ui.drain();
    std::vector<CellRow> expected = shownBefore;
    for (CellRow& cells : expected)
        if (cells[0] == "600519")
            cells[2] = "1900.5";
    EXPECT_EQ(display.rows, expected) << "the rows keep their places; only 贵州茅台's price changed";
    const AnalysisSession::RunResult after = session->lastRunResult();
    EXPECT_EQ(after.run, first.run);
    EXPECT_EQ(after.quotesTaken, taken);
    for (const collect::HoldingRecord& record : after.table)
        EXPECT_EQ(record.change, record.code == "600519" ? std::optional<double>(2.5) : std::nullopt)
            << record.code;

    // Quotes of a table a later run replaced are refused, and so are quotes while a run is under way.
    runToEnd("002264");
    EXPECT_EQ(session->lastRunResult().run, 2U);
    EXPECT_FALSE(session->applyQuotes(first.run, quotes, taken));
    ASSERT_TRUE(session->startAnalysis("900001"));
    ASSERT_TRUE(held.waitUntilRequested());
    EXPECT_FALSE(session->applyQuotes(2U, quotes, taken));
    held.release();
    session->waitForWorkers();
    ui.drain();
    EXPECT_EQ(session->lastRunResult().table[0].price, 1800.5F) << "900001's 贵州茅台 as the site prices it";
}

// How the session goes away while its tasks still wait in the UI thread's queue.
enum class Ending { Shutdown, Destruction };

const char* nameOf(Ending ending)
{
    return ending == Ending::Shutdown ? "Shutdown" : "Destruction";
}

void PrintTo(Ending ending, std::ostream* out)
{
    *out << nameOf(ending);
}

class QueuedTasksAtTheEnd : public SessionGuarantees, public ::testing::WithParamInterface<Ending> {};

TEST_P(QueuedTasksAtTheEnd, AreDropped)
{
    runToEnd("481010");
    display.events.clear();

    session->refillResultsList();  // one task with three rows
    ASSERT_TRUE(session->startAnalysis("900001"));
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked for the held page";
    // The refill's rows, the run's emptied list, its cleared tooltip and its first caption.
    ASSERT_GE(ui.queued(), 4U);
    if (GetParam() == Ending::Shutdown)
        session->shutdown();
    else
        session.reset();
    EXPECT_FALSE(held.answered()) << "the end waited for the server instead of aborting the transfer";

    ui.drain();
    EXPECT_TRUE(display.events.empty()) << display.events.front();
    EXPECT_EQ(display.rows.size(), 3U) << "the list keeps what it showed";
}

INSTANTIATE_TEST_SUITE_P(Endings, QueuedTasksAtTheEnd,
                         ::testing::Values(Ending::Shutdown, Ending::Destruction),
                         [](const ::testing::TestParamInfo<Ending>& info) { return nameOf(info.param); });

TEST_F(SessionGuarantees, ARunStoppedByShutdownKeepsTheEarlierTableAndFundFacts)
{
    runToEnd("481010\r\n002264");
    const collect::RecordList table = session->tableSnapshot();
    ASSERT_EQ(table.size(), 4U);
    const auto codesAndRows = [](const std::vector<collect::FundInfo>& funds) {
        std::vector<std::pair<std::string, std::size_t>> facts;
        facts.reserve(funds.size());
        for (const collect::FundInfo& fund : funds)
            facts.emplace_back(fund.code, fund.holdings.size());
        return facts;
    };
    const std::vector<std::pair<std::string, std::size_t>> earlierFunds{{"481010", 3U}, {"002264", 2U}};
    ASSERT_EQ(codesAndRows(session->lastRunFunds()), earlierFunds);

    // The second run reads abcdef whole, then is stopped while the held page is being fetched.
    ASSERT_TRUE(session->startAnalysis("abcdef\r\n900001\r\n110011"));
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never asked for the held page";
    session->shutdown();

    EXPECT_EQ(session->tableSnapshot(), table);
    EXPECT_EQ(codesAndRows(session->lastRunFunds()), earlierFunds);
    const std::optional<AnalysisSession::RowDetails> details = session->detailsAtRow(0);
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->record.name, gbk("贵州茅台"));
    EXPECT_EQ(codesAndRows(details->funds), earlierFunds);
    EXPECT_EQ(site.server().requestCount("/abcdef.html"), 1);
    EXPECT_EQ(site.server().requestCount("/110011.html"), 0) << "the run went on after shutdown";
}

}  // namespace
}  // namespace corvelle::results
