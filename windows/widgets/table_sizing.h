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

// Lets column take the room the table's other columns leave, but never narrower than narrowest: a table
// too narrow for that keeps the column at narrowest and scrolls sideways, instead of squeezing the column
// to nothing.
void stretchColumnDownTo(QTableView* table, int column, int narrowest);

}  // namespace corvelle::windows
