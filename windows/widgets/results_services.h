// What the results side needs from the rest of the program, handed in by the program's composition root.
#pragma once

#include "shell/widgets/windowing.h"
#include "windows/widgets/window_services.h"

#include <random>

class QClipboard;

namespace corvelle::windows {

struct ResultsServices {
    // Where a double-click or 打开网页 sends a stock's page; none: nothing opens.
    shell::WebAddressOpener openWebAddress;
    // Where 复制 puts the selected row; nullptr: nowhere.
    QClipboard* clipboard = nullptr;
    // What every window the menu opens is handed.
    WindowServices windows;
    // Starts the generator the sorts draw their pivots from, so equal keys end in an order of this start.
    unsigned int sortSeed = std::mt19937::default_seed;
};

}  // namespace corvelle::windows
