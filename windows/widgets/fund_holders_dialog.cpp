// The 持有基金 dialog's layout; its rows come ready-made from fundHolders.
#include "windows/widgets/fund_holders_dialog.h"

#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "windows/widgets/table_sizing.h"
#include "windows/widgets/table_window_kit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <string>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 16;
constexpr int kCaptionPixels = 18;
constexpr int kMaxVisibleRows = 12;
// The index of 持仓比例 in columnTitles; it is passed as both ends of NumberColumns.
constexpr std::size_t kRatioColumn = 2;

std::vector<std::string> columnTitles()
{
    return {text::utf8ToGbk("基金代码"), text::utf8ToGbk("基金名称"), text::utf8ToGbk("持仓比例"),
            text::utf8ToGbk("截止日期")};
}

}  // namespace

FundHoldersDialog::FundHoldersDialog(const results::CellRow& stockCells, const std::string& gbkIndustryLine,
                                     const std::vector<FundHolder>& holders, QWidget* parent)
    : QDialog(parent)
{
    startTableWindow(*this, "对话框_持有基金", "持有基金", shell::layoutFont(kTextPixels));
    setModal(true);

    QLabel* caption = shell::newPlainLabel(this);
    caption->setObjectName(QString::fromUtf8("标签_持有基金_股票"));
    // stockCells must hold at least two cells: the first two are joined by a space to form the
    // caption.
    caption->setText(shell::toQString(stockCells[0] + ' ' + stockCells[1]) +
                     QString::fromUtf8(" 的持有基金"));
    caption->setFont(shell::layoutFont(kCaptionPixels, true));

    // A dialog of one table: Tab walks its cells, and the header marks the selected row's sections.
    QTableWidget* table = newReadOnlyTable("表格_持有基金", columnTitles(), this,
                                           {.tabLeavesTable = false, .highlightSections = true});
    // One row per holder in the given order, with four cells that match columnTitles.
    std::vector<std::vector<std::string>> rows;
    rows.reserve(holders.size());
    for (const FundHolder& holder : holders)
        rows.push_back({holder.code, holder.name, holder.ratio, holder.asOfDate});
    fillReadOnlyTable(table, rows, NumberColumns{kRatioColumn, kRatioColumn});
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // The last column, the as-of date, stretches to take any width the window gives beyond the
    // contents.
    table->horizontalHeader()->setStretchLastSection(true);

    // Wide enough for every column, tall enough for a dozen funds before it scrolls.
    const QSize size =
        tableSizeFor(table, std::clamp(table->rowCount(), 1, kMaxVisibleRows), ScrollBarRoom::Vertical);
    table->setMinimumWidth(size.width());
    // The height is fixed, so the table does not grow with the window, while the width may grow.
    table->setFixedHeight(size.height());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, which closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    // The industry label is added only when there is a line, so its objectName is absent
    // otherwise.
    if (!gbkIndustryLine.empty()) {
        QLabel* industry = shell::newPlainLabel(this);  // the industry comes from a web reply
        industry->setObjectName(QString::fromUtf8("标签_持有基金_行业"));
        industry->setText(shell::toQString(gbkIndustryLine));
        layout->addWidget(industry);
    }
    layout->addWidget(table);
    layout->addWidget(buttons);
}

}  // namespace corvelle::windows
