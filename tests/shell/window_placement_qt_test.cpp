// A window opened from the main window appears over it, whole, inside the screen's free area.
#include "shell/widgets/window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvelle::shell {
namespace {

struct PlacementCase {
    const char* name;
    QPoint parentAt;   // from the free area's top left; negative counts from its bottom right
    QSize windowSize;  // negative: that much larger than the free area
};

TEST(PlaceOverParent, WindowsLandOverTheParentAndInsideTheScreen)
{
    // availableGeometry leaves out the parts of the screen that panels and docks take, so every
    // position below, and every bound the window must stay in, is measured against this free area
    // rather than the whole screen.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize parentSize(400, 300);
    const PlacementCase cases[] = {
        {"small, parent in the middle", {free.width() / 2 - 200, free.height() / 2 - 150}, {300, 200}},
        {"small, parent at the bottom right corner", {-1, -1}, {300, 200}},
        {"small, parent at the top left corner", {0, 0}, {300, 200}},
        {"larger than the screen", {50, 50}, {-200, -150}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        // A negative coordinate puts the parent flush with the free area's far edge.
        // QRect::right() is left + width - 1, hence the + 1: with free.right() at 1919 and a
        // 400-wide parent, x = 1920 - 400 = 1520.
        const QPoint at(
            c.parentAt.x() < 0 ? free.right() + 1 - parentSize.width() : free.left() + c.parentAt.x(),
            c.parentAt.y() < 0 ? free.bottom() + 1 - parentSize.height() : free.top() + c.parentAt.y());
        parent.setGeometry(QRect(at, parentSize));
        auto* window = new QWidget(&parent, Qt::Window);  // owned by parent
        // A negative size asks for more than the free area: a width of -200 gives free.width() +
        // 200, which can only fit after shrinking.
        const QSize wanted(
            c.windowSize.width() < 0 ? free.width() - c.windowSize.width() : c.windowSize.width(),
            c.windowSize.height() < 0 ? free.height() - c.windowSize.height() : c.windowSize.height());
        window->resize(wanted);

        placeOverParent(window);

        // The test adds kUsualWindowFrame to the client size, so the decorated window, not only
        // its client area, must lie inside the free area.
        const QRect framed(window->pos(), window->size() + kUsualWindowFrame);
        EXPECT_TRUE(free.contains(framed))
            << "frame " << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
        if (wanted.width() + kUsualWindowFrame.width() <= free.width()) {
            EXPECT_EQ(window->size(), wanted) << "a window that fits keeps its size";
            const QPoint off = framed.center() - parent.frameGeometry().center();
            // Centring is expected only when the parent's centre lies at least half the framed
            // window away from every free edge. In the corner cases the window has to be pushed
            // back inside instead, so only containment is checked there.
            const bool roomAround = free.adjusted(framed.width() / 2, framed.height() / 2,
                                                  -framed.width() / 2, -framed.height() / 2)
                                        .contains(parent.frameGeometry().center());
            if (roomAround) {
                // Two pixels allow for the rounding of halved odd sizes in both centres.
                EXPECT_LE(off.manhattanLength(), 2) << "centred over the parent";
            }
        } else {
            // A window too large to fit is cut to the free size less the frame, in both
            // directions.
            EXPECT_EQ(window->size(), free.size() - kUsualWindowFrame) << "as large as the free area allows";
        }
    }
}

TEST(PlaceOverParent, AWindowThatCannotShrinkKeepsItsTopLeftOnTheScreen)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(QRect(free.topLeft() + QPoint(100, 100), QSize(300, 200)));
    auto* window = new QWidget(&parent, Qt::Window);  // owned by parent
    // A minimum size 100 pixels beyond the free area in each direction makes shrinking impossible.
    // The window is then expected to keep its top-left corner at the free area's top left.
    window->setMinimumSize(free.size() + QSize(100, 100));
    placeOverParent(window);
    EXPECT_EQ(window->size(), window->minimumSize());
    EXPECT_EQ(window->pos(), free.topLeft());
}

}  // namespace
}  // namespace corvelle::shell
