// The 持有基金 dialog's layout; its rows come ready-made from fundHolders.
#include "view/widgets/fund_holders_dialog.h"

#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "view/widgets/table_sizing.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <string>

namespace corvelle::view {

namespace {

constexpr int kTextPixels = 16;
constexpr int kCaptionPixels = 18;
// The table's height is worked out for between 1 and this many rows: more holders scroll, and an
// empty list still gets room for one row.
constexpr int kMaxVisibleRows = 12;

// Makes an item that is enabled and selectable but never editable, from GBK text converted by
// toQString; vertical centring is always added to the horizontal alignment given.
QTableWidgetItem* readOnlyItem(const std::string& gbk, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(app::toQString(gbk));  // owned by the table it is set into
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

// stockCells must hold at least two cells, since the caption joins cell 0 and cell 1 with a space
// before " 的持有基金".
FundHoldersDialog::FundHoldersDialog(const collect::CellRow& stockCells, const std::string& gbkIndustryLine,
                                     const std::vector<FundHolder>& holders, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromUtf8("对话框_持有基金"));
    setWindowTitle(QString::fromUtf8("持有基金"));
    setModal(true);
    setFont(app::layoutFont(kTextPixels));

    QLabel* caption = app::newPlainLabel(this);
    caption->setObjectName(QString::fromUtf8("标签_持有基金_股票"));
    caption->setText(app::toQString(stockCells[0] + ' ' + stockCells[1]) + QString::fromUtf8(" 的持有基金"));
    caption->setFont(app::layoutFont(kCaptionPixels, true));

    // The row count is fixed before any item is set, so each setItem below lands on an existing
    // row; the four columns match the four titles that follow.
    auto* table = new QTableWidget(static_cast<int>(holders.size()), 4, this);
    table->setObjectName(QString::fromUtf8("表格_持有基金"));
    table->setHorizontalHeaderLabels(QStringList{QString::fromUtf8("基金代码"), QString::fromUtf8("基金名称"),
                                                 QString::fromUtf8("持仓比例"),
                                                 QString::fromUtf8("截止日期")});
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    for (int row = 0; row < static_cast<int>(holders.size()); ++row) {
        const FundHolder& holder = holders[static_cast<std::size_t>(row)];
        table->setItem(row, 0, readOnlyItem(holder.code));
        table->setItem(row, 1, readOnlyItem(holder.name));
        // The ratio, which already ends in '%', is the only column aligned right.
        table->setItem(row, 2, readOnlyItem(holder.ratio, Qt::AlignRight));
        table->setItem(row, 3, readOnlyItem(holder.asOfDate));
    }
    // Columns and rows are fitted to their text before tableSizeFor is asked, so the size below is
    // taken from the fitted table.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // Stretching the last column comes after fitting, so the fitted widths stand and only spare
    // room goes to the as-of date.
    table->horizontalHeader()->setStretchLastSection(true);

    // Wide enough for every column, tall enough for a dozen funds before it scrolls.
    const QSize size =
        tableSizeFor(table, std::clamp(table->rowCount(), 1, kMaxVisibleRows), ScrollBarRoom::Vertical);
    // The width is only a minimum, so the dialog may grow wider, while the fixed height means the
    // dialog never stretches the table downward.
    table->setMinimumWidth(size.width());
    table->setFixedHeight(size.height());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so the dialog always ends by reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    // An industry line appears only when it is non-empty, and it then sits between the caption and
    // the table.
    if (!gbkIndustryLine.empty()) {
        QLabel* industry = app::newPlainLabel(this);  // the industry comes from a web reply
        industry->setObjectName(QString::fromUtf8("标签_持有基金_行业"));
        industry->setText(app::toQString(gbkIndustryLine));
        layout->addWidget(industry);
    }
    layout->addWidget(table);
    layout->addWidget(buttons);
}

}  // namespace corvelle::view
