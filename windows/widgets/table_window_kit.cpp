// The read-only tables, labels and buttons of the results menu's windows, made one way for all of them.
#include "windows/widgets/table_window_kit.h"

#include "shell/widgets/windowing.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace corvelle::windows {

// Sets the name, title and font before the caller adds any child. The tables and labels made with
// the window as parent then inherit this font, and the column widths are later measured in it.
void startTableWindow(QWidget& window, const char* objectName, const char* utf8Title, const QFont& font)
{
    window.setObjectName(QString::fromUtf8(objectName));
    window.setWindowTitle(QString::fromUtf8(utf8Title));
    window.setFont(font);
}

QTableWidget* newReadOnlyTable(const char* objectName, const std::vector<std::string>& gbkTitles,
                               QWidget* parent, ReadOnlyTableStyle style)
{
    // The table starts with zero rows and one column per title; fillReadOnlyTable sets the row
    // count later.
    auto* table = new QTableWidget(0, static_cast<int>(gbkTitles.size()), parent);
    table->setObjectName(QString::fromUtf8(objectName));
    QStringList titles;
    for (const std::string& title : gbkTitles)
        titles << shell::toQString(title);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    // Tab walks the cells only when the style says Tab should not leave the table, so the default
    // style turns cell walking off.
    table->setTabKeyNavigation(!style.tabLeavesTable);
    table->horizontalHeader()->setHighlightSections(style.highlightSections);
    return table;
}

void setColumnWidths(QTableWidget* table, std::span<const int> widths)
{
    // Only as many columns as both the table and the span have get a width. For example, 7 columns
    // and 2 widths set columns 0 and 1 only; extra widths are ignored and the later columns keep
    // their width.
    const int columns = std::min(table->columnCount(), static_cast<int>(widths.size()));
    for (int column = 0; column < columns; ++column)
        table->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

QTableWidgetItem* readOnlyItem(const std::string& gbk, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(shell::toQString(gbk));  // owned by the table it is set into
    // Without ItemIsEditable the cell cannot be edited, even where a table's edit triggers are on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Vertical centring is always added to the horizontal alignment asked for.
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

void setReadOnlyRow(QTableWidget* table, int row, const std::vector<std::string>& cells,
                    NumberColumns numbers, CellToolTips toolTips)
{
    for (std::size_t column = 0; column < cells.size(); ++column) {
        // Both ends are included. With {2, 6}, columns 2 to 6 align right and 0 and 1 left; the
        // default NumberColumns reaches the largest size_t, so every column aligns right.
        const bool number = column >= numbers.first && column <= numbers.last;
        QTableWidgetItem* item = readOnlyItem(cells[column], number ? Qt::AlignRight : Qt::AlignLeft);
        // The tooltip takes the item's already converted text, so it shows the same characters as
        // the cell.
        if (toolTips == CellToolTips::OwnText)
            shell::setPlainToolTip(item, item->text());
        // setItem gives the item to the table, replacing any item that cell held; each call makes
        // a fresh item.
        table->setItem(row, static_cast<int>(column), item);
    }
}

void fillReadOnlyTable(QTableWidget* table, const std::vector<std::vector<std::string>>& rows,
                       NumberColumns numbers, CellToolTips toolTips)
{
    // The row count is set first, which drops rows beyond the new count and makes room for every
    // new row. An empty rows leaves a table of no rows, and a row with fewer cells than columns
    // fills only its first cells.
    table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t index = 0; index < rows.size(); ++index)
        setReadOnlyRow(table, static_cast<int>(index), rows[index], numbers, toolTips);
}

QLabel* newTextLabel(const char* objectName, QWidget* parent)
{
    QLabel* label = shell::newPlainLabel(parent);
    label->setObjectName(QString::fromUtf8(objectName));
    // Wrapping is on here; a caller that wants one line, such as the time label, turns it off
    // again.
    label->setWordWrap(true);
    return label;
}

QPushButton* newButton(const char* objectName, const char* utf8Text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(utf8Text), parent);
    button->setObjectName(QString::fromUtf8(objectName));
    // With autoDefault off, a focused button does not become the default one, so Enter pressed in
    // another control never reaches it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace corvelle::windows
