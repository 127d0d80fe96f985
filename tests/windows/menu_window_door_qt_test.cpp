// The door of the results menu's windows, on real widgets: which windows a new one replaces, which the
// theme reaches and which the program's end closes.
#include "windows/widgets/menu_window_door.h"

#include "shell/widgets/main_window.h"
#include "tests/results/results_qt_support.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>

namespace corvelle::windows {
namespace {

// A window that paints itself in the theme, and says which theme it was last given.
class ThemedRecorder final : public QWidget, public ThemedWindow {
public:
    explicit ThemedRecorder(QWidget* parent) : QWidget(parent, Qt::Window) {}
    void applyTheme(std::int32_t theme) override { m_theme = theme; }
    [[nodiscard]] std::int32_t theme() const { return m_theme; }

private:
    std::int32_t m_theme = 0;
};

// A window of another kind that keeps the desktop's colours.
class PlainWindow final : public QWidget {
public:
    explicit PlainWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}
};

class MenuWindowDoorTest : public ::testing::Test {
protected:
    void SetUp() override { owner.show(); }
    void TearDown() override { testing::processPosted(); }

    shell::MainWindow owner;
};

TEST_F(MenuWindowDoorTest, ANewWindowReplacesOnlyAnOpenOneOfItsOwnKind)
{
    QPointer<ThemedRecorder> first =
        openMenuWindow(owner, Opening::OneOfItsKind, [this] { return new ThemedRecorder(&owner); });
    QPointer<PlainWindow> other =
        openMenuWindow(owner, Opening::OneOfItsKind, [this] { return new PlainWindow(&owner); });
    QPointer<QDialog> dialog = openMenuWindow(owner, Opening::Dialog, [this] { return new QDialog(&owner); });
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(testing::placedOnScreen(first)) << "a window of its own is placed over the main window";

    // The window it replaces has closed (and stopped what it was doing) before the new one is made.
    bool firstOpenWhenMade = true;
    QPointer<ThemedRecorder> second = openMenuWindow(owner, Opening::OneOfItsKind, [&] {
        firstOpenWhenMade = !first.isNull() && first->isVisible();
        return new ThemedRecorder(&owner);
    });
    EXPECT_FALSE(firstOpenWhenMade);
    testing::processPosted();
    EXPECT_TRUE(first.isNull()) << "the window it replaces closes and is deleted";
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    ASSERT_FALSE(other.isNull()) << "another kind stays";
    EXPECT_TRUE(other->isVisible());
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MenuWindowDoorTest, TheThemeReachesTheOpenThemedWindowsAndTheEndClosesEveryMenuWindow)
{
    auto* themed =
        openMenuWindow(owner, Opening::OneOfItsKind, [this] { return new ThemedRecorder(&owner); });
    QPointer<PlainWindow> plain =
        openMenuWindow(owner, Opening::OneOfItsKind, [this] { return new PlainWindow(&owner); });
    // A window of the main window that did not come through the door is none of the menu's.
    auto* elsewhere = new ThemedRecorder(&owner);
    elsewhere->show();

    applyThemeToMenuWindows(owner, 4);
    EXPECT_EQ(themed->theme(), 4);
    EXPECT_EQ(elsewhere->theme(), 0);

    QPointer<ThemedRecorder> closing = themed;
    closeMenuWindows(owner);
    testing::processPosted();
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(elsewhere->isVisible());
    delete elsewhere;
}

}  // namespace
}  // namespace corvelle::windows
