// Filling a results list the way the program does, through its model, for widget tests of every floor.
#pragma once

#include "results/results_snapshot.h"
#include "results/widgets/results_list_model.h"
#include "shell/widgets/windowing.h"

#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::testing {

// A snapshot of rows with the given cells, tooltips and links (missing ones empty), at a table version.
inline std::shared_ptr<const results::ResultsSnapshot>
snapshotOf(const std::vector<results::CellRow>& cells, const std::vector<std::string>& toolTips = {},
           const std::vector<std::string>& links = {}, std::uint64_t tableVersion = 0)
{
    auto snapshot = std::make_shared<results::ResultsSnapshot>();
    snapshot->tableVersion = tableVersion;
    for (std::size_t i = 0; i < cells.size(); ++i)
        snapshot->rows.push_back({cells[i], i < toolTips.size() ? toolTips[i] : std::string(),
                                  i < links.size() ? links[i] : std::string()});
    return snapshot;
}

// Shows rows (up to five GBK cells each) in list as a refill does; a list without a results model gets one
// first, over columns titled with the GBK titles when it has no columns of its own yet.
inline void showInResultsList(QTreeView& list, const std::vector<std::vector<std::string>>& rows,
                              const std::vector<std::string>& titles = {})
{
    auto* model = qobject_cast<results::ResultsListModel*>(list.model());
    if (model == nullptr) {
        if (list.model() == nullptr && !titles.empty()) {
            auto* columns =
                new QStandardItemModel(0, static_cast<int>(titles.size()), &list);  // owned by list
            QStringList texts;
            for (const std::string& title : titles)
                texts << shell::toQString(title);
            columns->setHorizontalHeaderLabels(texts);
            list.setModel(columns);
        }
        model = results::ResultsListModel::attachTo(&list);
    }
    std::vector<results::CellRow> cells;
    for (const std::vector<std::string>& row : rows) {
        results::CellRow shown;
        for (std::size_t column = 0; column < row.size() && column < shown.size(); ++column)
            shown[column] = row[column];
        cells.push_back(shown);
    }
    model->show(snapshotOf(cells));
}

}  // namespace corvelle::testing
