// The 今日估算 window's layout and its reactions; the figures and every text come from today_estimate.
#include "windows/widgets/today_window.h"
#include "windows/widgets/tabbed_window_theme.h"

#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "shell/widgets/windowing.h"
#include "windows/held_amounts.h"
#include "windows/widgets/table_sizing.h"
#include "windows/widgets/table_window_kit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 16;
// Room for the longest cells: a name, "8.35%（1 只无涨跌）", the scaled contribution's title.
constexpr std::array<int, 7> kColumnWidths{80, 230, 170, 200, 105, 130, 130};
constexpr int kNameColumn = 1;
constexpr int kContributionColumn = 3;
constexpr NumberColumns kNumberColumns{2, 6};
constexpr int kFewestVisibleFunds = 4;
constexpr int kMostVisibleFunds = 12;

}  // namespace

TodayWindow::TodayWindow(results::AnalysisSession::RunResult run, WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_table(std::move(run.table)), m_funds(lookThroughFunds(run.funds)),
      m_quotesTaken(run.quotesTaken), m_services(std::move(services))
{
    startTableWindow(*this, "窗口_今日估算", "今日估算", shell::layoutFont(kTextPixels));

    std::vector<std::string> codes;
    for (const LookThroughFund& fund : m_funds)
        codes.push_back(fund.code);
    // The amounts as the 我的持仓穿透 window reads them: a saved value that is no amount counts as 0.
    m_amounts = readHeldAmounts(m_services.settingsFile(), codes).amounts;

    QLabel* notice = newTextLabel("标签_估算说明", this);
    notice->setFont(shell::layoutFont(kTextPixels, true));
    shell::setControlText(notice, todayNotice());
    m_time = newTextLabel("标签_行情时间", this);
    shell::setControlText(m_time, quotesTimeText(m_quotesTaken));

    m_scaled = new QCheckBox(
        QString::fromUtf8("按覆盖比例放大（前十大贡献除以覆盖比例，即假定其余持仓同样涨跌）"), this);
    m_scaled->setObjectName(QString::fromUtf8("复选框_按覆盖放大"));
    m_scaled->setChecked(false);
    connect(m_scaled, &QCheckBox::toggled, this, [this] { recompute(); });

    m_tableWidget = newReadOnlyTable("表格_今日估算", todayColumnTitles(Scaling::None), this);
    setColumnWidths(m_tableWidget, kColumnWidths);
    m_tableWidget->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    const int visible = std::clamp(static_cast<int>(m_funds.size()), kFewestVisibleFunds, kMostVisibleFunds);
    m_tableWidget->setMinimumSize(tableSizeFor(m_tableWidget, visible, ScrollBarRoom::Vertical));
    m_total = newTextLabel("标签_今日合计", this);

    m_copy = newButton("按钮_复制表格", "复制表格", this);
    connect(m_copy, &QPushButton::clicked, this, [this] { copyTable(); });
    QPushButton* closeButton = newButton("按钮_关闭", "关闭", this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(m_time);
    layout->addWidget(m_scaled);
    layout->addWidget(m_tableWidget, 1);
    layout->addWidget(m_total);
    layout->addLayout(buttons);

    recompute();
    applyTheme(m_services.themeInForce());
    // On a small screen the window starts no larger than the screen leaves free.
    QSize size = sizeHint();
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - shell::kUsualWindowFrame);
    resize(size);
    // The keyboard starts on 复制表格: Space copies the table.
    m_copy->setFocus(Qt::OtherFocusReason);
}

void TodayWindow::recompute()
{
    const Scaling scaling = m_scaled->isChecked() ? Scaling::ByCoverage : Scaling::None;
    m_estimate = todayEstimate(m_table, m_funds, m_amounts, scaling);
    m_tableWidget->horizontalHeaderItem(kContributionColumn)
        ->setText(shell::toQString(todayColumnTitles(scaling)[kContributionColumn]));
    std::vector<std::vector<std::string>> rows;
    for (const FundEstimate& fund : m_estimate.funds)
        rows.push_back(todayCells(fund, scaling));
    fillReadOnlyTable(m_tableWidget, rows, kNumberColumns, CellToolTips::OwnText);
    shell::setControlText(m_total, todayTotalText(m_estimate));
}

void TodayWindow::copyTable()
{
    if (m_services.clipboard == nullptr)
        return;
    m_services.clipboard->setText(shell::toQString(todayCopyText(m_estimate)));
}

void TodayWindow::applyTheme(std::int32_t theme)
{
    (void)applyTableWindowTheme(*this, theme);
}

}  // namespace corvelle::windows
