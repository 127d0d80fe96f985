// The program's main job on the real main window, offscreen: codes typed into the box, a release over
// 分析, the run against a real HTTP server, the filled list, the header sorts and the double-click.
#include "results/analysis_session.h"
#include "results/cell_texts.h"
#include "results/widgets/link_opener.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/held_response.h"
#include "windows/widgets/results_controller.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using results::CellRow;
using testing::gbk;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

using testing::testLimits;

// Types lines into the code box as a user would, Return between them.
void typeLines(QPlainTextEdit* box, const Lines& lines)
{
    // Focus goes to the box first so the key clicks land in it as a user's typing would.
    box->setFocus();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Return is sent only between lines, so n lines give n−1 line breaks and the box text ends
        // with the last code, with no empty line after it.
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QString::fromStdString(lines[i]));
    }
}

// Services whose browser records the addresses it is handed.
ResultsServices recordingBrowser(std::vector<std::string>& opened)
{
    ResultsServices services;
    // The callback holds a reference to the caller's vector, so that vector must outlive every use
    // of these services; the fixture's own member does.
    services.openWebAddress = [&opened](const std::string& address) { opened.push_back(address); };
    return services;
}

// Members are built in declaration order, so the held page exists before the site that serves it,
// and the session comes after the dispatcher, display and site it is given.
class AnalysisWindowTest : public ::testing::Test {
protected:
    AnalysisWindowTest()
    {
        // Wiring happens before the window is shown, so every click the tests make reaches the
        // session.
        connectResultsView(window, session, connections, recordingBrowser(opened));
        // Clearing the box means the lines a test types become its whole text.
        shell::setControlText(window.codeBox(), std::string());
        window.show();
    }
    // The held page is let go before the members are destroyed, so a server thread still waiting
    // on it can finish instead of holding up teardown.
    ~AnalysisWindowTest() override { held.release(); }

    // Waits until the run or refill under way has ended and the list holds what it was sent.
    void settle()
    {
        // The order matters: wait for the run to end, join the workers so nothing more can be
        // posted, then deliver the posted updates so the list shows the final table.
        ASSERT_TRUE(testing::waitUntil([&] { return !session.isRunning(); }));
        session.waitForWorkers();
        testing::processPosted();
    }

    // Fund 900001's page is held until the test lets it go, so a run can be caught in flight.
    testing::HeldResponse held{testing::fundPage({{"/sh600519.html", "贵州茅台", "1.0"}}, "", 0)};
    // Only fund 900001's page uses the held handler; every other page is served at once, with no
    // delay.
    testing::FixtureFundSite site{0ms, {{R"(/900001\.html)", held.handler()}}};
    shell::MainWindow window;
    results::QtUiDispatcher dispatcher{&window};
    testing::RecordingQtDisplay display{window.resultsList(), window.progressLabel()};
    // The session sends its updates through the dispatcher to the recording display, which records
    // each progress caption in the order it was shown.
    results::AnalysisSession session{dispatcher, display, site.addresses(), testLimits()};
    QObject connections;
    Lines opened;
};

// Only the name is converted to GBK; code, price, ratio and count are compared as typed.
CellRow row(const char* code, const char* nameUtf8, const char* price, const char* ratio, const char* count)
{
    return {code, gbk(nameUtf8), price, ratio, count};
}

TEST_F(AnalysisWindowTest, TypedCodesAreAnalysedSortedAndShownThenEachHeaderSorts)
{
    QTreeView* list = window.resultsList();
    // The input mixes a repeat, an empty line, a seven-digit code, a valid code and letters, to
    // test de-duplication and skipping together.
    typeLines(window.codeBox(), {"481010", "481010", "", "0022640", "002264", "abcdef"});
    // The box reports its lines joined by CRLF, whatever key produced them.
    ASSERT_EQ(shell::editBoxText(window.codeBox()), "481010\r\n481010\r\n\r\n0022640\r\n002264\r\nabcdef");

    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    settle();

    // After de-duplication n = 5: 481010, "", 0022640 (seven bytes, skipped), 002264, abcdef.
    EXPECT_EQ(display.progress,
              (Lines{gbk("20 % , 解析基金代码 481010 中…… "), gbk("80 % , 解析基金代码 002264 中…… "),
                     gbk("100 % , 解析基金代码 abcdef 中…… "), ""}));
    EXPECT_TRUE(window.progressLabel()->text().isEmpty());
    // The repeated 481010 is fetched once, so de-duplication happens before any request.
    for (const char* page : {"/481010.html", "/002264.html", "/abcdef.html"})
        EXPECT_EQ(site.server().requestCount(page), 1) << page;
    // The seven-byte code never reaches the server.
    EXPECT_EQ(site.server().requestCount("/0022640.html"), 0);

    // Three pages give five distinct stocks; a stock found in several funds shows up once, and its
    // count is how many funds hold it.
    const std::vector<CellRow> shown = testing::listRows(list);
    ASSERT_EQ(shown.size(), 5U);
    EXPECT_EQ(shown[0], row("600519", "贵州茅台", "1800.5", "12.75", "3"));
    EXPECT_EQ(shown[1], row("300750", "宁德时代", "187.25", "5.25", "2"));
    // The three rows with a count of 1 are compared as a multiset, so this test does not fix their
    // order among themselves.
    EXPECT_EQ(std::multiset<CellRow>(shown.begin() + 2, shown.end()),
              (std::multiset<CellRow>{row("00700", "腾讯控股", "320.4", "3", "1"),
                                      row("600036", "招商银行", "35.12", "2.5", "1"),
                                      row("usAAPL", "苹果", "187.3", "0.5", "1")}));
    // The list must match the session's own table row for row.
    EXPECT_EQ(shown, testing::tableRows(session));

    struct Header {
        shell::ClickLabel* label;
        std::size_t column;
    };
    // Price is clicked twice; the second click still sorts high to low, so a header click never
    // reverses the order.
    for (const Header& header : {Header{window.priceLabel(), 2}, Header{window.ratioLabel(), 3},
                                 Header{window.repeatCountLabel(), 4}, Header{window.priceLabel(), 2}}) {
        QTest::mouseClick(header.label, Qt::LeftButton);
        settle();
        const std::vector<CellRow> sorted = testing::listRows(list);
        ASSERT_EQ(sorted, testing::tableRows(session)) << header.label->objectName().toStdString();
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(std::stod(sorted[i - 1][header.column]), std::stod(sorted[i][header.column]));
        EXPECT_EQ(std::multiset<CellRow>(sorted.begin(), sorted.end()),
                  std::multiset<CellRow>(shown.begin(), shown.end()))
            << "whole rows move";
    }
    EXPECT_EQ(window.priceLabel()->text(), QString::fromUtf8("价格▼")) << "captions never change";

    // The code and name captions take no part in sorting; clicking them changes neither the list
    // nor the session's table.
    const std::vector<CellRow> beforeNameClicks = testing::listRows(list);
    const collect::RecordList tableBefore = session.tableSnapshot();
    QTest::mouseClick(window.codeCaptionLabel(), Qt::LeftButton);
    QTest::mouseClick(window.nameCaptionLabel(), Qt::LeftButton);
    settle();
    EXPECT_EQ(testing::listRows(list), beforeNameClicks);
    EXPECT_EQ(session.tableSnapshot(), tableBefore);
}

TEST_F(AnalysisWindowTest, DoubleClickOnTheThirdRowOpensTheThirdRecordsLink)
{
    typeLines(window.codeBox(), {"481010", "002264"});
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    settle();
    QTreeView* list = window.resultsList();
    // The two funds give four rows, so index 2 is a real row.
    ASSERT_EQ(shell::rowCount(list), 4);
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // A user's double-click: press and release, then the second press that arrives as the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(shell::currentSelection(list), 2);
    ASSERT_EQ(opened.size(), 1U);
    // The link opened is the one for table record 2, so list rows and table records share their
    // index.
    EXPECT_EQ(opened[0], session.tableSnapshot().at(2).link);
}

TEST_F(AnalysisWindowTest, ReleaseDuringARunAndPressesOnSortLabelsAreRefused)
{
    typeLines(window.codeBox(), {"481010", "900001", "002264"});
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    // Waiting for the held page proves the run is in flight before the second release.
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never reached the held page";
    ASSERT_TRUE(session.isRunning());
    // Both clicks arrive while the session is running and must be refused: no second run and no
    // re-sort.
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    QTest::mouseClick(window.priceLabel(), Qt::LeftButton);
    held.release();
    settle();
    // A second run would have fetched 481010 again.
    EXPECT_EQ(site.server().requestCount("/481010.html"), 1) << "the second release started no run";
    EXPECT_EQ(testing::listRows(window.resultsList()), testing::tableRows(session));
    // Three codes give three progress captions, plus the empty one that ends the run.
    EXPECT_EQ(display.progress.size(), 4U) << "one run's captions only";
}

// The bundle the program uses: made over the window, it answers the window's own labels.
TEST(ResultsController, ReleaseOverAnalyseFillsTheWindowsList)
{
    testing::FixtureFundSite site;
    shell::MainWindow window;
    // The controller builds and wires its own session over the window, so no dispatcher or display
    // is set up here.
    windows::ResultsController view(window, site.addresses(), testLimits());
    shell::setControlText(window.codeBox(), std::string("002264"));
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    // The wait also covers the row count, since the list fills through posted updates after the
    // run ends.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return !view.session().isRunning() && shell::rowCount(window.resultsList()) == 2; }));
    view.session().waitForWorkers();
    testing::processPosted();
    const std::vector<CellRow> shown = testing::listRows(window.resultsList());
    EXPECT_EQ(std::multiset<CellRow>(shown.begin(), shown.end()),
              (std::multiset<CellRow>{row("600519", "贵州茅台", "1800.5", "4", "1"),
                                      row("600036", "招商银行", "35.12", "2.5", "1")}));
}

TEST(ResultsController, ShutdownDuringARunAbortsTheTransferAndJoinsTheRun)
{
    testing::TestServer server;
    testing::HeldResponse held("<html></html>", "text/html");
    held.serveOn(server, "/900001.html");
    server.start();
    shell::MainWindow window;
    // The held page is never released in this test, so only an aborted transfer lets shutdown
    // return.
    windows::ResultsController view(window, {server.baseUrl() + "/", server.baseUrl()}, testLimits());
    window.show();
    shell::setControlText(window.codeBox(), std::string("900001"));
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never reached the held page";
    view.shutdown();
    EXPECT_FALSE(view.session().isRunning());
    // Had shutdown waited for the server, the held page would have been answered.
    EXPECT_FALSE(held.answered()) << "the window waited for the server instead of aborting";
}

}  // namespace
}  // namespace corvelle::windows
