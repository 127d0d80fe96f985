// Themes as the user sees them: pixels of the grabbed window for each saved value, and the ★ cycle.
#include "app/widgets/program.h"
#include "app/widgets/theme.h"
#include "shell/settings_file.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"

#include "tests/support/results_list_qt.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "text/charset.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvelle::app {
namespace {

using testing::readFileBytes;
using testing::TempDir;
using testing::WorkingDirectory;
using testing::writeFileBytes;

// Colours as red, green, blue.
struct Rgb {
    int red;
    int green;
    int blue;
};

// One expected colour per themed place; the backgrounds are checked at single pixels, the texts by
// counting pixels of their colour.
struct ExpectedColours {
    Rgb window;
    Rgb buttonBackground;
    Rgb buttonText;
    Rgb captionBackground;
    Rgb captionText;
    Rgb fieldBackground;
    Rgb fieldText;
};

constexpr Rgb kBlack{0, 0, 0};
const ExpectedColours kTheme1{kBlack,          kBlack,         {255, 105, 42}, kBlack,
                              {192, 192, 192}, {255, 105, 42}, kBlack};
const ExpectedColours kTheme2{{80, 126, 115},  {96, 151, 137},  kBlack, {80, 126, 115},
                              {192, 192, 192}, {158, 194, 186}, kBlack};
const ExpectedColours kTheme3{kBlack,          {1, 254, 223}, {0, 63, 58},   kBlack,
                              {246, 255, 250}, {3, 46, 59},   {16, 247, 213}};
// What the saved values outside 1 to 3 paint in the tables below: every place black, text
// included.
const ExpectedColours kAllBlack{kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack};

// Formats as "(r, g, b)" for failure messages.
std::string describe(const QColor& colour)
{
    return "(" + std::to_string(colour.red()) + ", " + std::to_string(colour.green()) + ", " +
           std::to_string(colour.blue()) + ")";
}

// Each channel is compared separately, bounds inclusive; with tolerance 0 only an exact match
// passes. Example: (80, 126, 120) against (80, 126, 115) at tolerance 6 passes, since 5 <= 6.
bool near(const QColor& colour, Rgb expected, int tolerance)
{
    return std::abs(colour.red() - expected.red) <= tolerance &&
           std::abs(colour.green() - expected.green) <= tolerance &&
           std::abs(colour.blue() - expected.blue) <= tolerance;
}

// Pixels in area whose colour is (nearly) expected: text strokes are antialiased at their edges only.
int countNear(const QImage& image, const QRect& area, Rgb expected)
{
    // QRect's bottom() and right() are the last pixels inside, so both loops include them.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), expected, 6))
                ++count;
    return count;
}

void fillTexts(shell::MainWindow& window)
{
    // The code box's caret inverts what lies under it (white on black) and blinks; keep it out.
    window.codeBox()->clearFocus();
    // Two codes separated by CRLF, filling the box's top lines.
    shell::setControlText(window.codeBox(), "481010\r\n002264");
    shell::setControlText(window.progressLabel(), "100 %");
    testing::showInResultsList(*window.resultsList(), {{"600519"}});
}

// Checks every themed place of the grabbed window: backgrounds at points, texts by their pixels.
void expectColours(shell::MainWindow& window, const ExpectedColours& expected, const std::string& name)
{
    // An assert here ends only this helper; the fixed points below assume this 760 by 628 layout.
    QImage image = window.grab().toImage();
    ASSERT_EQ(image.size(), QSize(760, 628)) << name;
    auto expectPixel = [&](QPoint point, Rgb colour, const char* where) {
        QColor actual = image.pixelColor(point);
        EXPECT_TRUE(near(actual, colour, 0)) << name << ", " << where << ": " << describe(actual);
    };
    expectPixel({5, 5}, expected.window, "window background, top left");
    expectPixel({400, 612}, expected.window, "window background, bottom");
    expectPixel({28, 549}, expected.buttonBackground, "button label 标签_分析");
    expectPixel({731, 586}, expected.buttonBackground, "button label 标签_关于");
    expectPixel({731, 18}, expected.buttonBackground, "header label 标签_重复次数");
    expectPixel({16, 18}, expected.captionBackground, "caption label 标签_输入");
    expectPixel({508, 548}, expected.captionBackground, "progress label");
    expectPixel({90, 520}, expected.fieldBackground, "code box");
    expectPixel({600, 520}, expected.fieldBackground, "results list");
    // Fusion paints the chooser's face lighter than the colour it is given, in a gradient: its hue tells
    // the field's colour from the style's own grey.
    const QColor chooser = image.pixelColor(60, 60);
    const QColor field(expected.fieldBackground.red, expected.fieldBackground.green,
                       expected.fieldBackground.blue);
    // A nearly grey field (saturation under 20, as in the all-black case) is compared by colour
    // within 12; a coloured field needs a coloured chooser whose hue is within 6 of it.
    const bool followsField =
        field.hsvSaturation() < 20
            ? near(chooser, expected.fieldBackground, 12)
            : chooser.hsvSaturation() > 20 && std::abs(chooser.hsvHue() - field.hsvHue()) <= 6;
    EXPECT_TRUE(followsField) << name << ", portfolio chooser: " << describe(chooser);

    QRect analyse = window.analyseLabel()->geometry();
    QRect input = window.inputCaptionLabel()->geometry();
    QRect progress = window.progressLabel()->geometry();
    // Insets by 4 and drops the bottom 300 pixels, keeping the top lines where the codes are.
    QRect codeBox = window.codeBox()->geometry().adjusted(4, 4, -4, -300);
    // Keeps only the upper-left part of the list, where its first row is.
    QRect firstRow = window.resultsList()->geometry().adjusted(4, 4, -400, -440);
    // Button text the same as the button background happens only in the all-black table; then
    // every pixel must be black, and the text checks below would find nothing to count.
    if (near(QColor(expected.buttonText.red, expected.buttonText.green, expected.buttonText.blue),
             expected.buttonBackground, 0)) {
        // Black on black: nothing else may show through anywhere in these controls.
        for (QRect area : {analyse, input, progress, codeBox, firstRow})
            EXPECT_EQ(countNear(image, area, kBlack), area.width() * area.height()) << name;
        return;
    }
    EXPECT_GT(countNear(image, analyse, expected.buttonText), 10) << name << ": text of 标签_分析";
    EXPECT_GT(countNear(image, input, expected.captionText), 10) << name << ": text of 标签_输入";
    EXPECT_GT(countNear(image, progress, expected.captionText), 5) << name << ": text of the progress label";
    // The progress label must show no pixel at all in the button text colour.
    EXPECT_EQ(countNear(image, progress, expected.buttonText), 0)
        << name << ": the progress label shows the caption colours, not the button colours";
    EXPECT_GT(countNear(image, codeBox, expected.fieldText), 10) << name << ": text of the code box";
    EXPECT_GT(countNear(image, firstRow, expected.fieldText), 10) << name << ": text of the list's row";
}

// The style the program paints every control with, for as long as it lives: Windows' own style draws the
// portfolio chooser natively, whatever its palette.
struct ProgramStyle {
    // Remembers the current style's name before switching to Fusion, so the destructor can restore
    // it.
    ProgramStyle() : previous(QApplication::style()->name())
    {
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    ~ProgramStyle() { QApplication::setStyle(previous); }
    ProgramStyle(const ProgramStyle&) = delete;
    ProgramStyle& operator=(const ProgramStyle&) = delete;
    QString previous;
};

// Starts a window the way the program does, in a working directory holding savedUtf8 as 配置.ini.
struct StartedWindow {
    explicit StartedWindow(const std::optional<std::string>& savedUtf8)
    {
        // Written before prepareWindow, which reads the saved theme from the working directory.
        if (savedUtf8)
            writeFileBytes(folder.file("配置.ini"), text::utf8ToGbk(*savedUtf8));
        prepareWindow(window, theme);
        connectThemeLabel(window, theme);
        window.show();
        // Recorded instead of asserted, since a constructor cannot use ASSERT; each test asserts
        // it.
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    ProgramStyle style;  // first: the window goes before the style it was painted in
    TempDir folder;
    // Entered after the folder exists and left before the folder is removed, and current while the
    // window is prepared.
    WorkingDirectory inFolder{folder.path()};
    shell::MainWindow window;
    ThemeState theme;
    bool exposed = false;
};

TEST(ThemeColours, SavedValuesPaintTheirColours)
{
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        int theme;
        const ExpectedColours* colours;
    };
    // 0 and abc both end as theme 0, while 5 stays 5; all three paint everything black.
    const Case cases[] = {
        {"no file", std::nullopt, 1, &kTheme1},
        {"saved 1", "[设置]\r\n颜色=1\r\n", 1, &kTheme1},
        {"saved 2", "[设置]\r\n颜色=2\r\n", 2, &kTheme2},
        {"saved 3", "[设置]\r\n颜色=3\r\n", 3, &kTheme3},
        {"saved 5", "[设置]\r\n颜色=5\r\n", 5, &kAllBlack},
        {"saved 0", "[设置]\r\n颜色=0\r\n", 0, &kAllBlack},
        {"saved abc", "[设置]\r\n颜色=abc\r\n", 0, &kAllBlack},
    };
    for (const Case& c : cases) {
        // A fresh window, folder and style per case, so no case sees another's settings.
        StartedWindow started(c.saved);
        ASSERT_TRUE(started.exposed);
        fillTexts(started.window);
        EXPECT_EQ(started.theme.number, c.theme) << c.name;
        expectColours(started.window, *c.colours, c.name);
    }
}

TEST(ThemeColours, RowsKeepTheTextBackgroundAcrossThemeChanges)
{
    StartedWindow started(std::nullopt);
    ASSERT_TRUE(started.exposed);
    fillTexts(started.window);
    // The window started in theme 1 with a row already listed; switching must recolour that
    // existing row too.
    applyTheme(started.window, 2);
    const QAbstractItemModel* rows = started.window.resultsList()->model();
    const auto background = [rows](int row, int column) {
        return rows->data(rows->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
    };
    // The field background of theme 2.
    EXPECT_EQ(background(0, 0), QColor(158, 194, 186)) << "row from before";
    testing::showInResultsList(*started.window.resultsList(), {{"600519"}, {"000001"}});
    expectColours(started.window, kTheme2, "theme 2 after theme 1");
    EXPECT_EQ(background(0, 0), QColor(158, 194, 186)) << "rows of a later refill";
    EXPECT_EQ(background(1, 4), QColor(158, 194, 186)) << "rows of a later refill";
}

// The ★ label: which theme each press gives, starting from each saved value, and what closing saves.
TEST(ThemeCycle, StarPressesFromEachSavedValue)
{
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::vector<int> themesAfterPresses;
    };
    // Each press takes 1 to 2, 2 to 3, 3 to 1, 0 to 1 and -1 to 0, while 5 goes to 1; 0 is also
    // what abc reads as.
    const Case cases[] = {
        {"no file", std::nullopt, {2, 3, 1, 2}},         {"saved 1", "[设置]\r\n颜色=1\r\n", {2, 3, 1}},
        {"saved 3", "[设置]\r\n颜色=3\r\n", {1, 2}},     {"saved 5", "[设置]\r\n颜色=5\r\n", {1, 1, 1}},
        {"saved 0", "[设置]\r\n颜色=0\r\n", {1, 2}},     {"saved -1", "[设置]\r\n颜色=-1\r\n", {0, 1, 2}},
        {"saved abc", "[设置]\r\n颜色=abc\r\n", {1, 2}},
    };
    // Indexed by theme number; std::max turns -1 into 0, and 0 and 1 both give a black button.
    const QColor buttonBackgrounds[] = {QColor(0, 0, 0), QColor(0, 0, 0), QColor(96, 151, 137),
                                        QColor(1, 254, 223)};
    for (const Case& c : cases) {
        StartedWindow started(c.saved);
        ASSERT_TRUE(started.exposed);
        shell::MainWindow& window = started.window;
        ThemeState& theme = started.theme;
        for (int expected : c.themesAfterPresses) {
            QTest::mouseClick(window.themeLabel(), Qt::LeftButton);
            EXPECT_EQ(theme.number, expected) << c.name;
            QColor shown = window.grab().toImage().pixelColor(28, 549);
            EXPECT_EQ(shown, buttonBackgrounds[std::max(0, expected)]) << c.name << " " << describe(shown);
        }
        // Saves the last theme reached, which the file must then hold.
        saveThemeSetting(theme);
        EXPECT_EQ(shell::readSavedTheme(shell::settingsFilePath()), c.themesAfterPresses.back()) << c.name;
    }
}

// With no file, one press moves from 1 to 2, and closing fires aboutToClose, which saves; the new
// file holds only the [设置] section, in GBK with CRLF lines.
TEST(ThemeSettings, FirstStartCreatesTheFileWithTheThemeReached)
{
    TempDir folder;
    WorkingDirectory inFolder(folder.path());
    shell::MainWindow window;
    ThemeState theme;
    prepareWindow(window, theme);
    connectThemeLabel(window, theme);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QObject::connect(&window, &shell::MainWindow::aboutToClose, [&theme] { saveThemeSetting(theme); });
    QTest::mouseClick(window.themeLabel(), Qt::LeftButton);
    window.close();
    EXPECT_EQ(readFileBytes(folder.file("配置.ini")), text::utf8ToGbk("[设置]\r\n颜色=2\r\n"));
}

TEST(ThemeSettings, ReadAndWrittenInTheWorkingDirectoryOfTheMoment)
{
    TempDir startFolder;
    TempDir laterFolder;
    // LF line endings are read as well as CRLF.
    writeFileBytes(startFolder.file("配置.ini"), text::utf8ToGbk("[设置]\n颜色=3\n"));
    shell::MainWindow window;
    ThemeState theme;
    {
        // Leaving this scope restores the previous working directory, so only prepareWindow sees
        // the start folder.
        WorkingDirectory inStart(startFolder.path());
        prepareWindow(window, theme);
    }
    EXPECT_EQ(theme.number, 3);
    WorkingDirectory inLater(laterFolder.path());
    saveThemeSetting(theme);
    // The save goes to the folder current at save time, written with CRLF, while the start
    // folder's file keeps its LF lines untouched.
    EXPECT_EQ(readFileBytes(laterFolder.file("配置.ini")), text::utf8ToGbk("[设置]\r\n颜色=3\r\n"));
    EXPECT_EQ(readFileBytes(startFolder.file("配置.ini")), text::utf8ToGbk("[设置]\n颜色=3\n"));
}

}  // namespace
}  // namespace corvelle::app
