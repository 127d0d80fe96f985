// The results list's table model over the session's snapshot.
#include "results/widgets/results_list_model.h"

#include "shell/widgets/windowing.h"

#include <QHeaderView>
#include <QTreeView>

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace corvelle::results {

namespace {

// Never null, so the model always has a snapshot to read.
const results::SharedSnapshot& emptySnapshot()
{
    // Built once, on first call, and shared by every model that has no snapshot of its own: no
    // rows and a tableVersion of 0.
    static const results::SharedSnapshot kEmpty = std::make_shared<const results::ResultsSnapshot>();
    return kEmpty;
}

}  // namespace

// The list becomes the model's Qt parent, so the model is deleted with it; m_list is a QPointer,
// so data stops asking a destroyed list for its background.
ResultsListModel::ResultsListModel(QStringList titles, QAbstractItemView* list)
    : QAbstractTableModel(list), m_titles(std::move(titles)), m_list(list), m_snapshot(emptySnapshot())
{
}

ResultsListModel* ResultsListModel::attachTo(QTreeView* list)
{
    // The window decided the columns, their titles and widths; the model keeps them as they are.
    QStringList titles;
    std::vector<int> widths;
    // Titles and widths are read before setModel replaces the old model; a list with no model
    // yields none, and the new model then has five untitled columns.
    if (const QAbstractItemModel* columns = list->model()) {
        for (int column = 0; column < columns->columnCount(); ++column) {
            titles << columns->headerData(column, Qt::Horizontal).toString();
            widths.push_back(list->columnWidth(column));
        }
    }
    QAbstractItemModel* previous = list->model();
    auto* model = new ResultsListModel(std::move(titles), list);  // owned by the list
    list->setModel(model);
    // Only a previous model the list itself parented is deleted, and only once control returns to
    // the event loop; a model owned elsewhere is left to its owner.
    if (previous != nullptr && previous->parent() == list)
        previous->deleteLater();
    // The saved widths are set again after setModel; with three saved widths, only columns 0 to 2
    // get one back.
    for (std::size_t column = 0; column < widths.size(); ++column)
        list->setColumnWidth(static_cast<int>(column), widths[column]);
    return model;
}

void ResultsListModel::show(results::SharedSnapshot snapshot)
{
    // A null snapshot shows as the shared empty one, so m_snapshot is never null for rowCount,
    // data and rowAt; the reset makes the view read everything afresh once.
    beginResetModel();
    if (snapshot)
        m_snapshot = std::move(snapshot);
    else
        m_snapshot = emptySnapshot();
    endResetModel();
}

int ResultsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_snapshot->rows.size());
}

int ResultsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::tuple_size_v<results::CellRow>);
}

// An index outside the shown rows or the five cells gives an empty QVariant; every role except
// display and background goes to plainToolTipData with the row's tooltip text.
QVariant ResultsListModel::data(const QModelIndex& index, int role) const
{
    const results::ShownRow* row = rowAt(index.row());
    if (row == nullptr || index.column() < 0 || static_cast<std::size_t>(index.column()) >= row->cells.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shell::toQString(row->cells[static_cast<std::size_t>(index.column())]);
    case Qt::BackgroundRole:
        return m_list ? shell::textBackground(m_list) : QVariant();
    default:
        // The funds behind the row, wherever the pointer rests on it.
        return shell::plainToolTipData(role, row->toolTip);
    }
}

QVariant ResultsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles[section];
}

const results::ShownRow* ResultsListModel::rowAt(int row) const
{
    // Checked against the snapshot shown now, so a row number taken before a refill with fewer
    // rows gives null.
    if (row < 0 || static_cast<std::size_t>(row) >= m_snapshot->rows.size())
        return nullptr;
    return &m_snapshot->rows[static_cast<std::size_t>(row)];
}

std::uint64_t ResultsListModel::tableVersion() const
{
    return m_snapshot->tableVersion;
}

const ResultsListModel* resultsModelOf(const QAbstractItemView* list)
{
    // qobject_cast gives null when the list's model is of another class, so callers get null both
    // for no list and for a list never passed to attachTo.
    return list ? qobject_cast<const ResultsListModel*>(list->model()) : nullptr;
}

}  // namespace corvelle::results
