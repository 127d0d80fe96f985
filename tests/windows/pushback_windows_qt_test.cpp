// Services that push back, as a user meets them on real widgets offscreen: the main window's progress
// label and list after a run whose quotes were refused, and the 持仓变化 window against an archive
// service that refuses: its notes, its progress line, and 停止 or closing in the middle of a wait. Real
// HTTP on 127.0.0.1 (the bundled sample site and refusing servers), a fake pace clock.
#include "windows/widgets/holdings_change_window.h"

#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/fake_pace_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tools/sample-site/sample_site.h"
#include "windows/widgets/results_controller.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;
using namespace std::chrono_literals;

// Source literals are UTF-8, and QString is built from them explicitly.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const samplesite::SiteData& siteData()
{
    // The site data is loaded once per test program. On a load failure a test failure is recorded
    // and an empty SiteData is returned, so later tests find no funds instead of crashing.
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

// Every request is answered with status 503 and a short HTML body, which is the refusal the
// services are expected to back off from.
void refuse(const httplib::Request&, httplib::Response& response)
{
    response.status = 503;
    response.set_content("<html><body>Service Unavailable</body></html>", "text/html");
}

// The main window and its results side over given services, with a fake pace clock.
class PushbackWindows : public ::testing::Test {
protected:
    PushbackWindows()
    {
        // The sample site's routes are registered before the server starts. The refusing archive
        // answers only the archive path pattern.
        samplesite::registerSampleSite(sample.server(),
                                       std::make_shared<const samplesite::SiteData>(siteData()));
        sample.start();
        refusingArchive.get(R"(/FundArchivesDatas\.aspx)", refuse);
        refusingArchive.start();
        window.show();
    }
    ~PushbackWindows() override
    {
        // The controller is shut down and posted events are handled in the destructor body. This
        // runs while the window and servers, destroyed afterwards as members, are still alive.
        if (view)
            view->shutdown();
        testing::processPosted();
    }

    void makeView(const collect::ServiceAddresses& addresses)
    {
        collect::FetchLimits limits = testing::testLimits();
        // The fake clock goes into the pacing limits, so back-off waits are recorded, and can be
        // held, instead of slept.
        limits.pacing.clock = clock;
        ResultsServices services;
        services.windows = {[this] { return path; }, [] { return 1; }, nullptr, {}};
        view = std::make_unique<ResultsController>(window, addresses, limits, std::move(services));
    }

    void analyse(const std::string& codes)
    {
        shell::setControlText(window.codeBox(), codes);
        // The codes are typed into the box and the analyse label is clicked, as a user would do.
        QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
        // The run is done when the session has stopped and the list shows every table row. Workers
        // are then joined and posted events handled, so late signals land before the assertions.
        ASSERT_TRUE(testing::waitUntil([&] {
            return !view->session().isRunning() &&
                   shell::rowCount(window.resultsList()) == static_cast<int>(view->session().tableSize());
        }));
        view->session().waitForWorkers();
        testing::processPosted();
    }

    HoldingsChangeWindow* openChanges()
    {
        // The entry is taken from a freshly built results menu. A missing or disabled entry gives
        // nullptr.
        QAction* entry = testing::freshResultsMenuEntry(window, "菜单项_持仓变化");
        if (entry == nullptr || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        testing::processPosted();
        const auto windows = window.findChildren<HoldingsChangeWindow*>(q("窗口_持仓变化"));
        // Only exactly one holdings-change window counts as success. Two would mean the old window
        // was not replaced.
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // A run of ten of the sample site's funds, its quotes included, with the refusing archive service.
    void runOverSampleSite()
    {
        // The third address is the refusing server, so only the archive service refuses in these
        // runs.
        makeView({sample.baseUrl() + "/", sample.baseUrl(), refusingArchive.baseUrl()});
        std::string codes;
        // The first ten funds that have holdings are taken, and fundCount records how many were
        // found. The later funds are skipped by continue.
        for (const samplesite::Fund& fund : siteData().funds) {
            if (fund.holdings.empty() || fundCount == 10)
                continue;
            codes += fund.code + "\r\n";
            ++fundCount;
        }
        analyse(codes);
    }

    // Shared with the fetch limits in makeView, so the tests can read and hold the waits.
    std::shared_ptr<testing::FakePaceClock> clock = std::make_shared<testing::FakePaceClock>();
    testing::TestServer sample;
    testing::TestServer refusingArchive;
    int fundCount = 0;
    testing::TempDir folder;
    // path is declared after folder, so the temporary folder already exists when the path is built
    // from it.
    std::string path = folder.utf8("配置.ini");
    shell::MainWindow window;
    std::unique_ptr<ResultsController> view;
};

TEST_F(PushbackWindows, TheListAndTheLabelSayWhichPricesTheQuoteServiceRefused)
{
    // A local fixture site whose quote path refuses, with no delay.
    testing::FixtureFundSite site(0ms, {{"/api/qt/stock/get", refuse}});
    makeView(site.addresses());
    analyse("481010\r\n002264");
    const QString status = q("行情服务拒绝了 5 次请求，这些股票的价格记为 0");
    EXPECT_EQ(window.progressLabel()->text(), status);
    EXPECT_EQ(window.progressLabel()->toolTip(), q("481010 已读取持仓\n002264 已读取持仓\n") + status);
    const QAbstractItemModel* list = window.resultsList()->model();
    // The two funds give four rows, and each row's price, in column 2, is recorded as 0.
    ASSERT_EQ(list->rowCount(), 4);
    for (int row = 0; row < list->rowCount(); ++row) {
        EXPECT_EQ(list->data(list->index(row, 2)).toString(), q("0"));
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString toolTip = list->data(list->index(row, column), Qt::ToolTipRole).toString();
            EXPECT_TRUE(toolTip.startsWith(q("价格：行情服务拒绝了请求，记为 0\n")))
                << row << " " << column << " " << toolTip.toStdString();
        }
    }
    // The waits between refused quote requests double, from 2 s to 4 s.
    EXPECT_EQ(clock->waits(), (std::vector<std::chrono::milliseconds>{2s, 4s}));
}

TEST_F(PushbackWindows, TheHoldingsChangeWindowNamesTheArchivesRefusals)
{
    runOverSampleSite();
    ASSERT_EQ(fundCount, 10);
    // The sample site answered everything, so no back-off wait happened during the analysis
    // itself.
    EXPECT_TRUE(clock->waits().empty()) << "the sample site's pages and quotes all came";
    HoldingsChangeWindow* changes = openChanges();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
    // The archive refused 8 funds in a row and was then no longer asked, so the other 2 of the 10
    // could not be compared.
    EXPECT_EQ(changes->findChild<QLabel*>(q("标签_进度"))->text(),
              q("已读取 10 只基金的季度持仓；档案服务拒绝了 8 只基金的季度持仓；"
                "档案服务连续 8 次拒绝，本次不再向它请求，其余基金无从比较"));
    const QTableWidget* funds = changes->findChild<QTableWidget*>(q("表格_基金变化"));
    ASSERT_EQ(funds->rowCount(), 10);
    for (int row = 0; row < funds->rowCount(); ++row)
        EXPECT_EQ(funds->item(row, 6)->text(), q(row < 8 ? "档案服务拒绝" : "未向档案服务请求")) << row;
    EXPECT_EQ(refusingArchive.requestCount("/FundArchivesDatas.aspx"), 8);
    // The waits double from 2 s, and the fifth is 30 s where doubling would give 32 s.
    EXPECT_EQ(clock->waits(), (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
}

TEST_F(PushbackWindows, StopAndClosingEndTheHoldingsChangeWindowsWaitAtOnce)
{
    runOverSampleSite();
    // Held waits block until they are cut short, which lets the test act while the window is
    // waiting.
    clock->holdWaits();
    HoldingsChangeWindow* changes = openChanges();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(clock->waitUntilHolding());
    QLabel* progress = changes->findChild<QLabel*>(q("标签_进度"));
    // The progress line shows the 2 s retry while the first wait is held.
    ASSERT_TRUE(testing::waitUntil([&] { return progress->text() == q("档案服务繁忙，2 秒后重试"); }))
        << progress->text().toStdString();
    QTest::mouseClick(changes->findChild<QPushButton*>(q("按钮_停止")), Qt::LeftButton);
    EXPECT_FALSE(changes->fetching());
    // Stopping takes effect at once: fetching is already false and the progress text changed,
    // without the held wait running out.
    EXPECT_EQ(progress->text(), q("已停止，读取了 3 只基金"));
    EXPECT_EQ(clock->waitsCutShort(), 1) << "the wait ended by 停止, not by running out";
    EXPECT_EQ(refusingArchive.requestCount("/FundArchivesDatas.aspx"), 3);

    // A new window waits in its turn; closing it ends the wait too.
    changes->close();
    // Posted events are handled so the closed window is gone before the menu opens a new one.
    testing::processPosted();
    changes = openChanges();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(clock->waitUntilHolding());
    changes->close();
    EXPECT_FALSE(changes->fetching());
    EXPECT_EQ(clock->waitsCutShort(), 2);
    // The second window made three more archive requests before its own wait, bringing the total
    // to 6.
    EXPECT_EQ(refusingArchive.requestCount("/FundArchivesDatas.aspx"), 6);
}

}  // namespace
}  // namespace corvelle::windows
