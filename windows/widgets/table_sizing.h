// The size a table widget needs to show its columns and a number of rows without scrolling.
#pragma once

#include <QSize>

class QTableView;

namespace corvelle::windows {

// Whether the size keeps room beside the rows for a vertical scroll bar.
enum class ScrollBarRoom { None, Vertical };

// Frame, row header (when not hidden), every column, the column header and the first rows rows: rows the
// table has at their own height, rows beyond its row count at the default row height.
[[nodiscard]] QSize tableSizeFor(const QTableView* table, int rows, ScrollBarRoom room);

}  // namespace corvelle::windows
