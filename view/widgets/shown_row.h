// Reading back what one row of the results list shows.
#pragma once

#include "view/ui_ports.h"

class QTreeWidget;

namespace corvelle::view {

// UI thread. The five cells of a list row as the list shows them (GBK); empty cells for a row it lacks.
[[nodiscard]] collect::CellRow shownRow(const QTreeWidget* list, int row);

}  // namespace corvelle::view
