// The 基金重合度 window's layout; texts and shades come ready-made from overlap_texts.
#include "windows/widgets/fund_overlap_window.h"

#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "windows/overlap_texts.h"
#include "windows/widgets/overlap_model.h"
#include "windows/widgets/table_sizing.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 15;
constexpr int kMinColumnWidth = 72;
constexpr int kMinTextWidth = 360;
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;
// Up to this many funds every row and column is sized to its contents; measuring asks the model for every
// cell several times, which took half a second for 100 funds.
constexpr int kContentsSizedLimit = 20;
// Past that limit, how many cells of the first row and column their size is measured over.
constexpr int kMeasuredCells = 100;

QLabel* textLabel(const char* objectName, const std::string& gbk, QWidget* parent)
{
    QLabel* label = shell::newPlainLabel(parent);  // fund names come from web pages
    label->setObjectName(QString::fromUtf8(objectName));
    label->setWordWrap(true);
    label->setText(shell::toQString(gbk));
    label->setVisible(!gbk.empty());
    return label;
}

}  // namespace

FundOverlapWindow::FundOverlapWindow(collect::OverlapMatrix matrix, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QString::fromUtf8("窗口_基金重合度"));
    setWindowTitle(QString::fromUtf8("基金重合度"));
    setFont(shell::layoutFont(kTextPixels));

    QLabel* explanation = shell::newPlainLabel(this);
    explanation->setWordWrap(true);
    explanation->setText(QString::fromUtf8("两只基金前十大持仓的重合度（%）：两者都持有的股票，"
                                           "各取较小的持仓比例相加。对角线为该基金前十大持仓合计。"));

    const int n = static_cast<int>(matrix.size());
    QFont bold = font();
    bold.setBold(true);
    auto* table = new QTableView(this);
    table->setObjectName(QString::fromUtf8("表格_基金重合度"));
    auto* model = new OverlapModel(std::move(matrix), bold, table);
    table->setModel(model);
    const collect::FundOverlap& overlap = model->matrix().header();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    if (n <= kContentsSizedLimit) {
        table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
        for (int column = 0; column < n; ++column)
            table->setColumnWidth(column, std::max(table->columnWidth(column), kMinColumnWidth));
    } else {
        // Measuring every section would visit every cell: all sections take the size of the first, and
        // that is measured over its first cells only (Qt reads 1,000 by default, each summed on demand).
        table->horizontalHeader()->setResizeContentsPrecision(kMeasuredCells);
        table->verticalHeader()->setResizeContentsPrecision(kMeasuredCells);
        table->resizeColumnToContents(0);
        table->resizeRowToContents(0);
        table->horizontalHeader()->setDefaultSectionSize(std::max(table->columnWidth(0), kMinColumnWidth));
        table->verticalHeader()->setDefaultSectionSize(table->rowHeight(0));
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->horizontalHeader()->resizeSections(QHeaderView::Fixed);
        table->verticalHeader()->resizeSections(QHeaderView::Fixed);
    }

    auto* legend = textLabel("标签_截止日期说明", overlapMarkLegend(overlap), this);
    auto* warning = textLabel("标签_截止日期提示", overlapDateWarning(overlap), this);
    QFont warningFont = font();
    warningFont.setBold(true);
    warning->setFont(warningFont);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(table, 1);
    layout->addWidget(legend);
    layout->addWidget(warning);

    // All of the matrix when it fits on the screen, else as much as fits, with scroll bars for the rest.
    // The table's whole size without scroll bars, so the window can show all of it when the screen allows.
    const QSize full = tableSizeFor(table, n, ScrollBarRoom::None);
    QSize available(kFallbackScreenWidth, kFallbackScreenHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableSize();
    available = available * 8 / 10;
    QSize shown = full;
    if (full.width() <= available.width() && full.height() <= available.height()) {
        table->setFixedSize(full);
    } else {
        shown = (full + QSize(table->verticalScrollBar()->sizeHint().width(),
                              table->horizontalScrollBar()->sizeHint().height()))
                    .boundedTo(available);
        table->setMinimumSize(shown);
    }
    explanation->setMaximumWidth(std::max(shown.width(), kMinTextWidth));
}

}  // namespace corvelle::windows
