// The 今日估算 window's layout, its reactions and the worker of 刷新行情; the figures and every text come
// from today_estimate.
#include "windows/widgets/today_window.h"
#include "windows/widgets/tabbed_window_theme.h"

#include "collect/pushback_texts.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "windows/held_amounts.h"
#include "windows/widgets/table_sizing.h"
#include "windows/widgets/table_window_kit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace corvelle::windows {

namespace {

// Pixel size of the layout font for all the window's texts.
constexpr int kTextPixels = 16;
// The fixed widths of the code and name columns; the name column then stretches over what the
// figure columns leave.
constexpr int kCodeWidth = 70;
constexpr int kNameWidth = 180;
constexpr int kNameColumn = 1;
// Room beside a cell's text for the cell's margins and the grid.
constexpr int kCellPadding = 14;
// This is the only column whose title changes with 按覆盖比例放大, so recompute rewrites just this
// header.
constexpr int kContributionColumn = 3;
// Columns 2 to 6 hold figures and align right; the code and name columns stay left.
constexpr NumberColumns kNumberColumns{2, 6};
// The table always leaves room for between 4 and 12 rows. Two funds still get room for 4, and 30
// funds get room for 12 and scroll.
constexpr int kFewestVisibleFunds = 4;
constexpr int kMostVisibleFunds = 12;
// The quote service is asked for the same stocks at most this often.
constexpr std::chrono::seconds kRefreshInterval{60};

}  // namespace

// m_lastAsked starts at the run's quote time, so 刷新行情 is refused until kRefreshInterval after the
// run itself asked.
TodayWindow::TodayWindow(results::AnalysisSession::RunResult run, WindowServices services,
                         QuoteService service, QWidget* parent)
    : QWidget(parent, Qt::Window), m_table(std::move(run.table)), m_funds(lookThroughFunds(run.funds)),
      m_run(run.run), m_quotesTaken(run.quotesTaken), m_lastAsked(run.quotesTaken),
      m_services(std::move(services)), m_service(std::move(service))
{
    startTableWindow(*this, "窗口_今日估算", "今日估算", shell::layoutFont(kTextPixels));

    // Only the run's fund codes are looked up among the saved amounts.
    std::vector<std::string> codes;
    for (const LookThroughFund& fund : m_funds)
        codes.push_back(fund.code);
    // The amounts as the 我的持仓穿透 window reads them: a saved value that is no amount counts as 0.
    m_amounts = readHeldAmounts(m_services.settingsFile(), codes).amounts;

    QLabel* notice = newTextLabel("标签_估算说明", this);
    notice->setFont(shell::layoutFont(kTextPixels, true));
    shell::setControlText(notice, todayNotice());
    m_time = newTextLabel("标签_行情时间", this);
    m_time->setWordWrap(false);
    m_progress = newTextLabel("标签_刷新进度", this);

    m_scaled = new QCheckBox(
        QString::fromUtf8("按覆盖比例放大（前十大贡献除以覆盖比例，即假定其余持仓同样涨跌）"), this);
    m_scaled->setObjectName(QString::fromUtf8("复选框_按覆盖放大"));
    m_scaled->setChecked(false);
    connect(m_scaled, &QCheckBox::toggled, this, [this] { recompute(); });

    // Titles start unscaled; recompute swaps the contribution title when the option is on.
    m_tableWidget = newReadOnlyTable("表格_今日估算", todayColumnTitles(Scaling::None), this);
    // The widths are measured in the table's font, which it inherits from the window font set
    // above.
    fitColumns();
    // The name column is switched to Stretch after the fixed widths are set, so it alone takes the
    // leftover room.
    m_tableWidget->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    const int visible = std::clamp(static_cast<int>(m_funds.size()), kFewestVisibleFunds, kMostVisibleFunds);
    // Room for a vertical scroll bar is kept even when every row fits.
    m_tableWidget->setMinimumSize(tableSizeFor(m_tableWidget, visible, ScrollBarRoom::Vertical));
    m_total = newTextLabel("标签_今日合计", this);

    m_refresh = newButton("按钮_刷新行情", "刷新行情", this);
    connect(m_refresh, &QPushButton::clicked, this, [this] { (void)refreshQuotes(); });
    m_copy = newButton("按钮_复制表格", "复制表格", this);
    connect(m_copy, &QPushButton::clicked, this, [this] { copyTable(); });
    QPushButton* closeButton = newButton("按钮_关闭", "关闭", this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // This single-shot timer re-runs updateRefreshButton, which starts it again as long as the
    // button must wait.
    m_unlock = new QTimer(this);
    m_unlock->setSingleShot(true);
    connect(m_unlock, &QTimer::timeout, this, [this] { updateRefreshButton(); });

    auto* status = new QHBoxLayout;
    status->addWidget(m_time);
    status->addSpacing(24);
    status->addWidget(m_progress, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(status);
    layout->addWidget(m_scaled);
    layout->addWidget(m_tableWidget, 1);
    layout->addWidget(m_total);
    layout->addLayout(buttons);

    // The time, rows and total are filled before sizeHint is read below, so the first size fits
    // the content.
    shell::setControlText(m_time, quotesTimeText(m_quotesTaken));
    recompute();
    updateRefreshButton();
    applyTheme(m_services.themeInForce());
    // On a small screen the window starts no larger than the screen leaves free.
    QSize size = sizeHint();
    // screen() can be null; the size hint is then used as it is.
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - shell::kUsualWindowFrame);
    resize(size);
    // The keyboard starts on 复制表格: Space copies the table.
    m_copy->setFocus(Qt::OtherFocusReason);
}

TodayWindow::~TodayWindow()
{
    // The worker captures this and reads m_abort, so it must end before any member goes.
    stop();
}

std::chrono::system_clock::time_point TodayWindow::now() const
{
    // A clock from the services, as tests pass, replaces the system clock.
    return m_services.clock ? m_services.clock() : std::chrono::system_clock::now();
}

void TodayWindow::updateRefreshButton()
{
    // While a refresh runs, refreshQuotes has already disabled the button; refreshed and stop call
    // this again when it ends.
    if (m_refreshing)
        return;
    const auto allowed = m_lastAsked + kRefreshInterval;
    const auto current = now();
    // For example, run quotes taken at 10:00:00 and now 10:00:40 give allowed 10:01:00. The button
    // stays disabled and the timer is set for 20 s; at 10:01:00 the button is enabled.
    if (current >= allowed) {
        m_refresh->setEnabled(true);
        m_refresh->setText(QString::fromUtf8("刷新行情"));
        return;
    }
    m_refresh->setEnabled(false);
    m_refresh->setText(QString::fromUtf8("刷新行情（") + shell::toQString(clockTimeText(allowed)) +
                       QString::fromUtf8(" 后可用）"));
    // Looked at again when the minute is over; a clock that was set back makes it wait no longer.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<std::chrono::system_clock::duration>(allowed - current, kRefreshInterval));
    m_unlock->start(static_cast<int>(wait.count()));
}

bool TodayWindow::refreshQuotes()
{
    const auto asked = now();
    // This is the same test the button follows, so a call from code is refused exactly when a
    // click would be.
    if (m_refreshing || asked < m_lastAsked + kRefreshInterval)
        return false;
    // A finished worker may still be joinable, and assigning a new thread to a joinable
    // std::thread calls std::terminate.
    if (m_worker.joinable())
        m_worker.join();
    // The flag is cleared after a stop had set it, or the new request would end at once.
    m_abort.store(false);
    m_refreshing = true;
    // The minute counts from the start of the request, so even a refresh that fails or is stopped
    // blocks the next one for kRefreshInterval.
    m_lastAsked = asked;
    // Every callback carries this number; whatever an older worker posts is dropped once a newer
    // refresh has started.
    const std::uint64_t generation = ++m_generation;
    m_unlock->stop();
    m_refresh->setEnabled(false);
    m_refresh->setText(QString::fromUtf8("正在刷新…"));
    shell::setControlText(m_progress, text::utf8ToGbk("正在刷新行情"));
    // The worker only posts to the window and never waits for it, so the window can always join it. What it
    // posts arrives only while the window lives: it is joined before the window goes, and Qt drops events
    // posted to an object that is gone.
    m_worker = std::thread([this, generation, links = collect::distinctQuoteLinks(m_table),
                            addresses = m_service.addresses, limits = m_service.limits] {
        collect::QuoteRefreshProgress progress;
        // Called on the worker thread, so it only posts; the widgets are touched in showProgress
        // on the window's thread.
        progress.starting = [this, generation](std::size_t index, std::size_t count) {
            QMetaObject::invokeMethod(
                this, [this, generation, index, count] { showProgress(generation, index, count); },
                Qt::QueuedConnection);
        };
        progress.waiting = [this, generation](std::chrono::seconds wait) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, wait] {
                    if (m_refreshing && generation == m_generation)
                        shell::setControlText(m_progress,
                                              collect::serviceWaitText(collect::Service::Quotes, wait));
                },
                Qt::QueuedConnection);
        };
        // pushback is captured by reference and is read only after collect::refreshQuotes returns,
        // when it is moved into the final post.
        std::vector<std::string> pushback;
        progress.tallied = [&pushback](const collect::ServiceTally& tally, std::chrono::minutes budget) {
            pushback = collect::pushbackLines(collect::Service::Quotes, tally, budget);
        };
        // Blocks the worker until every request is done or m_abort is set.
        collect::QuoteRefresh refresh = collect::refreshQuotes(addresses, links, limits, m_abort, progress);
        QMetaObject::invokeMethod(
            this,
            [this, generation, refresh = std::move(refresh), pushback = std::move(pushback)] {
                refreshed(generation, refresh, pushback);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TodayWindow::showProgress(std::uint64_t generation, std::size_t index, std::size_t count)
{
    if (!m_refreshing || generation != m_generation)
        return;
    // index counts from zero: index 0 of 5 shows "1 / 5".
    shell::setControlText(m_progress, text::utf8ToGbk("正在刷新行情 ") + std::to_string(index + 1) + " / " +
                                          std::to_string(count));
}

void TodayWindow::refreshed(std::uint64_t generation, const collect::QuoteRefresh& refresh,
                            const std::vector<std::string>& pushback)
{
    // Stopped meanwhile: what came is left out.
    if (!m_refreshing || generation != m_generation)
        return;
    // The flag is cleared before the join, so a stop that comes later does not report a stop for a
    // refresh that already ended.
    m_refreshing = false;
    if (m_worker.joinable())
        m_worker.join();  // it has nothing left to do but end
    // Only replies that arrived count; failed or refused stocks are left out of the number.
    std::size_t answered = 0;
    for (const auto& [key, quote] : refresh.quotes)
        answered += quote.state == collect::ReplyState::Received ? 1 : 0;
    std::string line =
        text::utf8ToGbk("已刷新 ") + std::to_string(answered) + text::utf8ToGbk(" 只股票的行情");
    // When no stock answered, the time label, table and estimate keep the earlier quotes.
    if (answered > 0) {
        // The quote time is when the answers are applied, not m_lastAsked.
        m_quotesTaken = now();
        (void)collect::applyQuotes(m_table, refresh.quotes);
        shell::setControlText(m_time, quotesTimeText(m_quotesTaken));
        recompute();
        if (m_service.taken)
            m_service.taken(m_run, refresh.quotes, m_quotesTaken);
    }
    const std::string refused = collect::pushbackStatusLine(pushback);
    // The refusal line is appended after "；" only when there is one.
    if (!refused.empty())
        line += text::utf8ToGbk("；") + refused;
    shell::setControlText(m_progress, line);
    // This re-arms the button from m_lastAsked, the moment this refresh started.
    updateRefreshButton();
}

void TodayWindow::stop()
{
    // The flag is set before the join, so the request under way ends now instead of the join
    // waiting for all of them.
    m_abort.store(true);
    if (m_worker.joinable())
        m_worker.join();
    // After a finished refresh only the join is needed, and no stopped text is shown.
    if (!m_refreshing)
        return;
    m_refreshing = false;
    shell::setControlText(m_progress, text::utf8ToGbk("刷新已停止"));
    updateRefreshButton();
}

void TodayWindow::closeEvent(QCloseEvent* event)
{
    stop();
    event->accept();
}

void TodayWindow::fitColumns()
{
    // Each figure's column as wide as the widest text it can hold, in the fonts the table has: the names
    // take what is left, and the window fits a screen 1024 pixels wide.
    const std::vector<std::string> plain = todayColumnTitles(Scaling::None);
    const std::vector<std::string> scaled = todayColumnTitles(Scaling::ByCoverage);
    // These are the longest texts each figure column can show. The first two entries stay empty
    // because those columns have fixed widths.
    const std::vector<std::vector<std::string>> widest{
        {},
        {},
        {plain[2], text::utf8ToGbk("100.00%（10 只无涨跌）")},
        {plain[3], scaled[3], "-100.00%"},
        {plain[4], "-100.00%"},
        {plain[5], "10000000000.00"},
        {plain[6], "-100000000.00"},
    };
    const QFontMetrics cells(m_tableWidget->font());
    const QFontMetrics titles(m_tableWidget->horizontalHeader()->font());
    std::vector<int> widths{kCodeWidth, kNameWidth};
    for (std::size_t column = 2; column < widest.size(); ++column) {
        int width = 0;
        for (const std::string& gbk : widest[column]) {
            const QString shown = shell::toQString(gbk);
            // The header font can be wider than the cells' font, so the larger of the two advances
            // counts.
            width = std::max({width, cells.horizontalAdvance(shown), titles.horizontalAdvance(shown)});
        }
        // For example, a widest text of 80 pixels gives the column 94.
        widths.push_back(width + kCellPadding);
    }
    setColumnWidths(m_tableWidget, widths);
}

void TodayWindow::recompute()
{
    // The whole estimate is computed again on each toggle and each refresh, from the same table,
    // funds and amounts.
    const Scaling scaling = m_scaled->isChecked() ? Scaling::ByCoverage : Scaling::None;
    m_estimate = todayEstimate(m_table, m_funds, m_amounts, scaling);
    m_tableWidget->horizontalHeaderItem(kContributionColumn)
        ->setText(shell::toQString(todayColumnTitles(scaling)[kContributionColumn]));
    std::vector<std::vector<std::string>> rows;
    for (const FundEstimate& fund : m_estimate.funds)
        rows.push_back(todayCells(fund, scaling));
    // This replaces every row, so the order follows m_estimate.funds each time.
    fillReadOnlyTable(m_tableWidget, rows, kNumberColumns, CellToolTips::OwnText);
    shell::setControlText(m_total, todayTotalText(m_estimate));
}

void TodayWindow::copyTable()
{
    if (m_services.clipboard == nullptr)
        return;
    // This copies m_estimate, the latest computed, so the copy follows the option's current state.
    m_services.clipboard->setText(shell::toQString(todayCopyText(m_estimate)));
}

void TodayWindow::applyTheme(std::int32_t theme)
{
    (void)applyTableWindowTheme(*this, theme);
}

}  // namespace corvelle::windows
