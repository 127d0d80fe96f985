// The 今日估算 window on real widgets offscreen: the hand-computed three funds with amounts from a real
// 配置.ini in a temporary folder, their rows in order, the total line, what 复制表格 puts on the clipboard
// and what 按覆盖比例放大 changes; and the way in through the results list's context menu after a run.
#include "windows/widgets/today_window.h"

#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/today_fixtures.h"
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

#include <memory>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

std::vector<std::vector<QString>> tableTexts(const QTableWidget* table)
{
    std::vector<std::vector<QString>> texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts.emplace_back();
        for (int column = 0; column < table->columnCount(); ++column)
            texts.back().push_back(table->item(row, column) ? table->item(row, column)->text() : QString());
    }
    return texts;
}

results::AnalysisSession::RunResult threeFundRun()
{
    results::AnalysisSession::RunResult run;
    run.table = testing::todayThreeFundsTable();
    run.funds = testing::todayThreeFundsInfo();
    run.run = 1;
    run.quotesTaken = std::chrono::system_clock::now();
    return run;
}

class TodayWindowTest : public ::testing::Test {
protected:
    TodayWindowTest()
    {
        // 丙 holds a value that is no amount: it counts as none, as in 我的持仓穿透.
        testing::writeFileBytes(m_folder.file("配置.ini"),
                                gbk("[持有金额]\r\n100001=10000\r\n100002=25000.50\r\n100003=很多\r\n"));
    }

    std::unique_ptr<TodayWindow> open(results::AnalysisSession::RunResult run = threeFundRun())
    {
        WindowServices services;
        services.settingsPath = [this] { return m_folder.utf8("配置.ini"); };
        services.theme = [this] { return m_theme; };
        services.clipboard = QGuiApplication::clipboard();
        auto window = std::make_unique<TodayWindow>(std::move(run), services);
        window->show();
        return window;
    }

    template <typename Widget> static Widget* child(const TodayWindow& window, const char* objectName)
    {
        return window.findChild<Widget*>(q(objectName));
    }

    static QString copied(const TodayWindow& window)
    {
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(window, "按钮_复制表格"), Qt::LeftButton);
        return QApplication::clipboard()->text();
    }

    testing::TempDir m_folder;
    std::int32_t m_theme = 1;
};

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

TEST_F(TodayWindowTest, ScalingByCoverageIsOffUntilTickedAndSaysSo)
{
    auto window = open();
    auto* scaled = child<QCheckBox>(*window, "复选框_按覆盖放大");
    ASSERT_NE(scaled, nullptr);
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_TRUE(scaled->text().startsWith(q("按覆盖比例放大")));

    QTest::mouseClick(scaled, Qt::LeftButton, {}, QPoint(8, scaled->height() / 2));
    ASSERT_TRUE(scaled->isChecked());
    const auto* table = child<QTableWidget>(*window, "表格_今日估算");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), q("前十大贡献（按覆盖放大）"));
    EXPECT_EQ(tableTexts(table)[0],
              (std::vector<QString>{q("100002"), q("乙基金"), q("8.35%（1 只无涨跌）"), q("-0.48%"),
                                    q("-0.48%"), q("25000.50"), q("-118.94")}));
    EXPECT_EQ(tableTexts(table)[1], (std::vector<QString>{q("100001"), q("甲基金"), q("16.05%"), q("+0.21%"),
                                                          q("+0.21%"), q("10000.00"), q("+21.09")}));
    EXPECT_EQ(child<QLabel>(*window, "标签_今日合计")->text(),
              q("合计：持有金额 35000.50 元，今日估算 -97.85 元（-0.28%）"));
    const QString text = copied(*window);
    EXPECT_TRUE(text.startsWith(q("基金代码\t基金名称\t覆盖\t前十大贡献（按覆盖放大）\t")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(q("\n合计\t\t\t\t\t35000.50\t-97.85\n"))) << text.toStdString();

    // Unticked, the plain figures come back.
    QTest::mouseClick(scaled, Qt::LeftButton, {}, QPoint(8, scaled->height() / 2));
    EXPECT_EQ(table->item(1, 6)->text(), q("+3.38"));
}

TEST_F(TodayWindowTest, PaintedInTheThemeAndSmallEnoughForALaptopScreen)
{
    m_theme = 3;
    auto window = open();
    const shell::ThemeColours colours = shell::themeColours(3);
    EXPECT_EQ(window->palette().color(QPalette::Window), shell::colourFromBgr(colours.windowBackground));
    window->applyTheme(5);
    EXPECT_EQ(window->palette().color(QPalette::Window),
              shell::colourFromBgr(shell::themeColours(5).windowBackground));
    // The size it asks for, with a window frame around it, fits a 1366 × 768 screen above a taskbar.
    const QSize wanted = window->sizeHint() + shell::kUsualWindowFrame;
    EXPECT_LE(wanted.width(), 1366);
    EXPECT_LE(wanted.height(), 768 - 40);
}

TEST(TodayWindowMenu, OpensFromTheListAfterARunThatReadAFund)
{
    testing::FixtureFundSite site;
    shell::MainWindow window;
    ResultsController view{window, site.addresses(), testing::testLimits()};
    QAction* before = testing::freshResultsMenuEntry(window, "菜单项_今日估算");
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(before->isEnabled()) << "no run yet";

    ASSERT_TRUE(view.session().startAnalysis("481010\r\n519999"));
    ASSERT_TRUE(testing::waitUntil([&] { return !view.session().isRunning(); }));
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
    ASSERT_EQ(table->rowCount(), 1) << "519999 yielded no holdings";
    EXPECT_EQ(table->item(0, 0)->text(), q("481010"));
    view.shutdown();
    testing::processPosted();
    EXPECT_TRUE(window.findChildren<TodayWindow*>().isEmpty()) << "closed with the program";
}

}  // namespace
}  // namespace corvelle::windows
