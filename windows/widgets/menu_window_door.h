// The one way the results menu's windows open, and what the program asks of every open one: a theme to
// paint in, newer quotes to show, and closing when the program ends.
#pragma once

#include "collect/quote_refresh.h"

#include <chrono>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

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

// A menu window that shows the prices of one run's table, and takes newer quotes of it.
class QuoteFollower {
public:
    // Quotes asked again for the table of run, taken at taken; a window over another run ignores them.
    virtual void takeQuotes(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                            std::chrono::system_clock::time_point taken) = 0;

protected:
    QuoteFollower() = default;
    ~QuoteFollower() = default;
    QuoteFollower(const QuoteFollower&) = default;
    QuoteFollower& operator=(const QuoteFollower&) = default;
};

// How a window comes up.
enum class Opening {
    // A dialog shown where the desktop puts dialogs; it holds the keyboard while open if it is modal.
    Dialog,
    // A window of its own, one of its kind at a time: an open window of the same class closes first (it
    // saves or stops as it closes), and the new one is placed over the main window and brought forward.
    OneOfItsKind,
};

// The two halves of openMenuWindow: closing owner's open menu windows of one class, and showing a new one.
void closeMenuWindowsOfKind(const QWidget& owner, const std::type_info& kind);
void showMenuWindow(QWidget* window, Opening opening);

// Makes a window with make() (which returns a new window of its own class, a child of owner, the main
// window) and shows it as one of owner's menu windows; it is deleted once closed. For one of its kind the
// open window it replaces closes before make() runs, so what that one stops or saves as it closes is done
// before the new one starts its own requests.
template <typename Make> auto openMenuWindow(QWidget& owner, Opening opening, Make make)
{
    using Window = std::remove_pointer_t<decltype(make())>;
    if (opening == Opening::OneOfItsKind)
        closeMenuWindowsOfKind(owner, typeid(Window));
    Window* window = make();
    showMenuWindow(window, opening);
    return window;
}

// Paints every open menu window of owner that follows the theme.
void applyThemeToMenuWindows(const QWidget& owner, std::int32_t theme);

// Hands quotes asked again for the table of run to every open menu window of owner that follows them.
void handQuotesToMenuWindows(const QWidget& owner, std::uint64_t run, const collect::RefreshedQuotes& quotes,
                             std::chrono::system_clock::time_point taken);

// Closes every open menu window of owner, as at the program's end: each saves what it holds or stops its
// requests as it closes.
void closeMenuWindows(const QWidget& owner);

}  // namespace corvelle::windows
