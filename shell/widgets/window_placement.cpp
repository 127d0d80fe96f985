// Placing a new window over its parent, inside the screen.
#include "shell/widgets/window_placement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvelle::shell {

void placeOverParent(QWidget* window)
{
    const QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = parent != nullptr ? parent->screen() : window->screen();
    if (screen == nullptr)
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();  // what show() would do
    const QRect free = screen->availableGeometry();
    const QSize size =
        window->size().boundedTo(free.size() - kUsualWindowFrame).expandedTo(window->minimumSize());
    window->resize(size);

    QRect framed(QPoint(), size + kUsualWindowFrame);
    framed.moveCenter(parent != nullptr ? parent->frameGeometry().center() : free.center());
    // Inside the free area; a window larger than it (its minimum size allows no less) keeps its top left
    // corner, title bar and all, on the screen.
    framed.moveLeft(std::max(free.left(), std::min(framed.left(), free.right() + 1 - framed.width())));
    framed.moveTop(std::max(free.top(), std::min(framed.top(), free.bottom() + 1 - framed.height())));
    window->move(framed.topLeft());  // a window's position is that of its frame
}

}  // namespace corvelle::shell
