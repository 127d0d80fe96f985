// The results list's tooltips, its context menu and the two windows it opens, on the real main window
// offscreen after a real run against a real HTTP server.
#include "windows/widgets/results_menu.h"

#include "results/analysis_session.h"
#include "results/cell_texts.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/table_widget_texts.h"
#include "windows/overlap_texts.h"
#include "windows/widgets/fund_holders_dialog.h"
#include "windows/widgets/fund_overlap_window.h"
#include "windows/widgets/results_controller.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;
using namespace std::chrono_literals;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using testing::testLimits;

// A table's cell texts, row by row.
using testing::tableTexts;

// A model's display texts, row by row.
std::vector<std::vector<QString>> modelTexts(const QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    std::vector<std::vector<QString>> texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.emplace_back();
        for (int column = 0; column < model->columnCount(); ++column)
            texts.back().push_back(model->index(row, column).data().toString());
    }
    return texts;
}

QVariant cellData(const QTableView* view, int row, int column, int role)
{
    return view->model()->index(row, column).data(role);
}

// The widgets of a kind under the window by objectName that are still shown (a closed one may wait
// for its deletion).
template <typename Widget> std::vector<Widget*> shown(const shell::MainWindow& window, const char* objectName)
{
    std::vector<Widget*> found;
    for (Widget* widget : window.findChildren<Widget*>(q(objectName)))
        if (widget->isVisible())
            found.push_back(widget);
    return found;
}

// Services whose browser records the addresses it is handed.
ResultsServices recordingBrowser(std::vector<std::string>& opened)
{
    ResultsServices services;
    services.openWebAddress = [&opened](const std::string& address) { opened.push_back(address); };
    services.clipboard = QGuiApplication::clipboard();
    return services;
}

class ResultsMenuTest : public ::testing::Test {
protected:
    ResultsMenuTest() { window.show(); }
    ~ResultsMenuTest() override
    {
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->close();
        testing::processPosted();
    }

    // Types the codes into the box, releases the mouse over 分析 and waits for the filled list.
    void analyse(const std::string& box)
    {
        shell::setControlText(window.codeBox(), box);
        QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
        ASSERT_TRUE(testing::waitUntil([&] {
            return !view.session().isRunning() &&
                   shell::rowCount(window.resultsList()) == static_cast<int>(view.session().tableSize());
        }));
        view.session().waitForWorkers();
        testing::processPosted();
    }

    // A right-click on a row (or the list's empty part for -1) as a user does it; the menu it opened.
    QMenu* rightClick(int row)
    {
        QTreeView* list = window.resultsList();
        QPoint at(40, list->viewport()->height() - 5);
        if (row >= 0)
            at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        // The window system follows a right-click with a context menu event; the test's click alone
        // does not.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &request);
        const auto menus = shown<QMenu>(window, "菜单_结果列表");
        return menus.size() == 1 ? menus.front() : nullptr;
    }

    // Chooses an entry of the menu a right-click on row opens, as a user does: the menu then closes.
    void choose(int row, const char* objectName)
    {
        QMenu* menu = rightClick(row);
        ASSERT_NE(menu, nullptr);
        QAction* action = entry(menu, objectName);
        ASSERT_NE(action, nullptr) << objectName;
        ASSERT_TRUE(action->isEnabled()) << objectName;
        action->trigger();
        menu->close();
        testing::processPosted();
    }

    static QAction* entry(QMenu* menu, const char* objectName)
    {
        return menu->findChild<QAction*>(q(objectName));
    }

    static std::map<std::string, bool> enabledEntries(QMenu* menu)
    {
        std::map<std::string, bool> enabled;
        for (const char* name : {"菜单项_持有基金", "菜单项_基金重合度", "菜单项_持仓穿透", "菜单项_持仓变化",
                                 "菜单项_今日估算", "菜单项_打开网页", "菜单项_复制"}) {
            const QAction* action = entry(menu, name);
            enabled[name] = action != nullptr && action->isEnabled();
        }
        return enabled;
    }

    testing::FixtureFundSite site;
    shell::MainWindow window;
    std::vector<std::string> opened;
    ResultsController view{window, site.addresses(), testLimits(), recordingBrowser(opened)};
};

TEST_F(ResultsMenuTest, BeforeAnyRunEveryEntryIsDisabled)
{
    QMenu* menu = rightClick(-1);
    ASSERT_NE(menu, nullptr) << "a right-click on the list opens its menu";
    EXPECT_EQ(menu->actions().size(), 8) << "seven entries and a separator";
    EXPECT_EQ(entry(menu, "菜单项_持有基金")->text(), q("持有基金…"));
    EXPECT_EQ(entry(menu, "菜单项_基金重合度")->text(), q("基金重合度…"));
    EXPECT_EQ(entry(menu, "菜单项_持仓穿透")->text(), q("我的持仓穿透…"));
    EXPECT_EQ(entry(menu, "菜单项_持仓变化")->text(), q("持仓变化…"));
    EXPECT_EQ(entry(menu, "菜单项_今日估算")->text(), q("今日估算…"));
    EXPECT_EQ(entry(menu, "菜单项_打开网页")->text(), q("打开网页"));
    EXPECT_EQ(entry(menu, "菜单项_复制")->text(), q("复制"));
    EXPECT_EQ(enabledEntries(menu), (std::map<std::string, bool>{{"菜单项_持有基金", false},
                                                                 {"菜单项_基金重合度", false},
                                                                 {"菜单项_持仓穿透", false},
                                                                 {"菜单项_持仓变化", false},
                                                                 {"菜单项_今日估算", false},
                                                                 {"菜单项_打开网页", false},
                                                                 {"菜单项_复制", false}}));
    menu->close();
    testing::processPosted();
    EXPECT_TRUE(window.findChildren<QMenu*>(q("菜单_结果列表")).isEmpty()) << "the menu goes once closed";
}

TEST_F(ResultsMenuTest, RowsShowTheirFundsAsTooltipAndTheLabelTheRunSummary)
{
    analyse("481010\r\n002264\r\nabcdef\r\n519999");
    QTreeView* list = window.resultsList();
    const QAbstractItemModel* rows = list->model();
    const collect::RecordList table = view.session().tableSnapshot();
    ASSERT_EQ(table.size(), 5U);

    // The cells are what they always were.
    std::vector<results::CellRow> expectedCells;
    for (const collect::HoldingRecord& record : table)
        expectedCells.push_back(results::cellTexts(record));
    EXPECT_EQ(testing::listRows(list), expectedCells);

    // 贵州茅台 and 宁德时代 come first (counts 3 and 2); every cell of a row shows the row's industry, when
    // its quote named one, above its funds.
    EXPECT_EQ(rows->data(rows->index(0, 0), Qt::ToolTipRole).toString(),
              q("行业：白酒Ⅱ\n481010 5.5%\n002264 4%\nabcdef 3.25%"));
    EXPECT_EQ(rows->data(rows->index(1, 3), Qt::ToolTipRole).toString(),
              q("行业：电池\n481010 4.25%\nabcdef 1%"));
    for (int row = 0; row < rows->rowCount(); ++row) {
        const collect::HoldingRecord& record = table[static_cast<std::size_t>(row)];
        if (record.name == gbk("腾讯控股") || record.name == gbk("苹果")) {
            EXPECT_EQ(record.industry, "") << "a quote saying \"-\", and one without the member";
        }
        const QString funds = shell::toQString(results::rowToolTipText(record));
        for (int column = 0; column < rows->columnCount(); ++column)
            EXPECT_EQ(rows->data(rows->index(row, column), Qt::ToolTipRole).toString(), funds)
                << "row " << row << " column " << column;
    }

    EXPECT_TRUE(window.progressLabel()->text().isEmpty())
        << "the label's own text stays as the run leaves it";
    EXPECT_EQ(window.progressLabel()->toolTip(),
              q("481010 已读取持仓\n002264 已读取持仓\nabcdef 已读取持仓\n519999 无股票持仓表"));
}

TEST_F(ResultsMenuTest, EntriesOfTheSelectedRow)
{
    analyse("481010\r\n002264\r\nabcdef\r\n519999");
    QMenu* menu = rightClick(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(shell::currentSelection(window.resultsList()), 0) << "the right-click selects its row";
    EXPECT_EQ(enabledEntries(menu), (std::map<std::string, bool>{{"菜单项_持有基金", true},
                                                                 {"菜单项_基金重合度", true},
                                                                 {"菜单项_持仓穿透", true},
                                                                 {"菜单项_持仓变化", true},
                                                                 {"菜单项_今日估算", true},
                                                                 {"菜单项_打开网页", true},
                                                                 {"菜单项_复制", true}}));

    menu->close();
    testing::processPosted();

    QApplication::clipboard()->clear();
    choose(0, "菜单项_复制");
    EXPECT_EQ(QApplication::clipboard()->text(), q("600519\t贵州茅台\t1800.5\t12.75\t3"));

    choose(0, "菜单项_打开网页");
    EXPECT_EQ(opened, (std::vector<std::string>{site.server().baseUrl() + "/sh600519.html"}));

    choose(0, "菜单项_持有基金");
    const auto dialogs = shown<FundHoldersDialog>(window, "对话框_持有基金");
    ASSERT_EQ(dialogs.size(), 1U);
    FundHoldersDialog* dialog = dialogs.front();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), q("持有基金"));
    EXPECT_EQ(dialog->findChild<QLabel*>(q("标签_持有基金_股票"))->text(), q("600519 贵州茅台 的持有基金"));
    const auto* industry = dialog->findChild<QLabel*>(q("标签_持有基金_行业"));
    ASSERT_NE(industry, nullptr);
    EXPECT_EQ(industry->text(), q("行业：白酒Ⅱ"));
    const auto* holders = dialog->findChild<QTableWidget*>(q("表格_持有基金"));
    ASSERT_NE(holders, nullptr);
    EXPECT_EQ(tableTexts(holders), (std::vector<std::vector<QString>>{
                                       {q("481010"), q("基金"), q("5.5%"), q("2024-03-31")},
                                       {q("002264"), q("基金"), q("4%"), q("2024-03-31")},
                                       {q("abcdef"), q("基金"), q("3.25%"), q("2024-03-31")},
                                   }));
    dialog->close();
    testing::processPosted();
    EXPECT_TRUE(window.findChildren<FundHoldersDialog*>().isEmpty()) << "the dialog goes once closed";

    // The overlap of the three funds that yielded holdings (519999 had no table):
    //   481010: 贵州茅台 5.5, 宁德时代 4.25, 腾讯控股 3     = 12.75
    //   002264: 贵州茅台 4, 招商银行 2.5                   = 6.5
    //   abcdef: 宁德时代 1, 贵州茅台 3.25, 苹果 0.5        = 4.75
    //   481010-002264 = 4; 481010-abcdef = 1 + 3.25 = 4.25; 002264-abcdef = 3.25
    choose(0, "菜单项_基金重合度");
    const auto windows = shown<FundOverlapWindow>(window, "窗口_基金重合度");
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_EQ(windows.front()->windowTitle(), q("基金重合度"));
    const auto* matrix = windows.front()->findChild<QTableView*>(q("表格_基金重合度"));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(modelTexts(matrix), (std::vector<std::vector<QString>>{
                                      {q("12.75"), q("4.00"), q("4.25")},
                                      {q("4.00"), q("6.50"), q("3.25")},
                                      {q("4.25"), q("3.25"), q("4.75")},
                                  }));
    EXPECT_EQ(matrix->model()->headerData(0, Qt::Vertical).toString(), q("481010 基金\n2024-03-31"));
    EXPECT_EQ(matrix->model()->headerData(2, Qt::Horizontal).toString(), q("abcdef"));
    EXPECT_FALSE(windows.front()->findChild<QLabel*>(q("标签_截止日期提示"))->isVisible())
        << "all three have the same as-of date";
    EXPECT_TRUE(testing::placedOnScreen(windows.front()));

    // A second request shows the latest run in one window; the overlap needs no selected row.
    window.resultsList()->clearSelection();
    choose(-1, "菜单项_基金重合度");
    EXPECT_EQ(shown<FundOverlapWindow>(window, "窗口_基金重合度").size(), 1U);
    EXPECT_EQ(window.findChildren<FundOverlapWindow*>().size(), 1) << "the replaced window is gone";
}

TEST_F(ResultsMenuTest, ARowTheTableNoLongerHasThereShowsNoFunds)
{
    analyse("481010\r\n002264\r\nabcdef");
    QTreeView* list = window.resultsList();
    list->setCurrentIndex(list->model()->index(1, 0));  // 宁德时代
    ASSERT_EQ(shell::cellText(list, 1, 1), gbk("宁德时代"));

    // The sort reorders the table at once (腾讯控股 is second by price); the list follows only when the
    // refill's rows arrive, so until then row 1 of the list is not row 1 of the table.
    ASSERT_TRUE(view.session().sortAndShow(results::SortColumn::Price));
    QObject context;
    QMenu* menu = makeResultsMenu(window, view.session(), context);
    EXPECT_FALSE(entry(menu, "菜单项_持有基金")->isEnabled());
    EXPECT_TRUE(entry(menu, "菜单项_复制")->isEnabled()) << "what the list shows can still be copied";
    showSelectedFundHolders(window, view.session());
    EXPECT_TRUE(window.findChildren<FundHoldersDialog*>().isEmpty());
    delete menu;

    view.session().waitForWorkers();
    testing::processPosted();
    ASSERT_EQ(shell::cellText(list, 1, 1), gbk("腾讯控股"));
    list->setCurrentIndex(list->model()->index(1, 0));
    menu = makeResultsMenu(window, view.session(), context);
    EXPECT_TRUE(entry(menu, "菜单项_持有基金")->isEnabled()) << "in step again";
    entry(menu, "菜单项_持有基金")->trigger();
    const auto dialogs = shown<FundHoldersDialog>(window, "对话框_持有基金");
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(tableTexts(dialogs.front()->findChild<QTableWidget*>(q("表格_持有基金"))),
              (std::vector<std::vector<QString>>{{q("481010"), q("基金"), q("3%"), q("2024-03-31")}}));
    EXPECT_EQ(dialogs.front()->findChild<QLabel*>(q("标签_持有基金_行业")), nullptr)
        << "腾讯控股's quote names no industry";
    delete menu;
}

TEST(FundOverlapWindow, MarksTheFundsOfAnotherDateAndShadesByValue)
{
    using collect::FundOutcome;
    // 481010 and 002264 overlap by min(9.5, 7) + min(6, 8.5) = 13; 050025 shares nothing with 481010
    // and min(3, 1.75) = 1.75 with 002264; its date is not the common one.
    const std::vector<collect::FundInfo> funds{
        {"481010",
         gbk("工银中小盘"),
         "2026-09-30",
         FundOutcome::HoldingsRead,
         {{gbk("贵州茅台"), 9.5F}, {gbk("腾讯控股"), 6.0F}, {gbk("宁德时代"), 4.25F}}},
        {"002264",
         gbk("华夏乐享"),
         "2026-09-30",
         FundOutcome::HoldingsRead,
         {{gbk("贵州茅台"), 7.0F}, {gbk("腾讯控股"), 8.5F}, {gbk("五粮液"), 3.0F}}},
        {"050025",
         gbk("博时标普"),
         "2026-06-30",
         FundOutcome::HoldingsRead,
         {{gbk("五粮液"), 1.75F}, {"Apple", 5.0F}, {"Microsoft", 4.5F}}},
    };
    QWidget owner;
    auto* overlapWindow = new FundOverlapWindow(collect::OverlapMatrix(funds), &owner);
    overlapWindow->show();
    const auto* matrix = overlapWindow->findChild<QTableView*>(q("表格_基金重合度"));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(modelTexts(matrix), (std::vector<std::vector<QString>>{
                                      {q("19.75"), q("13.00"), q("0.00")},
                                      {q("13.00"), q("18.50"), q("1.75")},
                                      {q("0.00"), q("1.75"), q("11.25")},
                                  }));
    EXPECT_EQ(matrix->model()->headerData(0, Qt::Vertical).toString(), q("481010 工银中小盘\n2026-09-30"));
    EXPECT_EQ(matrix->model()->headerData(2, Qt::Vertical).toString(), q("※ 050025 博时标普\n2026-06-30"));

    // The largest total is the darkest cell, with white text; nothing in common is the lightest. Between
    // them the shade goes by the share of the largest: 13 / 19.75 of the way from the lightest
    // (242, 247, 252) to the darkest (8, 48, 107), rounded, is (88, 116, 157).
    EXPECT_EQ(cellData(matrix, 0, 0, Qt::BackgroundRole).value<QBrush>().color(), QColor(8, 48, 107));
    EXPECT_EQ(cellData(matrix, 0, 0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    EXPECT_TRUE(cellData(matrix, 0, 0, Qt::FontRole).value<QFont>().bold()) << "the diagonal stands out";
    EXPECT_EQ(cellData(matrix, 0, 2, Qt::BackgroundRole).value<QBrush>().color(), QColor(242, 247, 252));
    EXPECT_EQ(cellData(matrix, 0, 2, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(cellData(matrix, 0, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(88, 116, 157));
    EXPECT_EQ(cellData(matrix, 0, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));

    const auto* warning = overlapWindow->findChild<QLabel*>(q("标签_截止日期提示"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), q("注意：各基金持仓截止日期不同"));
    EXPECT_EQ(overlapWindow->findChild<QLabel*>(q("标签_截止日期说明"))->text(),
              q("※ 持仓截止日期与多数基金（2026-09-30）不同"));
    // The whole matrix is in view: no cell needs scrolling to.
    EXPECT_FALSE(matrix->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(matrix->verticalScrollBar()->isVisible());
}

}  // namespace
}  // namespace corvelle::windows
