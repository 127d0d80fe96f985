// The main window's layout, found by objectName on the real widgets, and its mouse signals.
#include "shell/widgets/main_window.h"

#include "app/widgets/program.h"
#include "shell/widgets/windowing.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace corvelle::shell {
namespace {

// One expected label: its objectName, its geometry in window pixels, its text, its font's pixel
// size and whether the font is bold.
struct ControlLayout {
    const char* name;
    QRect geometry;
    const char* text;
    int pixelSize;  // 0: the system's default font
    bool bold;
};

// All labels the window must create; 标签_进度 starts with empty text, and 标签_颜色切换 has size 0, so it
// is compared with the application font rather than a set size.
const ControlLayout kLabels[] = {
    {"标签_输入", {14, 16, 144, 32}, "输入基金代码", 19, false},
    {"标签_股票代码", {173, 16, 88, 32}, "股票代码", 19, false},
    {"标签_股票名称", {275, 16, 103, 32}, "股票名称", 19, false},
    {"标签_股票价格", {392, 16, 103, 32}, "价格▼", 19, false},
    {"标签_持仓比例", {504, 16, 110, 32}, "持仓比例▼", 19, false},
    {"标签_重复次数", {624, 16, 110, 32}, "重复次数▼", 19, false},
    {"标签_分析", {24, 546, 128, 40}, "分析", 20, true},
    {"标签_进度", {177, 546, 335, 40}, "", 19, false},
    {"标签_导出", {528, 554, 64, 32}, "导出", 19, false},
    {"标签_颜色切换", {611, 554, 32, 32}, "★", 0, false},
    {"标签_关于", {654, 549, 80, 40}, "关于", 19, false},
    {"标签_导入持仓", {24, 592, 128, 28}, "导入持仓…", 16, false},
    {"标签_另存为", {24, 86, 70, 22}, "另存为…", 14, false},
    {"标签_删除", {98, 86, 54, 22}, "删除", 14, false},
};

// Whether the font the label really gets can draw every character of text (no empty boxes).
void expectDrawable(const QFont& font, const QString& text, const char* name)
{
    // Each code point from toUcs4 is checked separately, so a character outside the BMP is tested
    // as one glyph and not as two surrogates; a failure prints the code point in hex and the
    // family that QFontInfo reports for the font.
    QFontMetrics metrics(font);
    for (char32_t character : text.toUcs4())
        EXPECT_TRUE(metrics.inFontUcs4(character))
            << name << ": U+" << std::hex << static_cast<unsigned>(character) << " missing from "
            << QFontInfo(font).family().toStdString();
}

// Minimum and maximum are both expected to equal the size, so the window cannot be resized.
TEST(MainWindowLayout, WindowHasItsCaptionFixedSizeAndPlace)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Corvelle 3.0    by Ambrin   "));
    EXPECT_EQ(window.size(), QSize(760, 628));
    EXPECT_EQ(window.minimumSize(), QSize(760, 628));
    EXPECT_EQ(window.maximumSize(), QSize(760, 628));
    EXPECT_EQ(window.pos(), QPoint(50, 50));
}

TEST(MainWindowLayout, EveryLabelHasItsPlaceTextAndFont)
{
    MainWindow window;
    for (const ControlLayout& layout : kLabels) {
        auto* label = window.findChild<ClickLabel*>(QString::fromUtf8(layout.name));
        ASSERT_NE(label, nullptr) << layout.name;
        // label(name) must return the same object that findChild finds by that objectName.
        EXPECT_EQ(window.label(layout.name), label) << layout.name;
        EXPECT_EQ(label->geometry(), layout.geometry) << layout.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(layout.text)) << layout.name;
        if (layout.pixelSize > 0) {
            EXPECT_EQ(label->font().pixelSize(), layout.pixelSize) << layout.name;
            // QFontInfo reports the font that was actually used, so this checks the size the label
            // really gets and not only the size it requested.
            EXPECT_EQ(QFontInfo(label->font()).pixelSize(), layout.pixelSize) << layout.name;
            EXPECT_EQ(label->font().bold(), layout.bold) << layout.name;
            // value(0) gives an empty string when the font lists no families, so the check fails
            // instead of indexing past the end.
            EXPECT_EQ(label->font().families().value(0), QString::fromUtf8("微软雅黑")) << layout.name;
        } else {
            EXPECT_EQ(label->font(), QApplication::font()) << layout.name << ": the system's default font";
        }
        expectDrawable(label->font(), label->text(), layout.name);
    }
    // A name that no label has gives nullptr.
    EXPECT_EQ(window.label("标签_说明"), nullptr);
}

TEST(MainWindowLayout, TypedAccessorsReachTheNamedControls)
{
    MainWindow window;
    // Each typed accessor paired with the objectName it must return.
    const std::pair<ClickLabel*, const char*> labels[] = {
        {window.inputCaptionLabel(), "标签_输入"},    {window.codeCaptionLabel(), "标签_股票代码"},
        {window.nameCaptionLabel(), "标签_股票名称"}, {window.priceLabel(), "标签_股票价格"},
        {window.ratioLabel(), "标签_持仓比例"},       {window.repeatCountLabel(), "标签_重复次数"},
        {window.analyseLabel(), "标签_分析"},         {window.progressLabel(), "标签_进度"},
        {window.exportLabel(), "标签_导出"},          {window.themeLabel(), "标签_颜色切换"},
        {window.aboutLabel(), "标签_关于"},           {window.importLabel(), "标签_导入持仓"},
        {window.saveAsLabel(), "标签_另存为"},        {window.deleteLabel(), "标签_删除"},
    };
    for (const auto& [label, name] : labels)
        EXPECT_EQ(label->objectName(), QString::fromUtf8(name));
    EXPECT_EQ(window.codeBox(), window.findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框_代码")));
    EXPECT_EQ(window.portfolioChooser(), window.findChild<QComboBox*>(QString::fromUtf8("组合框_组合")));
    // The chooser spans y 56 to 82, and the code box starts at y 112.
    EXPECT_EQ(window.portfolioChooser()->geometry(), QRect(24, 56, 128, 26)) << "above the code box";
    EXPECT_EQ(window.resultsList(), window.findChild<QTreeView*>(QString::fromUtf8("超级列表框1")));
}

TEST(MainWindowLayout, CodeBoxIsABoldMultiLineEditHoldingTheSampleCodes)
{
    MainWindow window;
    QPlainTextEdit* box = window.codeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(24, 112, 128, 424));
    EXPECT_EQ(box->font().pixelSize(), 20);
    EXPECT_TRUE(box->font().bold());
    // editBoxText returns the box's lines joined by CRLF.
    EXPECT_EQ(editBoxText(box), "481010\r\n002264");
    expectDrawable(box->font(), QStringLiteral("0123456789"), "编辑框_代码");
}

TEST(MainWindowLayout, ResultsListIsAFiveColumnReportWithoutHeaderStrip)
{
    MainWindow window;
    QTreeView* list = window.resultsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(176, 56, 560, 480));
    EXPECT_EQ(list->font().pixelSize(), 19);
    EXPECT_FALSE(list->font().bold());

    // The widths add up to 540, which fits inside the list's width of 560.
    const std::pair<const char*, int> columns[] = {
        {"股票代码", 100}, {"股票名称", 130}, {"股票价格", 120}, {"持仓比例", 120}, {"出现次数", 70}};
    ASSERT_EQ(columnCount(list), 5);
    for (int i = 0; i < 5; ++i) {
        // columnTitle is compared with toGbk of the title, so titles come back as GBK bytes.
        EXPECT_EQ(columnTitle(list, i), toGbk(QString::fromUtf8(columns[i].first))) << i;
        EXPECT_EQ(list->columnWidth(i), columns[i].second) << i;
    }
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_TRUE(list->uniformRowHeights());
    expectDrawable(list->font(), QString::fromUtf8("贵州茅台腾讯控股宁德时代"), "超级列表框1");
}

// The working directory is switched to an empty temporary folder for the test, so any relative
// path that prepareWindow uses resolves there.
TEST(PrepareWindow, EmptiesTheCodeBoxAndTheProgressLabelAndLeavesTheListEmpty)
{
    testing::TempDir folder;
    testing::WorkingDirectory inFolder(folder.path());
    MainWindow window;
    // The progress label is set beforehand so that its empty text afterwards shows prepareWindow
    // cleared it.
    setControlText(window.progressLabel(), "50 %");

    app::ThemeState theme;
    app::prepareWindow(window, theme);

    EXPECT_EQ(editBoxText(window.codeBox()), "");
    EXPECT_EQ(rowCount(window.resultsList()), 0);
    EXPECT_EQ(window.progressLabel()->text(), QString());
    EXPECT_EQ(columnCount(window.resultsList()), 5) << "an empty list still has its columns";
}

// Members are built in declaration order: the window first, then analyseLabel read from it, then
// the spies on that label; reordering them would read a label from a window not yet constructed.
class LabelMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QTest mouse events are delivered only after the window has been shown and exposed.
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    MainWindow m_window;
    ClickLabel* m_label = m_window.analyseLabel();
    QSignalSpy m_pressed{m_label, &ClickLabel::pressed};
    QSignalSpy m_released{m_label, &ClickLabel::released};
    QSignalSpy m_doubleClicked{m_label, &ClickLabel::doubleClicked};
};

TEST_F(LabelMouse, LeftClickGivesPressThenRelease)
{
    std::vector<const char*> order;
    // Connecting both signals to one vector records the order they fire in, which separate spies
    // cannot show.
    QObject::connect(m_label, &ClickLabel::pressed, [&order] { order.push_back("pressed"); });
    QObject::connect(m_label, &ClickLabel::released, [&order] { order.push_back("released"); });
    QTest::mouseClick(m_label, Qt::LeftButton);
    EXPECT_EQ(order, (std::vector<const char*>{"pressed", "released"}));
    EXPECT_EQ(m_doubleClicked.count(), 0);
}

TEST_F(LabelMouse, ReleaseAfterDraggingOffTheLabelIsNotReported)
{
    QTest::mousePress(m_label, Qt::LeftButton, {}, QPoint(10, 10));
    // The press is inside the label, and the release is 20 pixels past its right edge.
    QTest::mouseRelease(m_label, Qt::LeftButton, {}, QPoint(m_label->width() + 20, 10));
    EXPECT_EQ(m_pressed.count(), 1);
    EXPECT_EQ(m_released.count(), 0);
}

TEST_F(LabelMouse, RightButtonIsIgnored)
{
    // Single and double right clicks must emit none of the three signals.
    QTest::mouseClick(m_label, Qt::RightButton);
    QTest::mouseDClick(m_label, Qt::RightButton);
    EXPECT_EQ(m_pressed.count(), 0);
    EXPECT_EQ(m_released.count(), 0);
    EXPECT_EQ(m_doubleClicked.count(), 0);
}

TEST_F(LabelMouse, DoubleClickIsReportedOnce)
{
    QTest::mouseDClick(m_label, Qt::LeftButton);
    EXPECT_EQ(m_doubleClicked.count(), 1);
    // Only at least one press is required, which leaves open whether the double-click event also
    // counts as a press.
    EXPECT_GE(m_pressed.count(), 1);
}

TEST(ResultsListMouse, DoubleClickOnARowIsReported)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeView* list = window.resultsList();
    QAbstractItemModel* rows = list->model();  // the window's own empty list of columns, given a row here
    // Inserting the row and setting column 1 must both succeed, or the row would have no visible
    // rectangle to click.
    ASSERT_TRUE(rows->insertRow(0));
    ASSERT_TRUE(rows->setData(rows->index(0, 1), QStringLiteral("row")));
    QSignalSpy doubleClicked(&window, &MainWindow::resultsListDoubleClicked);

    QRect row = list->visualRect(rows->index(0, 1));
    // QTest's double-click carries only the second press; the first click comes before it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(doubleClicked.count(), 1);
    // currentSelection gives 0: the double-clicked first row is the one selected.
    EXPECT_EQ(currentSelection(list), 0);
}

TEST(MainWindowClose, AboutToCloseIsEmittedOnceWithReceiversInConnectionOrder)
{
    MainWindow window;
    window.show();
    std::vector<int> calls;
    QObject::connect(&window, &MainWindow::aboutToClose, [&calls] { calls.push_back(1); });
    QObject::connect(&window, &MainWindow::aboutToClose, [&calls] { calls.push_back(2); });
    // close returns true when the close is accepted; the second close, on a window already closed,
    // must not emit again, so each receiver runs once and in the order it was connected.
    EXPECT_TRUE(window.close());
    window.close();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace corvelle::shell
