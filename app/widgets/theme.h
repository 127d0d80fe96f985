// Painting the main window in a colour theme, and the ★ label that steps through the themes.
#pragma once

#include "shell/cycle_counter.h"

#include <cstdint>
#include <functional>

namespace corvelle::shell {
class MainWindow;
}

namespace corvelle::app {

// The theme in force and the counter the ★ label steps; one of each for the program's whole life.
struct ThemeState {
    shell::CycleCounter counter;  // starts with maximum 0 and current 0
    std::int32_t number = 0;      // the theme in force
};

// Paints the window and its controls in theme 1, 2 or 3; any other number paints them black.
void applyTheme(shell::MainWindow& window, std::int32_t theme);

// The ★ label's press: the next theme of the cycle, applied at once (saved only when the window closes).
void nextTheme(shell::MainWindow& window, ThemeState& state);

// Binds nextTheme to presses on the window's ★ label; then, when given, tells themeChanged the new theme
// (other windows repaint in it). state must outlive the window.
void connectThemeLabel(shell::MainWindow& window, ThemeState& state,
                       std::function<void(std::int32_t theme)> themeChanged = {});

}  // namespace corvelle::app
