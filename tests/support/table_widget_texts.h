// What a table widget shows, cell by cell, for the tests of the windows that fill one.
#pragma once

#include <QString>
#include <QTableWidget>

#include <vector>

namespace corvelle::testing {

// The texts of every cell, row by row; an empty text for a cell without an item.
inline std::vector<std::vector<QString>> tableTexts(const QTableWidget* table)
{
    std::vector<std::vector<QString>> texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts.emplace_back();
        for (int column = 0; column < table->columnCount(); ++column)
            texts.back().push_back(table->item(row, column) ? table->item(row, column)->text() : QString());
    }
    return texts;
}

}  // namespace corvelle::testing
