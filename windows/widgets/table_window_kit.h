// The parts the results menu's table windows are built of: read-only tables and their fill, plain-text
// labels and buttons, so that every window's tables look and behave alike.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <Qt>

class QFont;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace corvelle::windows {

// How the keyboard and the header treat a read-only table.
struct ReadOnlyTableStyle {
    // Tab leaves the table for the next control instead of walking its cells.
    bool tabLeavesTable = true;
    // The header marks the sections of the selected row (Qt's default); off, a selected row leaves the
    // titles as they are.
    bool highlightSections = false;
};

// Which columns hold numbers (money, shares, counts), aligned right: first to last, both included.
struct NumberColumns {
    std::size_t first = 0;
    std::size_t last = static_cast<std::size_t>(-1);
};

// Whether each cell carries its own text as its tooltip, for texts a narrow cell cuts.
enum class CellToolTips { None, OwnText };

// Names a window of the kit and gives it its title and the layout font its texts are measured in.
void startTableWindow(QWidget& window, const char* objectName, const char* utf8Title, const QFont& font);

// A table of no rows with the GBK titles, no row header, whole rows selected one at a time, cells that
// cannot be edited and do not wrap.
[[nodiscard]] QTableWidget* newReadOnlyTable(const char* objectName,
                                             const std::vector<std::string>& gbkTitles, QWidget* parent,
                                             ReadOnlyTableStyle style = {});

// Gives the table's columns these widths, the first width to the first column.
void setColumnWidths(QTableWidget* table, std::span<const int> widths);

// A cell that can be selected but not edited, its GBK text shown as it is, never as markup.
[[nodiscard]] QTableWidgetItem* readOnlyItem(const std::string& gbk, Qt::Alignment alignment = Qt::AlignLeft);

// Puts one row of GBK cells into row of the table.
void setReadOnlyRow(QTableWidget* table, int row, const std::vector<std::string>& cells,
                    NumberColumns numbers, CellToolTips toolTips = CellToolTips::None);
// Puts rows of GBK cells into the table in place of what it held.
void fillReadOnlyTable(QTableWidget* table, const std::vector<std::vector<std::string>>& rows,
                       NumberColumns numbers, CellToolTips toolTips = CellToolTips::None);

// A word-wrapping label whose text is always plain (fund names come from web pages).
[[nodiscard]] QLabel* newTextLabel(const char* objectName, QWidget* parent);

// A button that Enter elsewhere in the window does not press.
[[nodiscard]] QPushButton* newButton(const char* objectName, const char* utf8Text, QWidget* parent);

}  // namespace corvelle::windows
