// Measures a table widget from its sections, so every window sizes its tables by one rule.
#include "windows/widgets/table_sizing.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace corvelle::windows {

namespace {

// Watches the table's viewport and switches the column between stretching and a fixed width as it resizes.
class StretchDownTo final : public QObject {
public:
    StretchDownTo(QTableView* table, int column, int narrowest)
        : QObject(table), m_table(table), m_column(column), m_narrowest(narrowest)
    {
        m_table->viewport()->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QHeaderView* header = m_table->horizontalHeader();
        int others = 0;
        for (int section = 0; section < header->count(); ++section)
            others += section == m_column ? 0 : header->sectionSize(section);
        // A switch changes no width the viewport has, so it cannot start another resize of its own.
        if (m_table->viewport()->width() >= others + m_narrowest) {
            header->setSectionResizeMode(m_column, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(m_column, QHeaderView::Fixed);
            header->resizeSection(m_column, m_narrowest);
        }
    }

    QTableView* m_table;
    int m_column;
    int m_narrowest;
};

}  // namespace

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

void stretchColumnDownTo(QTableView* table, int column, int narrowest)
{
    new StretchDownTo(table, column, narrowest);  // owned by the table
}

}  // namespace corvelle::windows
