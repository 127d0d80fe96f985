// The results list's rows as a Qt table model over the session's latest snapshot.
#pragma once

#include "results/results_snapshot.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <cstdint>

class QAbstractItemView;
class QTreeView;

namespace corvelle::results {

// Shows one immutable snapshot; a new one replaces it in one reset, so a refill of 100,000 rows costs the
// UI thread one relayout, and cells are converted to QString only when painted or read. Rows carry what a
// double-click and the context menu need (the link, the table version), so nothing is matched by text.
// The text background comes from the list (shell::setTextBackgroundColour), tooltips through the plain-text
// path. UI thread only.
class ResultsListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Becomes list's model, a child of the list, keeping the column titles and widths the list was given.
    // It always has the five columns of a CellRow; a column the list had no title for has none.
    [[nodiscard]] static ResultsListModel* attachTo(QTreeView* list);

    void show(results::SharedSnapshot snapshot);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row's texts and link; null for a row the list does not show.
    [[nodiscard]] const results::ShownRow* rowAt(int row) const;
    // The version of the session's table that the rows show, in its order.
    [[nodiscard]] std::uint64_t tableVersion() const;

private:
    ResultsListModel(QStringList titles, QAbstractItemView* list);

    QStringList m_titles;
    QPointer<QAbstractItemView> m_list;
    results::SharedSnapshot m_snapshot;
};

// The model of a results list, when ResultsListModel was attached to it; null otherwise.
[[nodiscard]] const ResultsListModel* resultsModelOf(const QAbstractItemView* list);

}  // namespace corvelle::results
