// The Qt display and dispatcher on real widgets: rows and captions reach the list and label on the UI
// thread, in order, and nothing reaches a receiver that has gone away.
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"

#include "results/analysis_session.h"
#include "results/cell_texts.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {
namespace {

using testing::gbk;
using namespace std::chrono_literals;

// A list as the main window makes it: five titled columns of given widths and no rows yet.
constexpr int kFirstWidth = 80;

std::unique_ptr<QTreeView> makeList()
{
    auto list = std::make_unique<QTreeView>();
    auto* columns = new QStandardItemModel(0, 5, list.get());  // owned by the list
    columns->setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d"), QStringLiteral("e")});
    list->setModel(columns);
    // Wider than any style's smallest header section (the Windows style's is 58 px), so the widths stand as
    // set.
    for (int column = 0; column < 5; ++column)
        list->setColumnWidth(column, kFirstWidth + column * 10);
    return list;
}

TEST(QtResultsDisplay, RowsAndCaptionReachTheWidgets)
{
    const auto list = makeList();
    QLabel label;
    QtResultsDisplay display(list.get(), &label);
    display.showRows(testing::snapshotOf(
        {{"600519", gbk("贵州茅台"), "1800.5", "12.75", "3"}, {"", "", "0", "4.1", "1"}}));
    ASSERT_EQ(display.rowCount(), 2);
    EXPECT_EQ(testing::listRows(list.get()),
              (std::vector<results::CellRow>{{"600519", gbk("贵州茅台"), "1800.5", "12.75", "3"},
                                             {"", "", "0", "4.1", "1"}}));
    display.setProgressText(gbk("50 % , 解析基金代码 481010 中…… "));
    EXPECT_EQ(label.text(), QString::fromUtf8("50 % , 解析基金代码 481010 中…… "));
    display.showRows(testing::snapshotOf({}));
    EXPECT_EQ(display.rowCount(), 0);
    EXPECT_EQ(shell::rowCount(list.get()), 0);
}

// The model takes over the columns the list was given, and a new snapshot replaces the rows in one reset,
// so the view never sees a half-filled list.
TEST(QtResultsDisplay, TheModelKeepsTheListsColumnsAndSwapsRowsInOneReset)
{
    const auto list = makeList();
    QtResultsDisplay display(list.get(), nullptr);
    ASSERT_EQ(shell::columnCount(list.get()), 5);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(shell::columnTitle(list.get(), column), std::string(1, static_cast<char>('a' + column)));
        EXPECT_EQ(list->columnWidth(column), kFirstWidth + column * 10);
    }
    display.showRows(testing::snapshotOf({{"1", "a", "1", "1", "1"}}));
    int resets = 0;
    int inserts = 0;
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    std::vector<results::CellRow> many(1000, results::CellRow{"2", "b", "2", "2", "2"});
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i][0] = std::to_string(i);
    display.showRows(testing::snapshotOf(many));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(testing::listRows(list.get()), many);
}

TEST(QtResultsDisplay, WidgetsThatAreGoneAreLeftAlone)
{
    auto list = makeList();
    auto label = std::make_unique<QLabel>();
    QtResultsDisplay display(list.get(), label.get());
    list.reset();
    label.reset();
    display.showRows(testing::snapshotOf({{"a", "b", "1", "2", "3"}}));
    display.setProgressText("x");
    EXPECT_EQ(display.rowCount(), 0);
}

TEST(QtUiDispatcher, TasksFromWorkersRunOnTheUiThreadInPostingOrder)
{
    QtUiDispatcher dispatcher;
    std::vector<int> seen;
    std::atomic<bool> offUiThread{false};
    const Qt::HANDLE uiThread = QThread::currentThreadId();
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 3; ++worker) {
        workers.emplace_back([&, worker] {
            for (int i = 0; i < 200; ++i) {
                dispatcher.post([&, value = worker * 1000 + i] {
                    if (QThread::currentThreadId() != uiThread)
                        offUiThread = true;
                    seen.push_back(value);
                });
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(testing::waitUntil([&] { return seen.size() == 600; }));
    EXPECT_FALSE(offUiThread);
    for (int worker = 0; worker < 3; ++worker) {
        std::vector<int> own;
        for (int value : seen) {
            if (value / 1000 == worker)
                own.push_back(value % 1000);
        }
        ASSERT_EQ(own.size(), 200U);
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << "worker " << worker;
    }
}

// A task that waits in a nested event loop (a message box, say) still sees the tasks after it run.
TEST(QtUiDispatcher, ATaskWaitingInANestedEventLoopSeesTheTasksAfterItRun)
{
    QtUiDispatcher dispatcher;
    std::vector<std::string> order;
    dispatcher.post([&] {
        order.emplace_back("first waits");
        QEventLoop nested;
        dispatcher.post([&] { nested.quit(); });
        nested.exec();
        order.emplace_back("first done");
    });
    dispatcher.post([&] { order.emplace_back("second"); });
    ASSERT_TRUE(testing::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first waits", "second", "first done"}));
}

TEST(QtUiDispatcher, TasksQueuedOrPostedAfterTheReceiverIsGoneAreDropped)
{
    auto parent = std::make_unique<QObject>();
    QtUiDispatcher dispatcher(parent.get());
    int ran = 0;
    dispatcher.post([&ran] { ++ran; });
    testing::processPosted();
    ASSERT_EQ(ran, 1);

    dispatcher.post([&ran] { ++ran; });  // queued, not yet run
    parent.reset();
    std::thread late([&dispatcher, &ran] { dispatcher.post([&ran] { ++ran; }); });
    late.join();
    testing::processPosted();
    EXPECT_EQ(ran, 1);
}

TEST(QtUiDispatcher, DestroyingTheDispatcherDropsItsQueuedTasks)
{
    int ran = 0;
    QObject parent;
    {
        QtUiDispatcher owning;
        owning.post([&ran] { ++ran; });
        QtUiDispatcher parented(&parent);
        parented.post([&ran] { ++ran; });
    }
    testing::processPosted();
    EXPECT_EQ(ran, 0);
}

// The session's storm again, this time through the real dispatcher into real widgets (the
// sanitizer build checks memory and undefined behaviour here; Qt itself is not built for the thread
// sanitizer, which is why the core's storm runs there instead).
TEST(QtSession, StormOfRunsSortsAndRefillsEndsWithTheFinalTableInTheList)
{
    testing::FixtureFundSite site(1ms);
    const auto list = makeList();
    QLabel label;
    QtUiDispatcher dispatcher;
    QtResultsDisplay display(list.get(), &label);
    const std::vector<std::string> boxes{"481010\r\n002264", "abcdef\r\n481010", "",
                                         "481010\r\n002264\r\nabcdef"};
    collect::FetchLimits limits;
    limits.totalTimeout = 10s;
    int exportChecks = 0;  // quiet points with a non-empty table; UI thread only
    std::string exportFault;
    for (unsigned round = 0; round < 4; ++round) {
        results::AnalysisSession session(dispatcher, display, site.addresses(), limits);
        session.refillResultsList();
        // At a quiet point the storm threads wait and every worker has ended; the export's check then
        // runs on the UI thread behind every task the workers posted. The export goes on when the list
        // holds at least as many rows as the table, so a list that long must be the table, row for row.
        const auto checkExport = [&]() noexcept {
            session.waitForWorkers();
            std::promise<void> checked;
            std::future<void> done = checked.get_future();
            dispatcher.post([&] {
                const std::vector<results::CellRow> table = testing::tableRows(session);
                const std::vector<results::CellRow> shown = testing::listRows(list.get());
                if (!table.empty())
                    ++exportChecks;
                if (exportFault.empty() && shown.size() < table.size())
                    exportFault = "a quiet list is shorter than the table: the export would wait for ever";
                else if (exportFault.empty() && shown != table)
                    exportFault = "the export would write rows that are not the table's";
                checked.set_value();
            });
            done.wait();
        };
        std::barrier quietPoints(3, checkExport);
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < 3; ++t) {
            threads.emplace_back([&, seed = round * 10 + t] {
                std::mt19937 random(seed);
                for (int i = 0; i < 30; ++i) {
                    switch (random() % 4) {
                    case 0:
                        (void)session.startAnalysis(boxes[random() % boxes.size()]);
                        break;
                    case 1:
                        (void)session.sortAndShow(static_cast<results::SortColumn>(random() % 3));
                        break;
                    case 2:
                        session.refillResultsList();
                        break;
                    default:
                        (void)session.detailsAtRow(static_cast<int>(random() % 6), random() % 4);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
                    if ((i + 1) % 10 == 0)
                        quietPoints.arrive_and_wait();
                }
                ++finished;
            });
        }
        // The UI thread keeps handling events, the list's rows and the export checks among them.
        ASSERT_TRUE(testing::waitUntil([&] { return finished.load() == 3; }));
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(exportFault, "") << "round " << round;
        ASSERT_TRUE(testing::waitUntil([&] { return !session.isRunning(); }));
        session.waitForWorkers();
        testing::processPosted();
        ASSERT_EQ(testing::listRows(list.get()), testing::tableRows(session)) << "round " << round;
    }
    EXPECT_GT(exportChecks, 2) << "the export was never checked against a filled table";
}

TEST(QtResultsDisplayToolTips, TextsThatLookLikeMarkupShowAsTheyAre)
{
    QTreeView list;
    QLabel label;
    QtResultsDisplay display(&list, &label);
    display.showRows(testing::snapshotOf({{"a", "b", "1", "2", "1"}, {"c", "d", "1", "2", "1"}},
                                         {"<b>x</b> 5%\nabcdef 1%", ""}));
    display.setProgressToolTip("<img src=x> 已读取持仓");
    const QAbstractItemModel* rows = list.model();
    ASSERT_EQ(rows->rowCount(), 2);
    const QString rowTip = rows->data(rows->index(0, 4), Qt::ToolTipRole).toString();
    EXPECT_TRUE(rowTip.contains(QString::fromUtf8("&lt;b&gt;x&lt;/b&gt; 5%"))) << rowTip.toStdString();
    EXPECT_FALSE(label.toolTip().contains(QString::fromUtf8("<img"))) << label.toolTip().toStdString();
    EXPECT_FALSE(rows->data(rows->index(1, 0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(rows->data(rows->index(1, 1)).toString(), QString::fromUtf8("d"));
}

}  // namespace
}  // namespace corvelle::results
