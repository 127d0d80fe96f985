// The 我的持仓穿透 window on real widgets offscreen: amounts typed through the keyboard, the table they
// give, what reaches 配置.ini (a real file in a temporary folder) and the clipboard, bad amounts, a
// failed save, and the way in through the results list's context menu after a real run.
#include "windows/widgets/lookthrough_window.h"

#include "app/widgets/theme.h"
#include "shell/settings_file.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/table_widget_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "windows/widgets/lookthrough_chart.h"
#include "windows/widgets/results_controller.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundOutcome;
using testing::gbk;
using testing::readFileBytes;
using testing::writeFileBytes;
using namespace std::chrono_literals;

// Wraps QString::fromUtf8 so the Chinese literals written in this file compare equal with the
// texts the widgets show.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// GBK bytes as they should stand in 配置.ini, written in UTF-8 here.
std::string fileText(const char* utf8)
{
    // The tests compare raw bytes of 配置.ini, so the line endings written inside each literal are
    // part of what is expected, not just the GBK encoding.
    return gbk(utf8);
}

using testing::tableTexts;

// Builds one row of a run's table: a stock code, its name in GBK, and the funds holding it, each
// with the percentage that fund reports for that stock. The remaining fields keep the
// initializer's fixed values; a test that needs an industry sets it afterwards through inIndustry.
collect::HoldingRecord stock(const char* code, const char* utf8Name, std::vector<collect::FundShare> sources)
{
    collect::HoldingRecord record{code, gbk(utf8Name), 0.0F, 1, "", 0.0F};
    record.sources = std::move(sources);
    return record;
}

// The hand-computed table of the core's test: 000001, 000002 and 000003 yielded holdings, 519999 none.
results::AnalysisSession::RunResult threeFundRun()
{
    // Expected results in the tests follow from this data. 600036 appears twice under 000001 (1.5
    // and 0.75), so the tables show 2.25 % of that fund but one holding fund. 519999 has
    // NoHoldingsTable, so it gets no amount row. 000003 has an empty as-of date, which shows as
    // 不详.
    return {{stock("600519", "贵州茅台", {{"000001", 9.87F}, {"000002", 5.5F}, {"000003", 3.25F}}),
             stock("300750", "宁德时代", {{"000001", 4.25F}}),
             stock("00700", "腾讯控股", {{"000002", 7.01F}}),
             stock("600036", "招商银行", {{"000001", 1.5F}, {"000001", 0.75F}}),
             stock("AAPL", "苹果", {{"000003", 0.5F}})},
            {{"000001", gbk("甲基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
             {"519999", gbk("债券"), "", FundOutcome::NoHoldingsTable, {}},
             {"000002", gbk("乙基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
             {"000003", gbk("丙基金"), "", FundOutcome::HoldingsRead, {}}}};
}

// Takes the record by value and returns the changed copy, so it can wrap a stock(...) call inline.
// Records not passed through here have no industry and land in 未分类.
collect::HoldingRecord inIndustry(collect::HoldingRecord record, const char* utf8Industry)
{
    record.industry = gbk(utf8Industry);
    return record;
}

// The core's hand-computed three funds by industry, for ¥10,000.00, ¥3,333.33 and ¥1,234.56.
results::AnalysisSession::RunResult threeFundIndustryRun()
{
    // 00700 and AAPL get no industry, which is why the industry table groups them under 未分类.
    return {{inIndustry(stock("600519", "贵州茅台", {{"000001", 9.87F}, {"000002", 5.53F}}), "白酒Ⅱ"),
             inIndustry(stock("000858", "五粮液", {{"000001", 4.44F}, {"000003", 3.31F}}), "白酒Ⅱ"),
             inIndustry(stock("300750", "宁德时代", {{"000002", 7.77F}}), "电池"),
             stock("00700", "腾讯控股", {{"000003", 6.66F}}), stock("AAPL", "苹果", {{"000001", 1.11F}})},
            {{"000001", gbk("甲基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
             {"000002", gbk("乙基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
             {"000003", gbk("丙基金"), "2026-09-30", FundOutcome::HoldingsRead, {}}}};
}

// Each test opens windows over a temporary folder. The services read this fixture's members at
// every call, so a test can change m_path, m_theme or m_imagePath between actions. The window then
// sees the new value the next time it asks.
class LookThroughWindowTest : public ::testing::Test {
protected:
    // The window is shown before it is returned because focus, visibility and layout assertions
    // need realised widgets.
    std::unique_ptr<LookThroughWindow> open(results::AnalysisSession::RunResult run = threeFundRun())
    {
        // The services are given in this order: settings path, theme number, clipboard, a message
        // sink that records only the text (its second argument is dropped), and the chart-file
        // question, which counts calls and answers m_imagePath. The lambdas capture this, so the
        // window must not outlive the fixture.
        WindowServices services{
            [this] { return m_path; }, [this] { return m_theme; }, QGuiApplication::clipboard(),
            [this](const std::string& text, const std::string&) { m_messages.push_back(text); },
            [this](QWidget*) {
                ++m_imageQuestions;
                return m_imagePath;
            }};
        auto window = std::make_unique<LookThroughWindow>(std::move(run), services);
        window->show();
        return window;
    }

    // Amount fields are found by the object name 输入框_金额_ followed by the fund code. A fund without
    // an amount row, such as 519999, gives null.
    static QLineEdit* field(const LookThroughWindow& window, const char* code)
    {
        return window.findChild<QLineEdit*>(q("输入框_金额_") + q(code));
    }
    // Returns null when no child has that name, which is why tests assert on the pointer first
    // wherever the widget might be missing.
    template <typename Widget> static Widget* child(const LookThroughWindow& window, const char* objectName)
    {
        return window.findChild<Widget*>(q(objectName));
    }
    static QString hint(const LookThroughWindow& window)
    {
        return child<QLabel>(window, "标签_金额提示")->text();
    }

    // Replaces a field's text as a user does: select all, then type (nothing types an empty field).
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        // Ctrl+A selects the whole old text, so the keys that follow replace it instead of
        // appending to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // m_file and m_path below are initialised from m_folder, which relies on m_folder being
    // declared first.
    testing::TempDir m_folder;
    std::filesystem::path m_file = m_folder.file("配置.ini");  // for the test's own reads and writes
    std::string m_path = m_folder.utf8("配置.ini");            // the same file, as the program names it
    // The theme number the window is handed. It is 1 unless a test changes it before calling open.
    std::int32_t m_theme = 1;
    std::vector<std::string> m_messages;  // what the message box was asked to show
    std::string m_imagePath;              // what the question for the chart's file answers
    // Lets a test tell that a click on 保存图片 actually reached the question for a file name.
    int m_imageQuestions = 0;
};

TEST_F(LookThroughWindowTest, EmptyServicesReachNeitherTheWorkingDirectoryNorTheClipboard)
{
    // The working directory holds a 配置.ini with an amount: a window handed no settings path neither reads
    // it nor writes it, and one handed no clipboard copies nowhere.
    const std::string before = fileText("[持有金额]\r\n000001=50000\r\n");
    writeFileBytes(m_file, before);
    // Moves the working directory into the folder for this scope. A window that fell back on a
    // relative 配置.ini would then find the 50000 in it, so the field showing 0 proves the file was
    // not read.
    const testing::WorkingDirectory inFolder(m_folder.path());
    QApplication::clipboard()->setText(q("用户自己的剪贴板"));
    {
        // Default WindowServices carry no settings path and no clipboard. The inner scope destroys
        // the window before the file and clipboard are checked, so anything written during
        // teardown would be caught too.
        LookThroughWindow window(threeFundRun(), WindowServices{});
        window.show();
        EXPECT_EQ(field(window, "000001")->text(), q("0"));
        QLineEdit* first = field(window, "000001");
        first->setFocus();
        QTest::keyClicks(first, q("777"));
        // Enter is where a save happens when a path is given; here the file bytes must still equal
        // before.
        QTest::keyClick(first, Qt::Key_Return);
        QPushButton* copy = child<QPushButton>(window, "按钮_复制表格");
        ASSERT_TRUE(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        window.close();
    }
    EXPECT_EQ(readFileBytes(m_file), before);
    EXPECT_EQ(QApplication::clipboard()->text(), q("用户自己的剪贴板"));
}

TEST_F(LookThroughWindowTest, TypedAmountsWeighTheTableAndAreSavedKeepingTheRestOfTheFile)
{
    // Comments, other sections and a line ending unlike the others must all survive.
    const std::string before =
        fileText("; 我的设置\r\n[设置]\r\n颜色=2\r\n\r\n[网络]\n基金网址=http://127.0.0.1:9000/\r\n");
    writeFileBytes(m_file, before);
    auto window = open();
    EXPECT_EQ(window->windowTitle(), q("我的持仓穿透"));
    EXPECT_FALSE(window->isModal());

    const auto* funds = child<QTableWidget>(*window, "表格_持有金额");
    ASSERT_NE(funds, nullptr);
    ASSERT_EQ(funds->rowCount(), 3) << "519999 yielded no holdings";
    EXPECT_EQ(funds->item(0, 0)->text(), q("000001"));
    EXPECT_EQ(funds->item(0, 1)->text(), q("甲基金"));
    EXPECT_EQ(funds->item(2, 2)->text(), q("不详")) << "000003's page had no as-of date";
    for (const char* code : {"000001", "000002", "000003"})
        EXPECT_EQ(field(*window, code)->text(), q("0")) << code << " has no saved amount";
    const auto* table = child<QTableWidget>(*window, "表格_持仓穿透");
    // With every amount at 0 the look-through table is empty and there is nothing to copy.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(*window, "按钮_复制表格")->isEnabled());

    // The first field has the keyboard; Enter saves and moves on to the next fund.
    QLineEdit* first = field(*window, "000001");
    // At opening, the keyboard is on the first amount field without the test setting focus.
    ASSERT_EQ(window->focusWidget(), first);
    QTest::keyClicks(first, q("50000"));
    QTest::keyClick(first, Qt::Key_Return);
    // The new section is appended after the untouched old bytes, using \r\n line endings.
    EXPECT_EQ(readFileBytes(m_file), before + fileText("[持有金额]\r\n000001=50000\r\n"));
    QLineEdit* second = field(*window, "000002");
    ASSERT_EQ(window->focusWidget(), second);
    // Full-width, as a Chinese input method commits it.
    QInputMethodEvent committed;
    committed.setCommitString(q("１２３４５．６７"));
    QApplication::sendEvent(second, &committed);
    QTest::keyClick(second, Qt::Key_Return);
    // The full-width digits and point committed by the input method are converted to ASCII, both
    // in the field and in what is saved.
    EXPECT_EQ(second->text(), q("12345.67")) << "a finished amount shows as it is saved";
    EXPECT_FALSE(second->property("invalid").toBool());

    // Worked row: 600519 = 50000×9.87% + 12345.67×5.5% = 4935 + 679.01 = 5614.01, which is 9.00%
    // of 62345.67. Rows run by amount, largest first. 000003 is still 0, so AAPL, held only by
    // 000003, is absent, and 600519 counts two funds.
    EXPECT_EQ(tableTexts(table),
              (std::vector<std::vector<QString>>{
                  {q("600519"), q("贵州茅台"), q("5614.01"), q("9.00%"), q("2"), q("—"), q("—")},
                  {q("300750"), q("宁德时代"), q("2125.00"), q("3.41%"), q("1"), q("—"), q("—")},
                  {q("600036"), q("招商银行"), q("1125.00"), q("1.80%"), q("1"), q("—"), q("—")},
                  {q("00700"), q("腾讯控股"), q("865.43"), q("1.39%"), q("1"), q("—"), q("—")},
              }));
    EXPECT_EQ(child<QLabel>(*window, "标签_持有合计")->text(), q("持有金额合计 62345.67 元"));
    // Coverage is the sum of the four rows: 5614.01 + 2125 + 1125 + 865.43 = 9729.44, which is
    // 15.61% of 62345.67.
    EXPECT_EQ(child<QLabel>(*window, "标签_前十大覆盖")->text(),
              q("前十大持仓覆盖 9729.44 元，占总额 15.61%"));
    EXPECT_EQ(readFileBytes(m_file), before + fileText("[持有金额]\r\n000001=50000\r\n000002=12345.67\r\n"))
        << "000003 was never touched, so it is not written";
    EXPECT_FALSE(child<QLabel>(*window, "标签_保存失败")->isVisible());

    QApplication::clipboard()->clear();
    QPushButton* copy = child<QPushButton>(*window, "按钮_复制表格");
    ASSERT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    // The copy is the header row followed by one line per table row, fields separated by tabs and
    // each line ending in \n.
    EXPECT_EQ(QApplication::clipboard()->text(),
              q("股票代码\t股票名称\t我的金额（元）\t占总额\t持有基金数\t今日涨跌\t今日变动（元）\n"
                "600519\t贵州茅台\t5614.01\t9.00%\t2\t—\t—\n"
                "300750\t宁德时代\t2125.00\t3.41%\t1\t—\t—\n"
                "600036\t招商银行\t1125.00\t1.80%\t1\t—\t—\n"
                "00700\t腾讯控股\t865.43\t1.39%\t1\t—\t—\n"));

    // The next window over the same funds starts from what was saved.
    window.reset();
    // The first window was destroyed by reset before this one opens, so the amounts here can only
    // come from the file.
    window = open();
    EXPECT_EQ(field(*window, "000001")->text(), q("50000"));
    EXPECT_EQ(field(*window, "000002")->text(), q("12345.67"));
    // Four rows now, because both saved amounts are nonzero from the start.
    EXPECT_EQ(child<QTableWidget>(*window, "表格_持仓穿透")->rowCount(), 4);
}

TEST_F(LookThroughWindowTest, TheTableByStockShowsTodaysChangeAndWhatItDidToTheMoney)
{
    // The core's hand-computed day: 贵州茅台 −1.23 %, 宁德时代 +2.50 %, 腾讯控股 −0.40 %, 招商银行 suspended.
    writeFileBytes(m_file, fileText("[持有金额]\r\n000001=50000\r\n000002=12345.67\r\n"));
    results::AnalysisSession::RunResult run = threeFundRun();
    // Indices follow threeFundRun's order: 0 is 600519, 1 is 300750 and 2 is 00700. Index 3,
    // 600036, keeps no change and shows —.
    run.table[0].change = -1.23;
    run.table[1].change = 2.50;
    run.table[2].change = -0.40;
    auto window = open(std::move(run));
    const auto* table = child<QTableWidget>(*window, "表格_持仓穿透");
    EXPECT_EQ(table->horizontalHeaderItem(5)->text(), q("今日涨跌"));
    EXPECT_EQ(table->horizontalHeaderItem(6)->text(), q("今日变动（元）"));
    // The money change is my amount times the day's change: 5614.01×−1.23% = −69.05, 2125.00×2.50%
    // = 53.125, shown as +53.13, and 865.43×−0.40% = −3.46. Positive values carry a + sign.
    EXPECT_EQ(tableTexts(table),
              (std::vector<std::vector<QString>>{
                  {q("600519"), q("贵州茅台"), q("5614.01"), q("9.00%"), q("2"), q("-1.23%"), q("-69.05")},
                  {q("300750"), q("宁德时代"), q("2125.00"), q("3.41%"), q("1"), q("+2.50%"), q("+53.13")},
                  {q("600036"), q("招商银行"), q("1125.00"), q("1.80%"), q("1"), q("—"), q("—")},
                  {q("00700"), q("腾讯控股"), q("865.43"), q("1.39%"), q("1"), q("-0.40%"), q("-3.46")},
              }));
}

TEST_F(LookThroughWindowTest, TheTabByIndustryFollowsTheAmountsAndIsCopiedWhenShown)
{
    auto window = open(threeFundIndustryRun());
    auto* tabs = child<QTabWidget>(*window, "页签_穿透");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), q("按股票"));
    EXPECT_EQ(tabs->tabText(1), q("按行业"));
    const auto* stocks = child<QTableWidget>(*window, "表格_持仓穿透");
    const auto* industries = child<QTableWidget>(*window, "表格_行业穿透");
    ASSERT_NE(industries, nullptr);
    EXPECT_EQ(tabs->currentWidget(), stocks) << "the table by stock comes first";
    EXPECT_EQ(industries->rowCount(), 0);
    EXPECT_FALSE(child<QLabel>(*window, "标签_集中度")->isVisible()) << "nothing is covered yet";

    // No Enter is pressed: the tables follow the typing alone.
    type(field(*window, "000001"), q("10000"));
    type(field(*window, "000002"), q("3333.33"));
    // Worked: 白酒Ⅱ = 10000×9.87% + 3333.33×5.53% + 10000×4.44% = 987 + 184.33 + 444 = 1615.33,
    // which is 12.11% of 13333.33. 电池 = 3333.33×7.77% = 259.00. AAPL's 10000×1.11% = 111 goes to
    // 未分类.
    EXPECT_EQ(tableTexts(industries), (std::vector<std::vector<QString>>{
                                          {q("白酒Ⅱ"), q("1615.33"), q("12.11%"), q("2")},
                                          {q("电池"), q("259.00"), q("1.94%"), q("1")},
                                          {q("未分类"), q("111.00"), q("0.83%"), q("1")},
                                      }))
        << "filled as amounts are typed, also while its tab is hidden; 000003 holds nothing yet";
    type(field(*window, "000003"), q("1234.56"));
    // 1234.56 for 000003 adds 3.31% of it (40.86) to 白酒Ⅱ through 000858, and 6.66% (82.22) to 未分类
    // through 00700, giving 未分类 two stocks. The total becomes 14567.89.
    EXPECT_EQ(tableTexts(industries), (std::vector<std::vector<QString>>{
                                          {q("白酒Ⅱ"), q("1656.20"), q("11.37%"), q("2")},
                                          {q("电池"), q("259.00"), q("1.78%"), q("1")},
                                          {q("未分类"), q("193.22"), q("1.33%"), q("2")},
                                      }));
    EXPECT_EQ(child<QLabel>(*window, "标签_前十大覆盖")->text(),
              q("前十大持仓覆盖 2108.42 元，占总额 14.47%"))
        << "the industry rows add up to it";
    const auto* concentration = child<QLabel>(*window, "标签_集中度");
    EXPECT_TRUE(concentration->isVisible());
    // These shares are of the covered part, not of the total: 贵州茅台 1171.33 / 2108.42 = 55.55% and
    // 白酒Ⅱ 1656.20 / 2108.42 = 78.55%. The equivalent count is 1 / 0.3809 ≈ 2.6.
    EXPECT_EQ(concentration->text(),
              q("按前十大持仓覆盖部分计算：最大个股 贵州茅台 占 55.55%，最大行业 白酒Ⅱ "
                "占 78.55%；赫芬达尔指数 0.3809，相当于 2.6 只等权股票"));

    // 复制表格 copies the table of the tab shown.
    QPushButton* copy = child<QPushButton>(*window, "按钮_复制表格");
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(q("股票代码\t股票名称\t")));
    // A click at the centre of the second tab's rectangle switches tabs, as a user's click would.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentWidget(), industries);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), q("行业\t我的金额（元）\t占总额\t股票数\n"
                                                   "白酒Ⅱ\t1656.20\t11.37%\t2\n"
                                                   "电池\t259.00\t1.78%\t1\n"
                                                   "未分类\t193.22\t1.33%\t2\n"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(q("股票代码\t股票名称\t")));

    // From an amount field, Ctrl+Tab turns to the other table with the keyboard on the tabs, from where
    // Tab reaches the table and then 复制表格.
    window->activateWindow();
    // Focus assertions need the window active, and activation may not complete at once offscreen,
    // so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* amount = field(*window, "000003");
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(tabs->currentWidget(), industries);
    EXPECT_TRUE(tabs->tabBar()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), industries);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), copy);
    // Ctrl+Shift+Backtab turns back to the stock tab from wherever the keyboard is in the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentWidget(), stocks);
}

TEST_F(LookThroughWindowTest, TabWalksTheButtonsInTheOrderTheyStand)
{
    auto window = open(threeFundIndustryRun());
    type(field(*window, "000001"), q("10000"));  // something to copy and to draw
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<QPushButton*> buttons;
    for (const char* name : {"按钮_复制表格", "按钮_保存图片", "按钮_关闭"}) {
        buttons.push_back(child<QPushButton>(*window, name));
        ASSERT_NE(buttons.back(), nullptr) << name;
        ASSERT_TRUE(buttons.back()->isEnabled()) << name;
    }
    // The on-screen order is checked first, so the Tab walk below is compared against the layout
    // and not just against the list's order.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        ASSERT_GT(buttons[i]->mapTo(window.get(), QPoint()).x(),
                  buttons[i - 1]->mapTo(window.get(), QPoint()).x())
            << "left to right: " << i;
    // Focus is given with TabFocusReason, as if reached by Tab, before the walk starts.
    buttons.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), buttons[i]) << "Tab from " << i - 1;
    }
    // Shift+Tab must retrace the same buttons in reverse.
    for (std::size_t i = buttons.size() - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), buttons[i - 1]) << "Shift+Tab from " << i;
    }
}

TEST_F(LookThroughWindowTest, TheChartFollowsAmountsThemeAndSizeAndIsSavedAsPng)
{
    auto window = open(threeFundIndustryRun());
    auto* chart = child<LookThroughChart>(*window, "图表_持仓穿透");
    ASSERT_NE(chart, nullptr);
    QPushButton* save = child<QPushButton>(*window, "按钮_保存图片");
    // With every amount at 0 the chart has no stock bars, and saving a picture is disabled.
    EXPECT_TRUE(chart->bars().stocks.empty());
    EXPECT_FALSE(save->isEnabled());

    // Typed amounts reach the chart at once.
    type(field(*window, "000001"), q("10000"));
    ASSERT_EQ(chart->bars(), chartBars(window->lookThrough()));
    // 000001 alone holds 600519, 000858 and AAPL, hence three stock bars.
    ASSERT_EQ(chart->bars().stocks.size(), 3U);
    type(field(*window, "000002"), q("3333.33"));
    type(field(*window, "000003"), q("1234.56"));
    EXPECT_EQ(chart->bars(), chartBars(window->lookThrough()));
    EXPECT_EQ(chart->bars().stocks.front().label, gbk("贵州茅台"));
    EXPECT_EQ(chart->bars().industries.back().label, gbk("未分类"));
    EXPECT_TRUE(save->isEnabled());

    // The theme repaints it; an enlarged window shares the room between the chart and the tables, down to
    // its bottom, instead of leaving most of it empty.
    window->applyTheme(3);
    // applyTheme(3) switches the chart to theme 3's colours without reopening the window.
    EXPECT_EQ(chart->colours().bar, chartColours(3).bar);
    const auto* stocks = child<QTableWidget>(*window, "表格_持仓穿透");
    const QSize tableSize = stocks->size();
    const int chartWidth = chart->width();
    EXPECT_GE(child<QWidget>(*window, "滚动区_图表")->width(), chart->minimumSizeHint().width())
        << "the chart is never cut off at the right";
    const QSize windowSize = window->size();
    // Wide enough that the chart, which takes the width first, reaches the tables' width.
    window->resize(window->width() + 900, window->height() + 200);
    QApplication::processEvents();
    const QSize grown = window->size() - windowSize;  // a small screen may give less than asked
    ASSERT_GT(grown.width(), 0);
    ASSERT_GT(grown.height(), 0);
    EXPECT_GT(chart->width(), chartWidth);
    // The chart takes the growth until it is as wide as the tables; a screen that gave less (wine's
    // 1280 px) leaves the tables as they were.
    if (grown.width() > tableSize.width() - chartWidth + 4) {
        EXPECT_GT(stocks->width(), tableSize.width());
    }
    // Chart growth plus table growth must account for the window's growth within 2 px, so no added
    // width is left unused.
    EXPECT_NEAR(chart->width() - chartWidth + stocks->width() - tableSize.width(), grown.width(), 2);
    // The tables must take at least 90% of the added height.
    EXPECT_GE(stocks->height() - tableSize.height(), grown.height() * 9 / 10);
    const QPushButton* closeButton = child<QPushButton>(*window, "按钮_关闭");
    // The bottom edge of 关闭 stays within 40 px of the window's bottom after the resize.
    EXPECT_LT(window->height() - closeButton->mapTo(window.get(), QPoint(0, closeButton->height())).y(), 40)
        << "the buttons stay at the bottom";

    // 保存图片 writes a PNG of the chart where the question says; cancelling writes nothing.
    m_imagePath = m_folder.file("chart.png").string();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(m_imageQuestions, 1);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(m_imagePath), "PNG"));
    // The image is the chart's current size, not a fixed size.
    EXPECT_EQ(saved.size(), chart->size());
    const DrawnBar first = chart->layoutBars().front();
    // The centre pixel of the first laid-out bar has theme 3's bar colour, so the saved picture is
    // drawn in the theme in force.
    EXPECT_EQ(saved.pixelColor(first.bar.center()), chartColours(3).bar);
    EXPECT_TRUE(m_messages.empty());

    // An empty answer counts as cancelled: saveChartImage returns false and shows no message.
    m_imagePath.clear();
    EXPECT_FALSE(window->saveChartImage()) << "cancelled";
    EXPECT_TRUE(m_messages.empty());

    // A file that cannot be written is said so, never silently dropped.
    m_imagePath = m_folder.file("no such folder").string() + "/chart.png";
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages.front(), gbk("图片未能保存"));
    EXPECT_FALSE(std::filesystem::exists(m_imagePath));

#ifndef _WIN32
    // A file made read-only is refused, as the system refuses to write it, and is left as it was. (Windows
    // refuses it in its own rename, which wine running as root lets through: checked on Linux only.)
    const std::filesystem::path readOnly = m_folder.file("kept.png");
    writeFileBytes(readOnly, "kept");
    namespace fs = std::filesystem;
    // Read-only for everyone, including the owner.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_imagePath = readOnly.string();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(m_messages.size(), 2U);
    EXPECT_EQ(m_messages.back(), gbk("图片未能保存"));
    // The owner's write bit is restored before the content check. Reading "kept" shows the refused
    // save did not replace the file.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readFileBytes(readOnly), "kept");
#endif
}

TEST_F(LookThroughWindowTest, OnAScreen1024PixelsWideTheTablesScrollSidewaysAndTheChartStaysWhole)
{
    auto window = open(threeFundIndustryRun());
    type(field(*window, "000001"), q("10000"));
    auto* stocks = child<QTableWidget>(*window, "表格_持仓穿透");
    const auto* chart = child<LookThroughChart>(*window, "图表_持仓穿透");
    const auto* chartArea = child<QWidget>(*window, "滚动区_图表");
    ASSERT_GT(stocks->rowCount(), 0);
    // A stretched column gives way down to the header's smallest section, which Qt takes from the font's
    // widest glyph: about 20 px with the desktop's fonts, far more with the offscreen plugin's.
    stocks->horizontalHeader()->setMinimumSectionSize(20);
    // The window's minimum width plus the usual frame must fit a 1024-pixel screen.
    EXPECT_LE(window->minimumWidth() + shell::kUsualWindowFrame.width(), 1024);

    // Given the width it asks for, every column shows without scrolling. (Wine's screen, 1280 px, may give
    // less.)
    window->resize(window->sizeHint());
    QApplication::processEvents();
    if (window->width() >= window->sizeHint().width()) {
        EXPECT_EQ(stocks->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_GE(chartArea->width(), chart->minimumSizeHint().width());

    // Narrower, down to its narrowest, the tables give up the width: the stock names keep theirs, the
    // tables scroll to their last column, and the chart keeps all of its own.
    for (int width = window->width(); width >= window->minimumWidth(); width -= 4) {
        window->resize(width, window->height());
        QApplication::processEvents();
        for (int row = 0; row < stocks->rowCount(); ++row) {
            const QString name = stocks->item(row, 1)->text();
            // Each stock name must be strictly narrower than column 1, so no name is elided at any
            // width.
            ASSERT_LT(stocks->fontMetrics().horizontalAdvance(name), stocks->columnWidth(1))
                << "at " << width << " px the name is squeezed: " << name.toStdString();
        }
        ASSERT_GE(chartArea->width(), chart->minimumSizeHint().width()) << "the chart is cut at " << width;
        // The chart area's right edge stays inside the window, so it is not pushed out of view.
        ASSERT_LE(chartArea->mapTo(window.get(), QPoint(chartArea->width(), 0)).x(), window->width());
    }
    // At the narrowest width the stock table has to scroll sideways.
    ASSERT_GT(stocks->horizontalScrollBar()->maximum(), 0);
    stocks->horizontalScrollBar()->setValue(stocks->horizontalScrollBar()->maximum());
    const int last = stocks->columnCount() - 1;
    EXPECT_LE(stocks->columnViewportPosition(last) + stocks->columnWidth(last), stocks->viewport()->width())
        << "scrolled to the end, the last column shows whole";
}

TEST_F(LookThroughWindowTest, BadAmountsMarkTheFieldAndAreNeitherUsedNorSaved)
{
    writeFileBytes(m_file, fileText("[持有金额]\r\n000001=50000\r\n000002=100\r\n"));
    const std::string saved = readFileBytes(m_file);
    auto window = open();
    QLineEdit* amount = field(*window, "000002");
    const QLabel* total = child<QLabel>(*window, "标签_持有合计");
    // 50000 + 100: both saved amounts count at opening.
    ASSERT_EQ(total->text(), q("持有金额合计 50100.00 元"));

    // Each case holds the typed text and the reason expected in both the hint and the field's tool
    // tip.
    struct Case {
        const char* typed;
        const char* reason;
    };
    // Each case breaks one rule. The empty case goes through type's Backspace path. 1000000000001
    // is one more than the limit named in the reason.
    const Case cases[] = {
        {"12a", "金额只能由数字和小数点组成"},
        {"-5", "金额不能为负数"},
        {"1e5", "请直接写出数字，不要用科学计数法（如 1e5）"},
        {"12.345", "金额最多两位小数（精确到分）"},
        {"1,000", "金额中不要加逗号或空格"},
        {"1.2.3", "金额只能有一个小数点"},
        {"1000000000001", "金额不能超过 1000000000000 元（一万亿元）"},
        {"", "请输入金额，不持有请填 0"},
    };
    for (const Case& c : cases) {
        type(amount, q(c.typed));
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_TRUE(amount->property("invalid").toBool()) << c.typed;
        EXPECT_EQ(amount->text(), q(c.typed)) << "the typed text stays for the user to correct";
        // The hint names the fund as code and name, then gives the reason and says the fund is
        // left out until corrected.
        EXPECT_EQ(hint(*window), q("000002 乙基金：") + q(c.reason) + q("；改正前此基金不计入")) << c.typed;
        EXPECT_EQ(amount->toolTip(), q(c.reason)) << c.typed;
        // Only 000002's 100 is dropped; 000001's 50000 still counts.
        EXPECT_EQ(total->text(), q("持有金额合计 50000.00 元")) << c.typed << ": the fund is left out";
        EXPECT_EQ(readFileBytes(m_file), saved) << c.typed << ": nothing is saved";
    }
    EXPECT_NE(amount->palette().color(QPalette::Base), window->palette().color(QPalette::Base))
        << "the mark shows against the theme's fields";

    // A valid amount clears the mark, the hint and the total at once, without Enter.
    type(amount, q("250.5"));
    EXPECT_FALSE(amount->property("invalid").toBool());
    EXPECT_EQ(amount->palette().color(QPalette::Base), window->palette().color(QPalette::Base));
    EXPECT_EQ(hint(*window), shell::toQString(amountsHelpHint()));
    EXPECT_EQ(total->text(), q("持有金额合计 50250.50 元"));
    QTest::keyClick(amount, Qt::Key_Return);
    // Enter saves the value, written as 250.50 with two decimals.
    EXPECT_EQ(readFileBytes(m_file), fileText("[持有金额]\r\n000001=50000\r\n000002=250.50\r\n"));
}

TEST_F(LookThroughWindowTest, AFundWhosePercentagesExceedAWholeIsLeftOutWithItsReason)
{
    writeFileBytes(m_file, fileText("[持有金额]\r\n000001=1000\r\n000003=500\r\n"));
    results::AnalysisSession::RunResult run = threeFundRun();
    // 000003 now holds 3.25 % + 0.5 % + 99 %.
    run.table.push_back(stock("TSLA", "特斯拉", {{"000003", 99.0F}}));
    auto window = open(std::move(run));
    // The reason is shown at opening, before anything is typed.
    EXPECT_EQ(hint(*window), q("000003 丙基金：前十大持仓比例合计超过 100%，此基金不计入"));
    // 000003's 500 is left out, so only 000001's 1000 counts.
    EXPECT_EQ(child<QLabel>(*window, "标签_持有合计")->text(), q("持有金额合计 1000.00 元"));
    for (const std::vector<QString>& row : tableTexts(child<QTableWidget>(*window, "表格_持仓穿透")))
        EXPECT_NE(row.at(0), q("TSLA")) << "the left-out fund reaches no stock";
    // An amount being typed wrong is told first; the left-out fund's reason comes back once it is right.
    QLineEdit* amount = field(*window, "000001");
    type(amount, q("12a"));
    // An error in typing takes the hint over from the left-out fund's reason.
    EXPECT_EQ(hint(*window), q("000001 甲基金：金额只能由数字和小数点组成；改正前此基金不计入"));
    type(amount, q("12"));
    EXPECT_EQ(hint(*window), q("000003 丙基金：前十大持仓比例合计超过 100%，此基金不计入"));
}

TEST_F(LookThroughWindowTest, ASavedValueThatIsNoAmountShowsAsZeroAndStaysInTheFileUntilChanged)
{
    // Bare \n line endings and a comment line in the section. 1e5 is refused, as the bad-amounts
    // cases show.
    const std::string before = fileText("[持有金额]\n000001=1e5\n000002=3000\n; 手写\n");
    writeFileBytes(m_file, before);
    {
        auto window = open();
        EXPECT_EQ(field(*window, "000001")->text(), q("0"));
        // The field shows 0 but is not marked invalid, since the bad value came from the file.
        EXPECT_FALSE(field(*window, "000001")->property("invalid").toBool())
            << "the user typed nothing wrong";
        EXPECT_EQ(field(*window, "000002")->text(), q("3000"));
        EXPECT_EQ(hint(*window), q("配置.ini 中基金 000001 的持有金额无效，已按 0 显示；改动后会重新保存"));
        // 000001 counts as 0, so the total is 000002's 3000 alone.
        EXPECT_EQ(child<QLabel>(*window, "标签_持有合计")->text(), q("持有金额合计 3000.00 元"));
        window->close();
    }
    EXPECT_EQ(readFileBytes(m_file), before) << "opening and closing writes nothing";

    auto window = open();
    // Typing alone saves once the typing pauses, without Enter.
    type(field(*window, "000001"), q("70"));
    EXPECT_EQ(hint(*window), shell::toQString(amountsHelpHint()));
    // Polls until the file's bytes change, up to the bound given. The save comes from a pause in
    // typing, since no Enter is pressed.
    EXPECT_TRUE(testing::waitUntil([&] { return readFileBytes(m_file) != before; }, 5000));
    // Only 000001's value is rewritten. The \n endings and the hand-written comment are kept.
    EXPECT_EQ(readFileBytes(m_file), fileText("[持有金额]\n000001=70\n000002=3000\n; 手写\n"));
}

TEST_F(LookThroughWindowTest, AFailedSaveIsShownInTheWindowAndAgainAtClosing)
{
    // Both the test's path and the program's path move into a subfolder that is never created, so
    // each save fails.
    m_file = m_folder.file("missing") / m_file.filename();
    m_path = m_folder.utf8("missing/配置.ini");
    // Binds a reference to the sink's record so later checks see messages added while the window
    // closes.
    const std::vector<std::string>& messages = m_messages;
    auto window = open();
    const QLabel* failure = child<QLabel>(*window, "标签_保存失败");
    EXPECT_FALSE(failure->isVisible());

    QLineEdit* amount = field(*window, "000001");
    type(amount, q("100"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith(q("持有金额未能保存到 配置.ini：")))
        << failure->text().toStdString();
    // Text beyond the fixed prefix shows the system's reason was appended.
    EXPECT_GT(failure->text().size(), q("持有金额未能保存到 配置.ini：").size())
        << "with the system's reason";
    EXPECT_EQ(child<QLabel>(*window, "标签_持有合计")->text(), q("持有金额合计 100.00 元"))
        << "the amount is still used";
    EXPECT_TRUE(messages.empty()) << "the window shows it; no box while the user types";

    window->close();
    ASSERT_EQ(messages.size(), 1U) << "closing with unsaved amounts says so";
    // Closing reports the failure once through the message sink, with the same text as the label.
    EXPECT_EQ(shell::toQString(messages.front()), failure->text());
    window.reset();

    // Once the folder exists the next save succeeds and the failure goes.
    std::filesystem::create_directory(m_folder.file("missing"));
    window = open();
    type(field(*window, "000002"), q("5"));
    QTest::keyClick(field(*window, "000002"), Qt::Key_Return);
    EXPECT_FALSE(child<QLabel>(*window, "标签_保存失败")->isVisible());
    // The file holds only 000002. The earlier window's 100 for 000001 was never written, because
    // its save failed.
    EXPECT_EQ(readFileBytes(m_file), fileText("[持有金额]\r\n000002=5\r\n"));
}

TEST_F(LookThroughWindowTest, PaintedInTheThemeInForce)
{
    for (std::int32_t theme : {1, 2, 3}) {
        m_theme = theme;
        auto window = open();
        const shell::ThemeColours colours = shell::themeColours(theme);
        const QLineEdit* amount = field(*window, "000001");
        // Theme colours are stored as BGR values and go through colourFromBgr before comparing
        // with Qt colours.
        EXPECT_EQ(window->palette().color(QPalette::Window), shell::colourFromBgr(colours.windowBackground));
        EXPECT_EQ(child<QLabel>(*window, "标签_持有合计")->palette().color(QPalette::WindowText),
                  shell::colourFromBgr(colours.captionText));
        EXPECT_EQ(amount->palette().color(QPalette::Base), shell::colourFromBgr(colours.fieldBackground));
        EXPECT_EQ(amount->palette().color(QPalette::Text), shell::colourFromBgr(colours.fieldText));
        EXPECT_EQ(child<QPushButton>(*window, "按钮_复制表格")
                      ->palette()
                      .color(QPalette::Active, QPalette::ButtonText),
                  shell::colourFromBgr(colours.buttonText));
        // Amount fields use the family of the shared layout font at size 16.
        EXPECT_EQ(amount->font().family(), shell::layoutFont(16).family());
    }
}

using testing::testLimits;

// The way in: a real run on the real main window, a right-click on the list, the menu's entry.
class LookThroughFromTheMenuTest : public ::testing::Test {
protected:
    // The theme starts at number 1. connectThemeLabel makes a click on the main window's theme
    // label pass the new number to view.applyTheme, which also repaints any open look-through
    // window.
    LookThroughFromTheMenuTest()
    {
        theme.counter.set(3, 1);
        theme.number = 1;
        app::connectThemeLabel(window, theme, [this](std::int32_t number) { view.applyTheme(number); });
        window.show();
    }
    ~LookThroughFromTheMenuTest() override
    {
        // Closes top-level children, such as look-through windows, before the main window is
        // destroyed. It then lets posted events run.
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->close();
        testing::processPosted();
    }

    testing::FixtureFundSite site;
    testing::TempDir folder;
    const std::filesystem::path file = folder.file("配置.ini");
    std::string path = folder.utf8("配置.ini");
    app::ThemeState theme;
    shell::MainWindow window;
    // Members initialise in declaration order, so view must stay last: it takes window and site,
    // and its getters read path and theme. The trailing () runs the lambda at once, building the
    // services a single time. The getters inside still read path and theme at each call, and the
    // message service is left empty.
    ResultsController view{window, site.addresses(), testLimits(), [this] {
                               ResultsServices services;
                               services.windows = {[this] { return path; },
                                                   [this] { return theme.number; },
                                                   QGuiApplication::clipboard(),
                                                   {}};
                               return services;
                           }()};
};

TEST_F(LookThroughFromTheMenuTest, OpensANonModalThemedWindowThatSavesWhenTheProgramCloses)
{
    QAction* entry = testing::freshResultsMenuEntry(window, "菜单项_持仓穿透");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), q("我的持仓穿透…"));
    EXPECT_FALSE(entry->isEnabled()) << "no run yet";

    // Four codes separated by \r\n. 519999 ends up with no holdings table, as the row count below
    // confirms.
    shell::setControlText(window.codeBox(), "481010\r\n002264\r\nabcdef\r\n519999");
    QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
    // Waits until the run has finished and the results list has one row per table entry.
    ASSERT_TRUE(testing::waitUntil([&] {
        return !view.session().isRunning() &&
               shell::rowCount(window.resultsList()) == static_cast<int>(view.session().tableSize());
    }));
    // Waits for the workers and drains posted events, so no late result changes the menu after
    // this point.
    view.session().waitForWorkers();
    testing::processPosted();

    // The entry is looked up again after the run, so its enabled state reflects the finished run.
    entry = testing::freshResultsMenuEntry(window, "菜单项_持仓穿透");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    testing::processPosted();
    const auto windows = window.findChildren<LookThroughWindow*>(q("窗口_持仓穿透"));
    ASSERT_EQ(windows.size(), 1);
    LookThroughWindow* lookThrough = windows.front();
    EXPECT_TRUE(lookThrough->isVisible());
    EXPECT_TRUE(lookThrough->isWindow());
    EXPECT_EQ(lookThrough->windowModality(), Qt::NonModal);
    EXPECT_TRUE(testing::placedOnScreen(lookThrough));
    EXPECT_EQ(lookThrough->findChild<QTableWidget*>(q("表格_持有金额"))->rowCount(), 3)
        << "481010, 002264 and abcdef; 519999 had no table";

    QLineEdit* amount = lookThrough->findChild<QLineEdit*>(q("输入框_金额_481010"));
    ASSERT_NE(amount, nullptr);
    // Select-all then type, with no Enter, so the table must follow the typing alone.
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, q("10000"));
    // 481010 holds 贵州茅台 5.5%, 宁德时代 4.25% and 腾讯控股 3%.
    EXPECT_EQ(tableTexts(lookThrough->findChild<QTableWidget*>(q("表格_持仓穿透"))),
              (std::vector<std::vector<QString>>{
                  {q("600519"), q("贵州茅台"), q("550.00"), q("5.50%"), q("1"), q("—"), q("—")},
                  {q("300750"), q("宁德时代"), q("425.00"), q("4.25%"), q("1"), q("—"), q("—")},
                  {q("00700"), q("腾讯控股"), q("300.00"), q("3.00%"), q("1"), q("—"), q("—")},
              }));

    // The ★ label repaints it with the main window.
    QTest::mouseClick(window.themeLabel(), Qt::LeftButton);
    // One click moves the theme from 1 to 2, and the open window is repainted in theme 2.
    ASSERT_EQ(theme.number, 2);
    EXPECT_EQ(lookThrough->palette().color(QPalette::Window),
              shell::colourFromBgr(shell::themeColours(2).windowBackground));

    // A second request replaces the window (saving what it held) with one over the latest run.
    testing::freshResultsMenuEntry(window, "菜单项_持仓穿透")->trigger();
    testing::processPosted();
    EXPECT_EQ(window.findChildren<LookThroughWindow*>().size(), 1);
    // Replacing the window saved the 10000 it held for 481010.
    EXPECT_EQ(readFileBytes(file), fileText("[持有金额]\r\n481010=10000\r\n"));

    lookThrough = window.findChildren<LookThroughWindow*>().front();
    QTest::keyClick(lookThrough->findChild<QLineEdit*>(q("输入框_金额_002264")), Qt::Key_A,
                    Qt::ControlModifier);
    QTest::keyClicks(lookThrough->findChild<QLineEdit*>(q("输入框_金额_002264")), q("20"));
    view.shutdown();  // the program ends: the open window saves first
    // Shutting down saved the 20 typed for 002264, appended after the earlier line.
    EXPECT_EQ(readFileBytes(file), fileText("[持有金额]\r\n481010=10000\r\n002264=20\r\n"));
}

}  // namespace
}  // namespace corvelle::windows
