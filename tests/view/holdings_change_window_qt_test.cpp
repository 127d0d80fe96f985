// The 持仓变化 window on real widgets offscreen, opened from the results list's context menu after a real
// run against the bundled sample site on 127.0.0.1: the funds' rows, one fund's 新进 and 退出, my money
// from 配置.ini (a real file in a temporary folder), the copied table, the theme, and stopping.
#include "view/widgets/holdings_change_window.h"

#include "app/widgets/theme.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/view/analysis_fixtures.h"
#include "tests/view/view_qt_support.h"
#include "tools/sample-site/sample_site.h"
#include "view/widgets/results_controller.h"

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
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::view {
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
        const collect::ServiceAddresses addresses{server.baseUrl() + "/", server.baseUrl(),
                                                  slow ? slowArchive.baseUrl() : server.baseUrl()};
        ResultsServices services;
        services.lookThrough = {
            [this] { return path; }, [this] { return theme.number; }, QGuiApplication::clipboard(), {}};
        view = std::make_unique<ResultsController>(window, addresses, testing::testLimits(),
                                                   std::move(services));
    }

    // Runs an analysis of codes and waits until the list shows it.
    void analyse(const char* codes)
    {
        app::setControlText(window.codeBox(), codes);
        QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
        ASSERT_TRUE(testing::waitUntil([&] {
            return !view->session().isRunning() &&
                   app::rowCount(window.resultsList()) == static_cast<int>(view->session().tableSize());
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
    testing::TempDir folder;
    std::string path = folder.utf8("配置.ini");
    app::ThemeState theme;
    app::MainWindow window;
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
              app::colourFromBgr(app::themeColours(2).windowBackground));
}

TEST_F(HoldingsChangeTest, StopsWhenAskedOrWhenTheProgramEnds)
{
    makeView(true);
    analyse("481010\r\n002264\r\n050025");
    HoldingsChangeWindow* changes = openWindow();
    ASSERT_NE(changes, nullptr);
    EXPECT_TRUE(changes->fetching());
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

}  // namespace
}  // namespace corvelle::view
