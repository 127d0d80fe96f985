// Cells of the overlap matrix, made on demand from the core's texts and shades.
#include "windows/widgets/overlap_model.h"

#include "shell/widgets/windowing.h"
#include "windows/overlap_texts.h"

#include <QBrush>

#include <cstddef>
#include <utility>

namespace corvelle::windows {

// The matrix is taken by value and moved into the member, so the model keeps its own matrix; the
// font is kept only for the diagonal cells.
OverlapModel::OverlapModel(collect::OverlapMatrix matrix, const QFont& diagonalFont, QObject* parent)
    : QAbstractTableModel(parent), m_matrix(std::move(matrix)), m_diagonalFont(diagonalFont)
{
}

int OverlapModel::rowCount(const QModelIndex& parent) const
{
    // The matrix is square, so rows and columns both count its size: five funds give a 5 by 5
    // table. A valid parent gets 0 because a table has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(m_matrix.size());
}

int OverlapModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_matrix.size());
}

QVariant OverlapModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes past the matrix, for example row 5 of a five-fund matrix whose rows run 0 to
    // 4, before they are cast to size_t for at().
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return shell::toQString(overlapText(m_matrix.at(row, column)));
    case Qt::BackgroundRole:
        // The shade is measured against the matrix's largest value, so the colours are relative to
        // the strongest overlap in this matrix. The same shade also picks the text colour below.
        return QBrush(shell::colourFromBgr(
            overlapCellColour(overlapShade(m_matrix.at(row, column), m_matrix.largest()))));
    case Qt::ForegroundRole:
        return QBrush(shell::colourFromBgr(
            overlapTextColour(overlapShade(m_matrix.at(row, column), m_matrix.largest()))));
    case Qt::FontRole:
        // Only cells where the row equals the column get the diagonal font. An empty variant lets
        // the view use its own font for the rest.
        return row == column ? QVariant(m_diagonalFont) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

QVariant OverlapModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // One bound serves both orientations because the matrix is square.
    if (section < 0 || section >= rowCount())
        return {};
    const collect::OverlapFund& fund = m_matrix.header().funds[static_cast<std::size_t>(section)];
    // Vertical sections are the rows, which get the longer header, left-aligned. Horizontal
    // sections show only the fund's code.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return shell::toQString(overlapRowHeader(fund));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    return role == Qt::DisplayRole ? QVariant(shell::toQString(fund.code)) : QVariant();
}

Qt::ItemFlags OverlapModel::flags(const QModelIndex& index) const
{
    // Cells are enabled but carry no selectable or editable flag.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace corvelle::windows
