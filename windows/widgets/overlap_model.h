// The 基金重合度 matrix as a Qt table model: a cell's text and shades are made when a view asks for them,
// so the window opens at once and holds only the cells in sight, whatever the number of funds.
#pragma once

#include "collect/overlap_matrix.h"

#include <QAbstractTableModel>
#include <QFont>

namespace corvelle::windows {

class OverlapModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // diagonalFont: the font of the diagonal cells (each fund's own total).
    OverlapModel(collect::OverlapMatrix matrix, const QFont& diagonalFont, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The overlap with two decimals, its background and text colours, the diagonal's font, centred.
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Row headers "code name" over the as-of date (marked when it differs), column headers the code.
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] const collect::OverlapMatrix& matrix() const { return m_matrix; }

private:
    collect::OverlapMatrix m_matrix;
    QFont m_diagonalFont;
};

}  // namespace corvelle::windows
