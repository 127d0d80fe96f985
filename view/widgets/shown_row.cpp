// What a results list row shows, cell by cell, for comparing it with the table and for copying it.
#include "view/widgets/shown_row.h"

#include "shell/widgets/windowing.h"

#include <cstddef>

namespace corvelle::view {

collect::CellRow shownRow(const QTreeWidget* list, int row)
{
    collect::CellRow cells;
    for (std::size_t column = 0; column < cells.size(); ++column)
        cells[column] = app::cellText(list, row, static_cast<int>(column));
    return cells;
}

}  // namespace corvelle::view
