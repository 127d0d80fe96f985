// Measures a table widget from its sections, so every window sizes its tables by one rule.
#include "windows/widgets/table_sizing.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace corvelle::windows {

QSize tableSizeFor(const QTableView* table, int rows, ScrollBarRoom room)
{
    const int rowCount = table->model() ? table->model()->rowCount() : 0;
    const int columnCount = table->model() ? table->model()->columnCount() : 0;
    int width = 2 * table->frameWidth();
    // isHidden, not isVisible: a table is measured before its window is shown.
    if (!table->verticalHeader()->isHidden())
        width += table->verticalHeader()->sizeHint().width();
    if (room == ScrollBarRoom::Vertical)
        width += table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columnCount; ++column)
        width += table->columnWidth(column);

    int height = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height();
    const int existing = std::clamp(rowCount, 0, std::max(rows, 0));
    for (int row = 0; row < existing; ++row)
        height += table->rowHeight(row);
    height += table->verticalHeader()->defaultSectionSize() * std::max(rows - existing, 0);
    return {width, height};
}

}  // namespace corvelle::windows
