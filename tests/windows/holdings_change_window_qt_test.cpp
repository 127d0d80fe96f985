// The 持仓变化 window on real widgets offscreen, opened from the results list's context menu after a real
// run against the bundled sample site on 127.0.0.1: the funds' rows, one fund's 新进 and 退出, my money
// from 配置.ini (a real file in a temporary folder), the copied table, the theme, and stopping.
#include "windows/widgets/holdings_change_window.h"

#include "app/widgets/theme.h"
#include "shell/settings_file.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/support/working_directory.h"
#include "tools/sample-site/sample_site.h"
#include "windows/widgets/results_controller.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;
using testing::writeFileBytes;
using namespace std::chrono_literals;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

std::vector<QString> rowTexts(const QTableWidget* table, int row)
{
    std::vector<QString> texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts.push_back(table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

int rowOf(const QTableWidget* table, const QString& firstCell)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == firstCell)
            return row;
    return -1;
}

const samplesite::SiteData& siteData()
{
    static const samplesite::SiteData data = [] {
        samplesite::LoadResult loaded = samplesite::loadSiteData(samplesite::sourceDataFolder());
        if (!loaded.data) {
            ADD_FAILURE() << loaded.error;
            return samplesite::SiteData{};
        }
        return std::move(*loaded.data);
    }();
    return data;
}

class HoldingsChangeTest : public ::testing::Test {
protected:
    HoldingsChangeTest()
    {
        samplesite::registerSampleSite(server.server(),
                                       std::make_shared<const samplesite::SiteData>(siteData()));
        server.start();
        // An archive service that takes its time, for stopping while a request is under way.
        slowArchive.get(R"(/FundArchivesDatas\.aspx)",
                        [](const httplib::Request&, httplib::Response& response) {
                            std::this_thread::sleep_for(1500ms);
                            response.set_content(samplesite::emptyArchiveReply(), "application/javascript");
                        });
        slowArchive.start();
        // An archive service that answers each fund with the reply the test gives it.
        craftedArchive.get(R"(/FundArchivesDatas\.aspx)", [this](const httplib::Request& request,
                                                                 httplib::Response& response) {
            const auto reply = craftedReplies.find(request.get_param_value("code"));
            response.set_content(reply == craftedReplies.end() ? samplesite::emptyArchiveReply()
                                                               : reply->second,
                                 "application/javascript");
        });
        craftedArchive.start();
        theme.counter.set(3, 1);
        theme.number = 1;
        app::connectThemeLabel(window, theme, [this](std::int32_t number) {
            if (view)
                view->applyTheme(number);
        });
        window.show();
    }
    ~HoldingsChangeTest() override
    {
        if (view)
            view->shutdown();
        testing::processPosted();
    }

    // The results side over the sample site, with the slow archive service when asked.
    void makeView(bool slow)
    {
        makeView(collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl(),
                                           slow ? slowArchive.baseUrl() : server.baseUrl()});
    }
    void makeView(const collect::ServiceAddresses& addresses)
    {
        ResultsServices services;
        services.windows = {
            [this] { return path; }, [this] { return theme.number; }, QGuiApplication::clipboard(), {}};
        view = std::make_unique<ResultsController>(window, addresses, testing::testLimits(),
                                                   std::move(services));
    }

    // Runs an analysis of codes and waits until the list shows it.
    void analyse(const char* codes)
    {
        shell::setControlText(window.codeBox(), codes);
        QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
        ASSERT_TRUE(testing::waitUntil([&] {
            return !view->session().isRunning() &&
                   shell::rowCount(window.resultsList()) == static_cast<int>(view->session().tableSize());
        }));
        view->session().waitForWorkers();
        testing::processPosted();
    }

    HoldingsChangeWindow* openWindow()
    {
        QAction* entry = testing::freshResultsMenuEntry(window, "菜单项_持仓变化");
        if (entry == nullptr || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        testing::processPosted();
        const auto windows = window.findChildren<HoldingsChangeWindow*>(q("窗口_持仓变化"));
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    corvelle::testing::TestServer server;
    corvelle::testing::TestServer slowArchive;
    std::map<std::string, std::string> craftedReplies;  // UTF-8, by fund code
    corvelle::testing::TestServer craftedArchive;
    testing::TempDir folder;
    std::string path = folder.utf8("配置.ini");
    app::ThemeState theme;
    shell::MainWindow window;
    std::unique_ptr<ResultsController> view;
};

TEST_F(HoldingsChangeTest, ShowsWhatEachFundAddedAndCutAndWhatThatDidToMyMoney)
{
    makeView(false);
    QAction* entry = testing::freshResultsMenuEntry(window, "菜单项_持仓变化");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), q("持仓变化…"));
    EXPECT_FALSE(entry->isEnabled()) << "no run yet";

    // 481010 holds 宁德时代 6.20% first: the older quarter lacks it and holds a stock the fund dropped.
    writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n481010=10000\r\n"));
    analyse("481010\r\n002264\r\n050025");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    EXPECT_TRUE(changes->isWindow());
    EXPECT_EQ(changes->windowModality(), Qt::NonModal);
    EXPECT_TRUE(testing::placedOnScreen(changes));
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
    EXPECT_EQ(changes->findChild<QLabel*>(q("标签_进度"))->text(), q("已读取 3 只基金的季度持仓"));
    EXPECT_FALSE(changes->findChild<QPushButton*>(q("按钮_停止"))->isEnabled());

    const auto* funds = changes->findChild<QTableWidget*>(q("表格_基金变化"));
    ASSERT_EQ(funds->rowCount(), 3);
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("481010"))),
              (std::vector<QString>{q("481010"), q("工银瑞信中小盘成长混合"), q("2026-09-30"),
                                    q("2026-06-30"), q("1"), q("1"), q("")}));
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("002264")))[6], q("不足两个季度，无从比较"));
    EXPECT_TRUE(rowTexts(funds, rowOf(funds, q("050025")))[6].startsWith(q("两期前十大合计相差三倍以上")));

    // The selected fund's stocks: 宁德时代 taken in, one stock dropped.
    const_cast<QTableWidget*>(funds)->selectRow(rowOf(funds, q("481010")));
    const auto* stocks = changes->findChild<QTableWidget*>(q("表格_股票变化"));
    ASSERT_EQ(stocks->rowCount(), 11);
    EXPECT_EQ(rowTexts(stocks, 0),
              (std::vector<QString>{q("300750"), q("宁德时代"), q("6.20%"), q(""), q("+6.20%"), q("新进")}));
    const std::vector<QString> dropped = rowTexts(stocks, 10);
    EXPECT_EQ(dropped[2], q(""));
    EXPECT_TRUE(dropped[4].startsWith(q("-")));
    EXPECT_EQ(dropped[5], q("退出"));

    // My money: only 481010 has an amount, so 宁德时代 gained 10000 × 6.20% = 620.00 yuan.
    const auto* money = changes->findChild<QTableWidget*>(q("表格_我的金额变化"));
    ASSERT_GT(money->rowCount(), 0);
    EXPECT_EQ(rowTexts(money, 0),
              (std::vector<QString>{q("300750"), q("宁德时代"), q("+620.00"), q("1"), q("0")}));
    EXPECT_TRUE(changes->findChild<QLabel*>(q("标签_金额变化"))->text().endsWith(q("计入 1 只基金")));

    // 复制表格 copies the table of the tab shown.
    changes->findChild<QTabWidget*>(q("页签_持仓变化"))->setCurrentIndex(1);
    QTest::mouseClick(changes->findChild<QPushButton*>(q("按钮_复制表格")), Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        q("股票代码\t股票名称\t我的金额变化（元）\t新进基金数\t退出基金数\n300750\t宁德时代\t+620."
          "00\t1\t0\n")));

    // The ★ label repaints it with the main window.
    QTest::mouseClick(window.themeLabel(), Qt::LeftButton);
    EXPECT_EQ(changes->palette().color(QPalette::Window),
              shell::colourFromBgr(shell::themeColours(2).windowBackground));
}

TEST_F(HoldingsChangeTest, EmptyServicesReachNeitherTheWorkingDirectoryNorTheClipboard)
{
    // The working directory holds a 配置.ini with an amount: a window handed no settings path weighs no
    // money by it, and one handed no clipboard copies nowhere, whichever tab is shown.
    writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n481010=10000\r\n"));
    const testing::WorkingDirectory inFolder(folder.path());
    view = std::make_unique<ResultsController>(
        window, collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl(), server.baseUrl()},
        testing::testLimits(), ResultsServices{});
    analyse("481010\r\n002264\r\n050025");
    QGuiApplication::clipboard()->setText(q("用户自己的剪贴板"));
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
    ASSERT_EQ(changes->fundChanges().size(), 3U) << "the archive was asked all the same";
    EXPECT_EQ(changes->moneyChange().fundsCounted, 0);
    EXPECT_TRUE(changes->moneyChange().rows.empty());

    auto* tabs = changes->findChild<QTabWidget*>(q("页签_持仓变化"));
    for (const int tab : {0, 1}) {
        tabs->setCurrentIndex(tab);
        QTest::mouseClick(changes->findChild<QPushButton*>(q("按钮_复制表格")), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), q("用户自己的剪贴板")) << "tab " << tab;
    }
}

TEST_F(HoldingsChangeTest, StopsWhenAskedOrWhenTheProgramEnds)
{
    writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n481010=10000\r\n"));
    makeView(true);
    analyse("481010\r\n002264\r\n050025");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    EXPECT_TRUE(changes->fetching());
    // Before any reply, an amount filled in is not asked for.
    EXPECT_EQ(changes->findChild<QLabel*>(q("标签_金额变化"))->text(), q("填了持有金额的基金还没有读到"));
    ASSERT_TRUE(testing::waitUntil([&] { return slowArchive.requestCount("/FundArchivesDatas.aspx") == 1; }));
    // 停止 ends the request under way: the window does not wait for the slow reply, nor ask again.
    QTest::mouseClick(changes->findChild<QPushButton*>(q("按钮_停止")), Qt::LeftButton);
    EXPECT_FALSE(changes->fetching());
    EXPECT_EQ(changes->findChild<QLabel*>(q("标签_进度"))->text(), q("已停止，读取了 0 只基金"));
    // and it looks as spent as it is.
    const QPushButton* stop = changes->findChild<QPushButton*>(q("按钮_停止"));
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_NE(stop->palette().color(QPalette::Disabled, QPalette::ButtonText),
              stop->palette().color(QPalette::Active, QPalette::ButtonText));
    testing::processPosted();
    EXPECT_EQ(slowArchive.requestCount("/FundArchivesDatas.aspx"), 1);

    // A new window is fetching when the program ends: shutting down stops and closes it.
    changes = openWindow();
    ASSERT_NE(changes, nullptr);
    EXPECT_TRUE(changes->fetching());
    ASSERT_TRUE(testing::waitUntil([&] { return slowArchive.requestCount("/FundArchivesDatas.aspx") == 2; }));
    view->shutdown();
    testing::processPosted();
    EXPECT_TRUE(window.findChildren<HoldingsChangeWindow*>().isEmpty());
    EXPECT_EQ(slowArchive.requestCount("/FundArchivesDatas.aspx"), 2);
}

// A reply of the archive service: the given blocks, their head as the service writes it.
std::string craftedReply(const std::string& blocks)
{
    return "var apidata={ content:\"" + blocks + "\",arryear:[2026],curyear:2026};";
}

std::string craftedBlock(const std::string& head, const std::string& rows)
{
    return "<div class='boxitem w790'><h4>2026年股票投资明细 " + head +
           "</h4><table><tr><th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr>" + rows +
           "</table></div>";
}

TEST_F(HoldingsChangeTest, QuartersGoByTheirDatesAndAReplyThatCannotBeReadIsSaid)
{
    // 481010: its quarters oldest first. 002264: a date in a comment, and a row after a table nested in
    // a cell. 050025: a reply cut off.
    craftedReplies["481010"] = craftedReply(
        craftedBlock("截止至：2026-06-30", "<tr><td>600519</td><td>贵州茅台</td><td>5%</td></tr>") +
        craftedBlock("截止至：2026-09-30", "<tr><td>600519</td><td>贵州茅台</td><td>6%</td></tr>"
                                           "<tr><td>300750</td><td>宁德时代</td><td>2%</td></tr>"));
    craftedReplies["002264"] = craftedReply(
        craftedBlock("<!-- 截止至：2099-12-31 -->截止至：2026-09-30",
                     "<tr><td>600519</td><td>贵州茅台<table><tr><td>图</td></tr></table></td><td>5%</td></tr>"
                     "<tr><td>300750</td><td>宁德时代</td><td>2%</td></tr>") +
        craftedBlock("截止至：2026-06-30", "<tr><td>600519</td><td>贵州茅台</td><td>4%</td></tr>"));
    craftedReplies["050025"] = "var apidata={ content:\"" +
                               craftedBlock("截止至：2026-06-30", "<tr><td>600519</td><td>贵州茅台</td>");
    writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n481010=10000\r\n"));
    makeView(collect::ServiceAddresses{server.baseUrl() + "/", server.baseUrl(), craftedArchive.baseUrl()});
    analyse("481010\r\n002264\r\n050025");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));

    const auto* funds = changes->findChild<QTableWidget*>(q("表格_基金变化"));
    ASSERT_EQ(funds->rowCount(), 3);
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("481010"))),
              (std::vector<QString>{q("481010"), q("工银瑞信中小盘成长混合"), q("2026-09-30"),
                                    q("2026-06-30"), q("1"), q("0"), q("")}));
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("002264"))),
              (std::vector<QString>{q("002264"), q("华夏乐享健康灵活配置混合"), q("2026-09-30"),
                                    q("2026-06-30"), q("1"), q("0"), q("")}));
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("050025")))[6], q("档案回复无法读取"));

    // The money counts 481010 the right way round: 10000 × +2% taken in, 10000 × +1% added to.
    const MoneyChange& money = changes->moneyChange();
    ASSERT_EQ(money.rows.size(), 2U);
    EXPECT_EQ(money.rows[0].code, "300750");
    EXPECT_EQ(money.rows[0].change, 20'000);
    EXPECT_EQ(money.rows[1].code, "600519");
    EXPECT_EQ(money.rows[1].change, 10'000);
}

TEST_F(HoldingsChangeTest, TheYearsFirstQuarterIsComparedWithTheYearBefore)
{
    makeView(false);
    analyse("163402\r\n002264");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
    const auto* funds = changes->findChild<QTableWidget*>(q("表格_基金变化"));
    ASSERT_EQ(funds->rowCount(), 2);
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("163402"))),
              (std::vector<QString>{q("163402"), q("兴全趋势投资混合(LOF)"), q("2026-03-31"), q("2025-12-31"),
                                    q("1"), q("1"), q("")}));
    EXPECT_EQ(rowTexts(funds, rowOf(funds, q("002264")))[6], q("不足两个季度，无从比较"));

    // 163402's newest year holds one quarter and lists 2025: it was asked once more, for that year;
    // 002264 lists no earlier year and was asked once.
    std::vector<std::string> asked;
    for (const corvelle::testing::ReceivedRequest& request : server.requests())
        if (request.path == "/FundArchivesDatas.aspx")
            asked.push_back(request.query);
    EXPECT_EQ(asked, (std::vector<std::string>{"type=jjcc&code=163402&topline=10&year=&month=",
                                               "type=jjcc&code=163402&topline=10&year=2025&month=",
                                               "type=jjcc&code=002264&topline=10&year=&month="}));
}

TEST_F(HoldingsChangeTest, AFeederFundIsSaidPlainlyAboveItsStocksAndInTheMoneySummary)
{
    writeFileBytes(folder.file("配置.ini"), gbk("[持有金额]\r\n050025=20000\r\n481010=\r\n"));
    makeView(false);
    analyse("481010\r\n050025");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
    auto* funds = changes->findChild<QTableWidget*>(q("表格_基金变化"));
    const auto* line = changes->findChild<QLabel*>(q("标签_股票变化说明"));
    const auto* stocks = changes->findChild<QTableWidget*>(q("表格_股票变化"));
    ASSERT_NE(line, nullptr);

    funds->selectRow(rowOf(funds, q("481010")));
    EXPECT_FALSE(line->isVisible()) << "a fund whose quarters compare needs no line";

    funds->selectRow(rowOf(funds, q("050025")));
    testing::processPosted();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_TRUE(
        line->text().startsWith(q("050025 博时标普500ETF联接A：两期前十大合计相差三倍以上（最新一期 ")))
        << line->text().toStdString();
    EXPECT_TRUE(line->text().endsWith(q("下表两期不可比，变化不是买卖，不计入我的金额")));
    // Whole: wrapped onto as many lines as it needs, none cut off, and above the stocks.
    EXPECT_TRUE(line->wordWrap());
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    EXPECT_LT(line->geometry().bottom(), stocks->geometry().top());
    ASSERT_GT(stocks->rowCount(), 0);
    for (int row = 0; row < stocks->rowCount(); ++row) {
        EXPECT_EQ(rowTexts(stocks, row)[4], q("不可比"));
        EXPECT_EQ(rowTexts(stocks, row)[5], q(""));
    }

    // Its amount is filled in, so the summary names it and why, and asks for no amount.
    const QString summary = changes->findChild<QLabel*>(q("标签_金额变化"))->text();
    EXPECT_EQ(summary,
              q("填了持有金额的基金都未计入：050025 博时标普500ETF联接A（两期前十大合计相差三倍以上）"));
}

TEST_F(HoldingsChangeTest, WithoutAnArchiveAddressNothingIsAskedAndTheWindowSaysSo)
{
    // A 配置.ini written before the archive had a key: the fund site and the quotes given, no 档案网址.
    makeView(shell::addressesFromSettings(
        gbk("[网络]\r\n基金网址=" + server.baseUrl() + "/\r\n行情网址=" + server.baseUrl() + "\r\n")));
    analyse("481010\r\n002264");
    ASSERT_GT(shell::rowCount(window.resultsList()), 0) << "the run itself uses the two given services";
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    testing::processPosted();
    EXPECT_FALSE(changes->fetching());
    EXPECT_EQ(changes->findChild<QLabel*>(q("标签_进度"))->text(),
              q("配置.ini 的 [网络] 中没有设置 档案网址，无法读取季度持仓"));
    EXPECT_FALSE(changes->findChild<QPushButton*>(q("按钮_停止"))->isEnabled());
    EXPECT_EQ(changes->findChild<QTableWidget*>(q("表格_基金变化"))->rowCount(), 0);
    EXPECT_EQ(server.requestCount("/FundArchivesDatas.aspx"), 0);
}

}  // namespace
}  // namespace corvelle::windows
