// Where a window that belongs to the main window first appears.
#pragma once

#include <QSize>

class QWidget;

namespace corvelle::shell {

// What a desktop's title bar and borders usually take around a window, beyond its own size. Before a
// window is first shown its real frame is not known.
inline constexpr QSize kUsualWindowFrame(16, 40);

// Sizes and places a window that is about to be shown for the first time: over the middle of its parent's
// window, no larger than the free area of that window's screen, and moved inside that area. Left alone,
// a desktop puts such a window where it pleases (Windows cascades it down the screen), and a tall one
// then runs off the bottom of a small screen.
void placeOverParent(QWidget* window);

}  // namespace corvelle::shell
