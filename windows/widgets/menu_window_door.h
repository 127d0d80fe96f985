// The one way the results menu's windows open, and what the program asks of every open one: a theme to
// paint in, and closing when the program ends.
#pragma once

#include <cstdint>

class QWidget;

namespace corvelle::windows {

// A menu window that paints itself in the program's colour theme; the others keep the desktop's colours.
class ThemedWindow {
public:
    // Paints the window in a theme's colours, as the main window is painted.
    virtual void applyTheme(std::int32_t theme) = 0;

protected:
    ThemedWindow() = default;
    ~ThemedWindow() = default;
    ThemedWindow(const ThemedWindow&) = default;
    ThemedWindow& operator=(const ThemedWindow&) = default;
};

// How a window comes up.
enum class Opening {
    // A dialog shown where the desktop puts dialogs; it holds the keyboard while open if it is modal.
    Dialog,
    // A window of its own, one of its kind at a time: an open window of the same class closes first (it
    // saves or stops as it closes), and the new one is placed over the main window and brought forward.
    OneOfItsKind,
};

// Shows window, made as a child of owner (the main window), as one of owner's menu windows; it is deleted
// once closed.
void openMenuWindow(QWidget& owner, QWidget* window, Opening opening);

// Paints every open menu window of owner that follows the theme.
void applyThemeToMenuWindows(const QWidget& owner, std::int32_t theme);

// Closes every open menu window of owner, as at the program's end: each saves what it holds or stops its
// requests as it closes.
void closeMenuWindows(const QWidget& owner);

}  // namespace corvelle::windows
