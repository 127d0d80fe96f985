// The 今日估算 window on real widgets offscreen: the hand-computed three funds with amounts from a real
// 配置.ini in a temporary folder, their rows in order, the total line, what 复制表格 puts on the clipboard
// and what 按覆盖比例放大 changes; and the way in through the results list's context menu after a run.
#include "windows/widgets/today_window.h"

#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/held_response.h"
#include "tests/support/table_widget_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_limits.h"
#include "tests/support/test_server.h"
#include "tests/windows/today_fixtures.h"
#include "windows/widgets/lookthrough_window.h"
#include "windows/widgets/results_controller.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;

// Every window text and object name in these tests is Chinese, so each literal goes through this
// UTF-8 conversion before it is compared with what the widgets hold.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using testing::tableTexts;

// Builds the run the window is opened with from the shared three-fund fixture. Tests that never
// refresh keep the default base. The refresh tests pass their own server's base, so every stock's
// link points at that server.
results::AnalysisSession::RunResult threeFundRun(const std::string& base = "http://127.0.0.1:9")
{
    results::AnalysisSession::RunResult run;
    run.table = testing::todayThreeFundsTable();
    // The links the fund pages gave, on the quote service that 刷新行情 asks.
    for (collect::HoldingRecord& record : run.table) {
        // Five-digit codes take the "/hk/" form and the others "/sh" or "/sz" by their first
        // digit. With base B: "600519" gives B + "/sh600519.html", "300750" gives B +
        // "/sz300750.html", and "00700" gives B + "/hk/00700.html".
        const bool shanghai = record.code.starts_with("6");
        record.link =
            base +
            (record.code.size() == 5 ? "/hk/" + record.code : (shanghai ? "/sh" : "/sz") + record.code) +
            ".html";
    }
    run.funds = testing::todayThreeFundsInfo();
    // This run number is what the quote service's callback receives. The refresh test expects
    // exactly {1} handed on.
    run.run = 1;
    // The run's quotes count as taken now. The fixture's clock stands two minutes later, so by
    // default a refresh is already allowed.
    run.quotesTaken = std::chrono::system_clock::now();
    return run;
}

class TodayWindowTest : public ::testing::Test {
protected:
    // The file is written in GBK with CRLF line ends. Its three amounts are 10000, 25000.50 and
    // the non-number for 100003.
    TodayWindowTest()
    {
        // 丙 holds a value that is no amount: it counts as none, as in 我的持仓穿透.
        testing::writeFileBytes(m_folder.file("配置.ini"),
                                gbk("[持有金额]\r\n100001=10000\r\n100002=25000.50\r\n100003=很多\r\n"));
    }

    // The services read the fixture's members through lambdas that capture this. A test may set
    // m_theme before opening. It may also move m_now afterwards, because the window calls the
    // clock again each time it checks.
    std::unique_ptr<TodayWindow> open(results::AnalysisSession::RunResult run = threeFundRun(),
                                      QuoteService service = {})
    {
        WindowServices services;
        services.settingsPath = [this] { return m_folder.utf8("配置.ini"); };
        services.theme = [this] { return m_theme; };
        services.clipboard = QGuiApplication::clipboard();
        services.clock = [this] { return m_now; };
        auto window = std::make_unique<TodayWindow>(std::move(run), services, std::move(service));
        window->show();
        return window;
    }

    // Gives null when no child carries that object name, which is why tests ASSERT_NE before using
    // a widget.
    template <typename Widget> static Widget* child(const TodayWindow& window, const char* objectName)
    {
        return window.findChild<Widget*>(q(objectName));
    }

    // The clipboard is cleared first, so text left over from an earlier copy cannot satisfy the
    // comparison.
    static QString copied(const TodayWindow& window)
    {
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(window, "按钮_复制表格"), Qt::LeftButton);
        return QApplication::clipboard()->text();
    }

    testing::TempDir m_folder;
    std::int32_t m_theme = 1;
    // The clock the window reads: well over a minute after the run's quotes unless a test moves it.
    std::chrono::system_clock::time_point m_now = std::chrono::system_clock::now() + std::chrono::minutes(2);
};

// 乙: 5.00% × −1.23 + 3.35% × 0.65 = −0.039725% of the fund (−0.04%). That is −0.4757% over its
// 8.35% coverage (−0.48%), and 25000.50 × −0.039725% = −9.93 yuan. 甲 gives +0.033845%, +0.21% and
// +3.38.
TEST_F(TodayWindowTest, RowsByTheMoveOfMoneyTheTotalAndTheCopiedTable)
{
    auto window = open();
    EXPECT_EQ(window->windowTitle(), q("今日估算"));
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(child<QLabel>(*window, "标签_估算说明")->text().contains(q("不是基金的净值")));
    EXPECT_TRUE(child<QLabel>(*window, "标签_行情时间")->text().startsWith(q("行情时间 ")));

    const auto* table = child<QTableWidget>(*window, "表格_今日估算");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), q("前十大贡献"));
    // 乙's loss moves more money than 甲's gain; 丙 has no amount and comes last; 519999 yielded nothing.
    EXPECT_EQ(
        tableTexts(table),
        (std::vector<std::vector<QString>>{
            {q("100002"), q("乙基金"), q("8.35%（1 只无涨跌）"), q("-0.04%"), q("-0.48%"), q("25000.50"),
             q("-9.93")},
            {q("100001"), q("甲基金"), q("16.05%"), q("+0.03%"), q("+0.21%"), q("10000.00"), q("+3.38")},
            {q("100003"), q("丙基金"), q("19.10%"), q("-0.03%"), q("-0.14%"), q("—"), q("—")}}));
    // The total is −9.9314 + 3.3845 = −6.5469 yuan over 35000.50, or −0.0187%, shown as −6.55 and
    // −0.02%. 丙 adds nothing because it has no amount.
    EXPECT_EQ(child<QLabel>(*window, "标签_今日合计")->text(),
              q("合计：持有金额 35000.50 元，今日估算 -6.55 元（-0.02%）"));

    EXPECT_EQ(window->focusWidget(), child<QPushButton>(*window, "按钮_复制表格")) << "Space copies at once";
    EXPECT_EQ(copied(*window),
              q("基金代码\t基金名称\t覆盖\t前十大贡献\t前十大涨跌\t我的金额（元）\t今日估算（元）\n"
                "100002\t乙基金\t8.35%（1 只无涨跌）\t-0.04%\t-0.48%\t25000.50\t-9.93\n"
                "100001\t甲基金\t16.05%\t+0.03%\t+0.21%\t10000.00\t+3.38\n"
                "100003\t丙基金\t19.10%\t-0.03%\t-0.14%\t—\t—\n"
                "合计\t\t\t\t\t35000.50\t-6.55\n"));
}

// When scaled, each fund's contribution becomes its top-ten change over coverage. 乙: 25000.50 ×
// −0.4757% = −118.94. 甲: 10000 × 0.2109% = +21.09. Together −97.85 over 35000.50 is −0.28%.
TEST_F(TodayWindowTest, ScalingByCoverageIsOffUntilTickedAndSaysSo)
{
    auto window = open();
    auto* scaled = child<QCheckBox>(*window, "复选框_按覆盖放大");
    ASSERT_NE(scaled, nullptr);
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_TRUE(scaled->text().startsWith(q("按覆盖比例放大")));

    // The click lands near the check box's left end at mid height, not at the centre of its long
    // text.
    QTest::mouseClick(scaled, Qt::LeftButton, {}, QPoint(8, scaled->height() / 2));
    ASSERT_TRUE(scaled->isChecked());
    const auto* table = child<QTableWidget>(*window, "表格_今日估算");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), q("前十大贡献（放大）"));
    EXPECT_EQ(tableTexts(table)[0],
              (std::vector<QString>{q("100002"), q("乙基金"), q("8.35%（1 只无涨跌）"), q("-0.48%"),
                                    q("-0.48%"), q("25000.50"), q("-118.94")}));
    EXPECT_EQ(tableTexts(table)[1], (std::vector<QString>{q("100001"), q("甲基金"), q("16.05%"), q("+0.21%"),
                                                          q("+0.21%"), q("10000.00"), q("+21.09")}));
    EXPECT_EQ(child<QLabel>(*window, "标签_今日合计")->text(),
              q("合计：持有金额 35000.50 元，今日估算 -97.85 元（-0.28%）"));
    const QString text = copied(*window);
    EXPECT_TRUE(text.startsWith(q("基金代码\t基金名称\t覆盖\t前十大贡献（放大）\t"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(q("\n合计\t\t\t\t\t35000.50\t-97.85\n"))) << text.toStdString();

    // Unticked, the plain figures come back.
    QTest::mouseClick(scaled, Qt::LeftButton, {}, QPoint(8, scaled->height() / 2));
    // Row 1 is 甲 in both modes, since 乙 moves more money either way. Its money column returning to
    // +3.38 shows the plain figures are back.
    EXPECT_EQ(table->item(1, 6)->text(), q("+3.38"));
}

TEST_F(TodayWindowTest, PaintedInTheThemeAndSmallEnoughForALaptopScreen)
{
    m_theme = 3;
    auto window = open();
    // Theme colours are stored as BGR and converted for the comparison with the palette.
    const shell::ThemeColours colours = shell::themeColours(3);
    EXPECT_EQ(window->palette().color(QPalette::Window), shell::colourFromBgr(colours.windowBackground));
    window->applyTheme(5);
    EXPECT_EQ(window->palette().color(QPalette::Window),
              shell::colourFromBgr(shell::themeColours(5).windowBackground));
    // The size it asks for, with a window frame around it, fits a 1366 × 768 screen above a taskbar, and
    // even one 1024 pixels wide.
    const QSize wanted = window->sizeHint() + shell::kUsualWindowFrame;
    EXPECT_LE(wanted.width(), 1024);
    EXPECT_LE(wanted.height(), 768 - 40);
}

// The quote service of the three funds' stocks on a later day: 贵州茅台 turned from −1.23 % to +1.77 %.
std::string laterQuote(const std::string& secid)
{
    // Keys pair a prefix with each fixture stock's code. 迈瑞医疗's value is the quoted string "-", so
    // it stays without a change, as in the fixture.
    static const std::map<std::string, std::string> kChanges{{"1.600519", "1.77"},
                                                             {"0.300750", "2.50"},
                                                             {"0.300760", "\"-\""},
                                                             {"1.600036", "0.65"},
                                                             {"116.00700", "-0.40"}};
    const auto found = kChanges.find(secid);
    if (found == kChanges.end())
        return R"({"rc":0,"data":null})";
    // The change is spliced in raw. Numbers stay JSON numbers, and the quoted "-" stays a JSON
    // string.
    return R"({"rc":0,"data":{"f43":10.5,"f57":"x","f58":"x","f170":)" + found->second + "}}";
}

TEST_F(TodayWindowTest, RefreshAsksEachStockOnceAtMostOnceAMinute)
{
    testing::TestServer server;
    server.get("/api/qt/stock/get", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(laterQuote(request.get_param_value("secid")), "application/json");
    });
    server.start();
    std::vector<std::uint64_t> handedOn;
    // The callback records each run number handed on and checks that all five stocks arrived
    // together.
    QuoteService service{{server.baseUrl() + "/", server.baseUrl()},
                         testing::testLimits(),
                         [&handedOn](std::uint64_t run, const collect::RefreshedQuotes& quotes,
                                     std::chrono::system_clock::time_point) {
                             handedOn.push_back(run);
                             EXPECT_EQ(quotes.size(), 5U);
                         }};
    results::AnalysisSession::RunResult run = threeFundRun(server.baseUrl());
    const auto taken = run.quotesTaken;
    // Thirty seconds after the run's quotes, so the button must stay disabled until taken + 60 s.
    m_now = taken + std::chrono::seconds(30);
    auto window = open(std::move(run), std::move(service));
    auto* refresh = child<QPushButton>(*window, "按钮_刷新行情");
    ASSERT_NE(refresh, nullptr);

    // Half a minute after the run's quotes: not yet, and the button says until when.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(refresh->text(), q("刷新行情（") +
                                   shell::toQString(clockTimeText(taken + std::chrono::seconds(60))) +
                                   q(" 后可用）"));
    // Calling refreshQuotes directly is refused while too soon, not just the button.
    EXPECT_FALSE(window->refreshQuotes());
    m_now = taken + std::chrono::seconds(60);
    // Moving m_now alone changes nothing on screen. The window rereads the clock only when
    // updateRefreshButton runs.
    window->updateRefreshButton();
    ASSERT_TRUE(refresh->isEnabled());
    EXPECT_EQ(refresh->text(), q("刷新行情"));

    QTest::mouseClick(refresh, Qt::LeftButton);
    // The click returns with the refresh still going. The test then polls until it ends, and
    // meanwhile the button is disabled.
    ASSERT_TRUE(window->refreshing());
    EXPECT_FALSE(refresh->isEnabled());
    ASSERT_TRUE(testing::waitUntil([&] { return !window->refreshing(); }));

    // One request per distinct stock, and no page.
    std::multiset<std::string> asked;
    for (const testing::ReceivedRequest& request : server.requests()) {
        EXPECT_EQ(request.path, "/api/qt/stock/get");
        // Everything after "secid=" is kept as the stock's key.
        asked.insert(request.query.substr(request.query.find("secid=") + 6));
    }
    // A multiset, so a stock asked twice would appear twice and fail the "once" in the test's
    // name.
    EXPECT_EQ(asked,
              (std::multiset<std::string>{"1.600519", "0.300750", "0.300760", "1.600036", "116.00700"}));
    EXPECT_EQ(handedOn, std::vector<std::uint64_t>{1});
    EXPECT_EQ(child<QLabel>(*window, "标签_刷新进度")->text(), q("已刷新 5 只股票的行情"));
    // The refreshed quotes are stamped with the window's clock, here m_now.
    EXPECT_EQ(child<QLabel>(*window, "标签_行情时间")->text(), shell::toQString(quotesTimeText(m_now)));

    // By hand: 甲 9.85 × 1.77 + 6.20 × 2.50 = 32.9345 over 16.05, 3293.45 fen; 乙 5.00 × 1.77 + 3.35 × 0.65
    // = 11.0275 over 8.35, 2756.93 fen; together 6050.38 fen.
    EXPECT_EQ(
        tableTexts(child<QTableWidget>(*window, "表格_今日估算")),
        (std::vector<std::vector<QString>>{
            {q("100001"), q("甲基金"), q("16.05%"), q("+0.33%"), q("+2.05%"), q("10000.00"), q("+32.93")},
            {q("100002"), q("乙基金"), q("8.35%（1 只无涨跌）"), q("+0.11%"), q("+1.32%"), q("25000.50"),
             q("+27.57")},
            {q("100003"), q("丙基金"), q("19.10%"), q("+0.21%"), q("+1.12%"), q("—"), q("—")}}));
    // 3293.45 + 2756.93 fen is 60.50 yuan, and over 35000.50 yuan that is +0.17%.
    EXPECT_EQ(child<QLabel>(*window, "标签_今日合计")->text(),
              q("合计：持有金额 35000.50 元，今日估算 +60.50 元（+0.17%）"));

    // The next refresh waits a minute from this one.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(window->refreshQuotes());
    // The wait is counted from the refresh's own time, m_now, not from the run's quotes. 59
    // seconds later it is still shut, and it opens at exactly 60.
    m_now += std::chrono::seconds(59);
    window->updateRefreshButton();
    EXPECT_FALSE(refresh->isEnabled());
    m_now += std::chrono::seconds(1);
    window->updateRefreshButton();
    EXPECT_TRUE(refresh->isEnabled());
}

TEST_F(TodayWindowTest, ClosingTheWindowStopsARefreshAtOnce)
{
    testing::TestServer server;
    // The held response keeps the first quote request open, so the refresh is still under way when
    // the window closes.
    testing::HeldResponse held(laterQuote("1.600519"), "application/json");
    held.serveOn(server, "/api/qt/stock/get");
    server.start();
    int handedOn = 0;
    QuoteService service{{server.baseUrl() + "/", server.baseUrl()},
                         testing::testLimits(),
                         [&handedOn](std::uint64_t, const collect::RefreshedQuotes&,
                                     std::chrono::system_clock::time_point) { ++handedOn; }};
    auto window = open(threeFundRun(server.baseUrl()), std::move(service));
    // The money cell of the first row, kept to show that a stopped refresh leaves the table as it
    // was.
    const QString before = child<QTableWidget>(*window, "表格_今日估算")->item(0, 6)->text();
    ASSERT_TRUE(window->refreshQuotes());
    ASSERT_TRUE(held.waitUntilRequested());
    // Lets the worker's posted progress reach the label: one of five stocks has been asked.
    testing::processPosted();
    EXPECT_EQ(child<QLabel>(*window, "标签_刷新进度")->text(), q("正在刷新行情 1 / 5"));
    window->close();  // aborts the request the server holds, and joins the worker
    EXPECT_FALSE(window->refreshing());
    // Close returned while the server still held the request unanswered, so it did not wait for
    // the reply.
    EXPECT_FALSE(held.answered()) << "closing waited for the server";
    testing::processPosted();
    EXPECT_EQ(handedOn, 0) << "a stopped refresh hands nothing on";
    EXPECT_EQ(child<QTableWidget>(*window, "表格_今日估算")->item(0, 6)->text(), before);
    // Destroying the window after close must not block either.
    window.reset();  // and goes without waiting either
}

TEST(TodayWindowMenu, OpensFromTheListAfterARunThatReadAFund)
{
    testing::FixtureFundSite site;
    shell::MainWindow window;
    ResultsController view{window, site.addresses(), testing::testLimits()};
    // The entry exists before any run but stays disabled.
    QAction* before = testing::freshResultsMenuEntry(window, "菜单项_今日估算");
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(before->isEnabled()) << "no run yet";

    // Two codes separated by CRLF, one of which yields no holdings table.
    ASSERT_TRUE(view.session().startAnalysis("481010\r\n519999"));
    ASSERT_TRUE(testing::waitUntil([&] { return !view.session().isRunning(); }));
    // Waiting for the workers and then processing posted events lets the run's results reach the
    // controller before the menu is read again.
    view.session().waitForWorkers();
    testing::processPosted();
    QAction* entry = testing::freshResultsMenuEntry(window, "菜单项_今日估算");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    testing::processPosted();
    const auto opened = window.findChildren<TodayWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front()->isVisible());
    EXPECT_TRUE(testing::placedOnScreen(opened.front()));
    const auto* table = opened.front()->findChild<QTableWidget*>(q("表格_今日估算"));
    // Only funds that yielded holdings become rows, so 519999 is left out.
    ASSERT_EQ(table->rowCount(), 1) << "519999 yielded no holdings";
    EXPECT_EQ(table->item(0, 0)->text(), q("481010"));
    view.shutdown();
    testing::processPosted();
    // Shutting down the controller closes the open 今日估算 window.
    EXPECT_TRUE(window.findChildren<TodayWindow*>().isEmpty()) << "closed with the program";
}

TEST(TodayWindowMenu, RefreshedQuotesReachTheListAndTheLookThrough)
{
    // The fixture site's quotes, and on a later day 贵州茅台 at 1850.25 up 2.76 %, 宁德时代 down 1.50 % and
    // 腾讯控股 suspended.
    std::atomic<bool> later{false};
    // The handler runs on the server's thread, and the test flips later on its own. Before later,
    // the three known stocks give a price but no change member. After it, they give the later
    // price and change. Any other stock gets "-" as its price.
    const testing::FixtureFundSite::Routes quotes{
        {"/api/qt/stock/get", [&later](const httplib::Request& request, httplib::Response& response) {
             // The price, and the price with the change member behind it.
             static const std::map<std::string, std::pair<std::string, std::string>> kQuotes{
                 {"1.600519", {"1800.5", "1850.25,\"f57\":\"x\",\"f170\":2.76"}},
                 {"0.300750", {"187.25", "190.5,\"f57\":\"x\",\"f170\":-1.50"}},
                 {"116.00700", {"320.4", "320.4,\"f57\":\"x\",\"f170\":\"-\""}}};
             const auto found = kQuotes.find(request.get_param_value("secid"));
             const std::string members = found == kQuotes.end() ? "\"-\",\"f57\":\"x\""
                                         : later                ? found->second.second
                                                                : found->second.first + ",\"f57\":\"x\"";
             response.set_content(R"({"rc":0,"data":{"f43":)" + members + "}}", "application/json");
         }}};
    testing::FixtureFundSite site{std::chrono::milliseconds(0), quotes};
    const testing::TempDir folder;
    testing::writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n481010=10000\r\n"));
    ResultsServices services;
    services.windows.settingsPath = [&folder] { return folder.utf8("配置.ini"); };
    // Two minutes ahead, so refreshQuotes is allowed at once after the run.
    services.windows.clock = [] { return std::chrono::system_clock::now() + std::chrono::minutes(2); };
    shell::MainWindow window;
    ResultsController view{window, site.addresses(), testing::testLimits(), services};
    ASSERT_TRUE(view.session().startAnalysis("481010"));
    // The list is refilled after the session stops. Waiting for both ensures the rows exist before
    // the menu is used.
    ASSERT_TRUE(testing::waitUntil([&] {
        return !view.session().isRunning() &&
               shell::rowCount(window.resultsList()) == static_cast<int>(view.session().tableSize());
    }));
    view.session().waitForWorkers();
    testing::processPosted();

    // The look-through is opened first so the test can check that the refresh reaches it as well.
    testing::freshResultsMenuEntry(window, "菜单项_持仓穿透")->trigger();
    testing::freshResultsMenuEntry(window, "菜单项_今日估算")->trigger();
    testing::processPosted();
    ASSERT_EQ(window.findChildren<LookThroughWindow*>().size(), 1);
    ASSERT_EQ(window.findChildren<TodayWindow*>().size(), 1);
    TodayWindow* today = window.findChildren<TodayWindow*>().front();
    const auto* table = today->findChild<QTableWidget*>(q("表格_今日估算"));
    // Before the refresh no stock had a change, so coverage counts none of the three.
    EXPECT_EQ(table->item(0, 2)->text(), q("0.00%（3 只无涨跌）")) << "the run's quotes gave no change";

    later = true;
    ASSERT_TRUE(today->refreshQuotes());
    ASSERT_TRUE(testing::waitUntil([&] { return !today->refreshing(); }));
    // 481010 holds 贵州茅台 5.5 %, 宁德时代 4.25 % and 腾讯控股 3 %: 5.5 × 2.76 + 4.25 × −1.50 = 8.805 over
    // 9.75, and 10000 yuan moved 8.805 yuan.
    EXPECT_EQ(tableTexts(table),
              (std::vector<std::vector<QString>>{{q("481010"), q("基金"), q("9.75%（1 只无涨跌）"),
                                                  q("+0.09%"), q("+0.90%"), q("10000.00"), q("+8.81")}}));

    // The main list's price column, refilled from the session's table.
    ASSERT_TRUE(testing::waitUntil([&] {
        // The list is refilled asynchronously, so this polls until 600519's price column shows the
        // later price.
        for (const results::CellRow& cells : testing::listRows(window.resultsList()))
            if (cells[0] == "600519")
                return cells[2] == "1850.25";
        return false;
    })) << "the list never showed the new price";
    // The session's table keeps its three stocks after the refresh.
    EXPECT_EQ(view.session().lastRunResult().table.size(), 3U);

    // The look-through's table by stock: 10000 × 5.5 % × 2.76 % = 15.18, 10000 × 4.25 % × −1.50 % = −6.375.
    const auto* stocks =
        window.findChildren<LookThroughWindow*>().front()->findChild<QTableWidget*>(q("表格_持仓穿透"));
    // Each stock's amount is 10000 × its weight: 550.00, 425.00 and 300.00. −6.375 is shown as
    // −6.38, and 腾讯控股 has no change, so both of its last columns show a dash.
    EXPECT_EQ(tableTexts(stocks),
              (std::vector<std::vector<QString>>{
                  {q("600519"), q("贵州茅台"), q("550.00"), q("5.50%"), q("1"), q("+2.76%"), q("+15.18")},
                  {q("300750"), q("宁德时代"), q("425.00"), q("4.25%"), q("1"), q("-1.50%"), q("-6.38")},
                  {q("00700"), q("腾讯控股"), q("300.00"), q("3.00%"), q("1"), q("—"), q("—")},
              }));
    // Shutting down here stops the controller before the site, folder and window are destroyed.
    view.shutdown();
}

}  // namespace
}  // namespace corvelle::windows
