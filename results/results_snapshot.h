// What the results list shows after a refill, made once on a worker and handed to the UI thread whole.
#pragma once

#include "results/ui_ports.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::results {

// One list row: the five cell texts, the text its pointer tooltip shows (the funds behind it, one per
// line; empty for none) and the record's link, so a double-click needs neither the table nor the cells.
struct ShownRow {
    CellRow cells;
    std::string toolTip;
    std::string link;
};

// The rows of the table in its order at tableVersion. The version lets the UI thread ask the session for
// a row's record and learn whether the table still holds it in that place.
struct ResultsSnapshot {
    std::vector<ShownRow> rows;
    std::uint64_t tableVersion = 0;
};

// Never changed once posted: the UI thread and whoever still holds it read it without a lock.
using SharedSnapshot = std::shared_ptr<const ResultsSnapshot>;

}  // namespace corvelle::results
