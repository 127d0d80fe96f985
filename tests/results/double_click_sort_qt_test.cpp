// A double-click between a sort and its refill: the table already has the new order, the list still shows
// the old one. The click must open the link of the row the user sees, which the shown snapshot carries.
// Driven by hand: the refill waits in the event queue until the test lets it through, so no timing
// decides the outcome.
#include "results/widgets/link_opener.h"

#include "results/analysis_session.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"

#include <QLabel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvelle::results {
namespace {

// Three funds: 甲 is held by all three (cheapest), 乙 by two, 丙 by one (dearest). No two rows tie on
// count or on price, so both orders are fixed whatever the sort's pivots.
class DoubleClickAfterSortTest : public ::testing::Test {
protected:
    DoubleClickAfterSortTest()
    {
        const std::vector<testing::FixtureHolding> all = {{"{base}/sh600001.html", "甲", "1"},
                                                          {"{base}/sh600002.html", "乙", "1"},
                                                          {"{base}/sh600003.html", "丙", "1"}};
        servePage("/111111.html", all);
        servePage("/222222.html", {all[0], all[1]});
        servePage("/333333.html", {all[0]});
        server.get("/api/qt/stock/get", [](const httplib::Request& request, httplib::Response& response) {
            const std::string secid = request.get_param_value("secid");
            const std::string price = secid == "1.600001" ? "1.5" : secid == "1.600002" ? "2.5" : "3.5";
            response.set_content(testing::quoteReply(price), "application/json");
        });
        server.start();
        session = std::make_unique<results::AnalysisSession>(
            dispatcher, display, collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl()});
    }

    void servePage(const std::string& path, const std::vector<testing::FixtureHolding>& holdings)
    {
        server.get(path, [this, holdings](const httplib::Request&, httplib::Response& response) {
            response.set_content(testing::fundPage(holdings, server.baseUrl(), server.port()),
                                 "text/html; charset=utf-8");
        });
    }

    // What a double-click on a row opens.
    std::vector<std::string> doubleClick(int row)
    {
        opened.clear();
        if (row < 0)
            list.clearSelection();
        else
            list.setCurrentIndex(list.model()->index(row, 0));
        openSelectedLink(&list, *session, browser);
        return opened;
    }

    [[nodiscard]] std::string link(const char* stock) const
    {
        return server.baseUrl() + "/" + stock + ".html";
    }

    testing::TestServer server;
    QTreeView list;
    QLabel label;
    QtUiDispatcher dispatcher;
    QtResultsDisplay display{&list, &label};
    std::unique_ptr<results::AnalysisSession> session;
    std::vector<std::string> opened;
    const shell::WebAddressOpener browser = [this](const std::string& address) { opened.push_back(address); };
};

TEST_F(DoubleClickAfterSortTest, OpensTheRowTheUserSees)
{
    ASSERT_TRUE(session->startAnalysis("111111\r\n222222\r\n333333"));
    ASSERT_TRUE(testing::waitUntil([&] { return !session->isRunning(); }));
    session->waitForWorkers();
    testing::processPosted();
    ASSERT_EQ(shell::rowCount(&list), 3);
    ASSERT_EQ(shell::cellText(&list, 0, 1), testing::gbk("甲")) << "by count: 甲, 乙, 丙";

    // The sort reorders the table to 丙, 乙, 甲; its refill is queued but not yet shown.
    ASSERT_TRUE(session->sortAndShow(results::SortColumn::Price));
    session->waitForWorkers();
    ASSERT_EQ(session->tableSnapshot().front().name, testing::gbk("丙"));
    ASSERT_EQ(shell::cellText(&list, 0, 1), testing::gbk("甲")) << "the list still shows the old order";
    EXPECT_EQ(doubleClick(0), std::vector<std::string>{link("sh600001")}) << "甲, as shown; never 丙";
    EXPECT_EQ(doubleClick(1), std::vector<std::string>{link("sh600002")}) << "乙 stays in the middle";
    EXPECT_EQ(doubleClick(2), std::vector<std::string>{link("sh600003")}) << "丙, as shown; never 甲";

    // Once the refill arrives, the same row shows and opens the new first record.
    testing::processPosted();
    ASSERT_EQ(shell::cellText(&list, 0, 1), testing::gbk("丙"));
    EXPECT_EQ(doubleClick(0), std::vector<std::string>{link("sh600003")});
    EXPECT_EQ(doubleClick(2), std::vector<std::string>{link("sh600001")});
}

TEST_F(DoubleClickAfterSortTest, NothingSelectedOpensNothing)
{
    ASSERT_TRUE(session->startAnalysis("333333"));
    ASSERT_TRUE(testing::waitUntil([&] { return !session->isRunning(); }));
    session->waitForWorkers();
    testing::processPosted();
    ASSERT_EQ(shell::rowCount(&list), 1);
    EXPECT_EQ(doubleClick(0), std::vector<std::string>{link("sh600001")});
    EXPECT_TRUE(doubleClick(-1).empty());
    // A new run empties the list at once: the row selected before is gone and opens nothing.
    ASSERT_TRUE(doubleClick(0).size() == 1U);
    ASSERT_TRUE(session->startAnalysis("333333"));
    testing::processPosted();
    EXPECT_EQ(shell::currentSelection(&list), -1);
    opened.clear();
    openSelectedLink(&list, *session, browser);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(testing::waitUntil([&] { return !session->isRunning(); }));
    session->waitForWorkers();
}

}  // namespace
}  // namespace corvelle::results
