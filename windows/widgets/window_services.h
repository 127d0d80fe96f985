// What every window of the results menu needs from the program, handed in by the composition root.
#pragma once

#include "shell/widgets/windowing.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QClipboard;
class QWidget;

namespace corvelle::windows {

// Each part may be left empty, and an empty part does nothing: no 配置.ini is read or written, nothing
// reaches the clipboard, no box is shown and no file is asked for. A window never falls back on the
// desktop's own, so a test that does not care cannot reach the working directory or the clipboard.
struct WindowServices {
    // Where 配置.ini is at the moment of reading or writing; none: no amounts are read or saved.
    std::function<std::string()> settingsPath;
    // The colour theme in force; none: theme 1.
    std::function<std::int32_t()> theme;
    // Where 复制表格 puts the table; nullptr: nowhere.
    QClipboard* clipboard = nullptr;
    // Says that amounts could not be saved when a window closes with them, or that the chart could not
    // be saved as a picture; none: nothing is said.
    shell::MessageBoxService showMessage;
    // Asks where to save the chart, as the export asks for its file: the path (UTF-8) with ".png", or the
    // empty text when cancelled. None: saving is cancelled.
    std::function<std::string(QWidget* owner)> askImagePath{};
    // What time it is, for how old quotes are; none: the system's clock.
    std::function<std::chrono::system_clock::time_point()> clock{};

    // Where 配置.ini is now; the empty text without settingsPath.
    [[nodiscard]] std::string settingsFile() const { return settingsPath ? settingsPath() : std::string(); }
    // The theme in force now.
    [[nodiscard]] std::int32_t themeInForce() const { return theme ? theme() : 1; }
};

}  // namespace corvelle::windows
