// The 持仓变化 window: the worker that asks the archive service, and the tables of what came.
#include "windows/widgets/holdings_change_window.h"
#include "windows/widgets/tabbed_window_theme.h"

#include "collect/archive_fetch.h"
#include "collect/pushback_texts.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "windows/held_amounts.h"
#include "windows/holdings_lookthrough.h"
#include "windows/widgets/table_sizing.h"
#include "windows/widgets/table_window_kit.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <utility>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 16;
constexpr int kVisibleFunds = 5;
constexpr int kVisibleStocks = 10;
constexpr std::array<int, 7> kFundColumnWidths{80, 200, 105, 105, 50, 50, 270};
constexpr std::array<int, 6> kStockColumnWidths{80, 170, 100, 100, 100, 60};
constexpr std::array<int, 5> kMoneyColumnWidths{80, 170, 170, 100, 100};
constexpr std::size_t kFirstNumberColumn = 2;

QTableWidget* table(const char* objectName, const std::vector<std::string>& gbkTitles,
                    std::span<const int> widths, QWidget* parent)
{
    QTableWidget* made = newReadOnlyTable(objectName, gbkTitles, parent);
    setColumnWidths(made, widths);
    return made;
}

}  // namespace

HoldingsChangeWindow::HoldingsChangeWindow(const results::AnalysisSession::RunResult& run,
                                           collect::ServiceAddresses addresses, collect::FetchLimits limits,
                                           WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_addresses(std::move(addresses)), m_limits(std::move(limits)),
      m_services(std::move(services))
{
    startTableWindow(*this, "窗口_持仓变化", "持仓变化", shell::layoutFont(kTextPixels));

    std::vector<std::string> codes;
    for (const LookThroughFund& fund : lookThroughFunds(run.funds)) {
        m_funds.push_back({fund.code, fund.name});
        codes.push_back(fund.code);
    }
    // The amounts as the 我的持仓穿透 window reads them: a saved value that is no amount counts as 0.
    m_amounts = readHeldAmounts(m_services.settingsFile(), codes).amounts;
    m_tally = MoneyChangeTally(m_amounts);

    m_progress = newTextLabel("标签_进度", this);
    m_stop = newButton("按钮_停止", "停止", this);
    connect(m_stop, &QPushButton::clicked, this, [this] { stop(); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::fromUtf8("页签_持仓变化"));
    m_tabs->setDocumentMode(true);
    auto* byFund = new QWidget(m_tabs);
    m_fundTable = table("表格_基金变化", fundChangeColumnTitles(), kFundColumnWidths, byFund);
    m_fundTable->horizontalHeader()->setStretchLastSection(true);
    // Every column in sight, the notes included: the window starts wide enough for them.
    const QSize fundTableSize = tableSizeFor(m_fundTable, kVisibleFunds, ScrollBarRoom::Vertical);
    m_fundTable->setFixedHeight(fundTableSize.height());
    m_fundTable->setMinimumWidth(fundTableSize.width());
    // Why the selected fund's stocks do not compare, in full on a line of its own: a cut cell would
    // leave the large falls below to read as selling.
    m_stockLine = newTextLabel("标签_股票变化说明", byFund);
    m_stockLine->hide();
    m_stockTable = table("表格_股票变化", stockChangeColumnTitles(), kStockColumnWidths, byFund);
    m_stockTable->setMinimumSize(tableSizeFor(m_stockTable, kVisibleStocks, ScrollBarRoom::Vertical));
    m_stockTable->horizontalHeader()->setStretchLastSection(true);
    auto* fundLayout = new QVBoxLayout(byFund);
    fundLayout->setContentsMargins(0, 0, 0, 0);
    fundLayout->addWidget(m_fundTable);
    fundLayout->addWidget(m_stockLine);
    fundLayout->addWidget(m_stockTable, 1);
    connect(m_fundTable, &QTableWidget::itemSelectionChanged, this, [this] { showStocks(); });

    auto* byMoney = new QWidget(m_tabs);
    m_moneyTable = table("表格_我的金额变化", moneyChangeColumnTitles(), kMoneyColumnWidths, byMoney);
    m_moneyTable->setMinimumSize(tableSizeFor(m_moneyTable, kVisibleStocks, ScrollBarRoom::Vertical));
    m_summary = newTextLabel("标签_金额变化", byMoney);
    auto* moneyLayout = new QVBoxLayout(byMoney);
    moneyLayout->setContentsMargins(0, 0, 0, 0);
    moneyLayout->addWidget(m_moneyTable, 1);
    moneyLayout->addWidget(m_summary);
    m_tabs->addTab(byFund, QString::fromUtf8("按基金"));
    m_tabs->addTab(byMoney, QString::fromUtf8("我的金额"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { showMoneyIfShown(); });

    auto* copy = newButton("按钮_复制表格", "复制表格", this);
    connect(copy, &QPushButton::clicked, this, [this] { copyTable(); });
    auto* closeButton = newButton("按钮_关闭", "关闭", this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(m_progress, 1);
    top->addWidget(m_stop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    showStocks();
    showMoney();
    applyTheme(m_services.themeInForce());
    // The keyboard starts on 复制表格: Space copies what has come so far.
    copy->setFocus(Qt::OtherFocusReason);
    start();
}

HoldingsChangeWindow::~HoldingsChangeWindow()
{
    stop();
}

void HoldingsChangeWindow::start()
{
    if (!m_addresses.archiveServiceChosen) {
        // A default address standing in for a missing 档案网址 is nobody's archive: ask nothing, say why.
        m_stop->setEnabled(false);
        shell::setControlText(m_progress,
                              text::utf8ToGbk("配置.ini 的 [网络] 中没有设置 档案网址，无法读取季度持仓"));
        return;
    }
    m_fetching = true;
    if (m_funds.empty()) {
        ended(true);
        return;
    }
    std::vector<std::string> codes;
    for (const Fund& fund : m_funds)
        codes.push_back(fund.code);
    // The worker only hands over and posts to the window, never waits for it, so the window can always
    // join it. What it posts arrives only while the window lives: it is joined before the window goes,
    // and Qt drops events posted to an object that is gone.
    m_worker = std::thread([this, codes = std::move(codes), addresses = m_addresses, limits = m_limits] {
        collect::ArchiveProgress progress;
        progress.starting = [this](std::size_t index) {
            handOver([index](Arrivals& arrivals) { arrivals.starting = index; });
        };
        // The state of a reply comes just before its quarters, on this thread.
        auto state = std::make_shared<collect::ReplyState>(collect::ReplyState::Received);
        progress.replyState = [state](std::size_t, collect::ReplyState replyState) { *state = replyState; };
        progress.read = [this, state](std::size_t index, collect::ArchiveReply reply) {
            handOver([&](Arrivals& arrivals) { arrivals.read.push_back({index, std::move(reply), *state}); });
        };
        progress.waiting = [this](std::chrono::seconds wait) {
            QMetaObject::invokeMethod(
                this,
                [this, wait] {
                    if (m_fetching)
                        shell::setControlText(m_progress,
                                              collect::serviceWaitText(collect::Service::Archive, wait));
                },
                Qt::QueuedConnection);
        };
        progress.waited = [this] {
            QMetaObject::invokeMethod(
                this, [this] { showReading(); }, Qt::QueuedConnection);
        };
        progress.tallied = [this](const collect::ServiceTally& tally, std::chrono::minutes budget) {
            // Handed over with the replies, so that it is there when the end is shown.
            handOver([lines = collect::pushbackLines(collect::Service::Archive, tally, budget)](
                         Arrivals& arrivals) mutable { arrivals.pushback = std::move(lines); });
        };
        const bool complete = collect::fetchArchives(addresses, codes, limits, m_abort, progress);
        handOver([complete](Arrivals& arrivals) { arrivals.ended = complete; });
    });
}

template <typename Change> void HoldingsChangeWindow::handOver(Change change)
{
    bool post = false;
    {
        const std::lock_guard lock(m_arrivalsMutex);
        change(m_arrivals);
        post = !m_arrivals.taking;
        m_arrivals.taking = true;
    }
    // One post for however many replies come before the window takes them: the window shows them in
    // one batch, as fast as it can, and never falls behind by a post per reply.
    if (post)
        QMetaObject::invokeMethod(
            this, [this] { takeArrivals(); }, Qt::QueuedConnection);
}

void HoldingsChangeWindow::takeArrivals()
{
    Arrivals taken;
    {
        const std::lock_guard lock(m_arrivalsMutex);
        taken = std::move(m_arrivals);
        m_arrivals = Arrivals{};
    }
    if (!m_fetching)
        return;  // stopped: what had not been shown is left out
    for (Arrival& arrival : taken.read)
        m_waiting.push_back(std::move(arrival));
    if (taken.pushback)
        m_pushback = std::move(*taken.pushback);
    // A batch shows so many funds at most, and the rest after the event loop had its turn: appending
    // rows is cheap, but thousands at once would still hold the window.
    constexpr std::size_t kFundsPerBatch = 64;
    std::vector<Arrival> batch;
    if (m_waiting.size() <= kFundsPerBatch) {
        batch.swap(m_waiting);
    } else {
        const auto cut = m_waiting.begin() + static_cast<std::ptrdiff_t>(kFundsPerBatch);
        batch.assign(std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(cut));
        m_waiting.erase(m_waiting.begin(), cut);
    }
    fundsRead(batch);
    if (taken.starting)
        fundStarting(*taken.starting);
    if (!m_waiting.empty()) {
        // The rest of what came, and the end after it, in a later turn.
        const std::lock_guard lock(m_arrivalsMutex);
        if (taken.ended)
            m_arrivals.ended = taken.ended;
        if (!m_arrivals.taking) {
            m_arrivals.taking = true;
            QMetaObject::invokeMethod(
                this, [this] { takeArrivals(); }, Qt::QueuedConnection);
        }
        return;
    }
    if (taken.ended)
        ended(*taken.ended);
}

void HoldingsChangeWindow::stop()
{
    m_abort.store(true);
    if (m_worker.joinable())
        m_worker.join();
    if (m_fetching)
        ended(false);
}

void HoldingsChangeWindow::fundStarting(std::size_t index)
{
    if (!m_fetching || index >= m_funds.size())
        return;
    m_reading = index;
    showReading();
}

void HoldingsChangeWindow::showReading()
{
    if (!m_fetching || m_reading >= m_funds.size())
        return;
    shell::setControlText(m_progress, text::utf8ToGbk("正在读取季度持仓 ") + std::to_string(m_reading + 1) +
                                          " / " + std::to_string(m_funds.size()) + text::utf8ToGbk("：") +
                                          m_funds[m_reading].code);
}

void HoldingsChangeWindow::fundsRead(std::vector<Arrival>& read)
{
    const std::size_t from = m_changes.size();
    bool moneyMoved = false;
    for (Arrival& arrival : read) {
        if (arrival.index >= m_funds.size())
            continue;
        const Fund& fund = m_funds[arrival.index];
        m_changes.push_back(fundChangeOfReply(fund.code, fund.name, arrival.reply));
        m_changes.back().archiveReply = arrival.state;
        moneyMoved = m_tally.add(m_changes.back()) || moneyMoved;
    }
    appendFunds(from);
    if (moneyMoved) {
        m_moneyShown = false;
        showMoneyIfShown();
    }
}

void HoldingsChangeWindow::ended(bool complete)
{
    // Once only: after 停止 the worker's own word that it ended comes late and says nothing new.
    if (!m_fetching)
        return;
    m_fetching = false;
    m_stop->setEnabled(false);
    m_waiting.clear();
    if (!m_moneyShown)
        showMoney();
    const std::string count = std::to_string(m_changes.size());
    std::string line = complete ? text::utf8ToGbk("已读取 ") + count + text::utf8ToGbk(" 只基金的季度持仓")
                                : text::utf8ToGbk("已停止，读取了 ") + count + text::utf8ToGbk(" 只基金");
    // What the archive service refused, when it did: the notes of the funds say which.
    const std::string pushback = collect::pushbackStatusLine(m_pushback);
    if (complete && !pushback.empty())
        line += text::utf8ToGbk("；") + pushback;
    shell::setControlText(m_progress, line);
}

void HoldingsChangeWindow::appendFunds(std::size_t from)
{
    if (from >= m_changes.size())
        return;
    m_fundTable->setRowCount(static_cast<int>(m_changes.size()));
    for (std::size_t index = from; index < m_changes.size(); ++index)
        setReadOnlyRow(m_fundTable, static_cast<int>(index), fundChangeCells(m_changes[index]),
                       NumberColumns{4, 5}, CellToolTips::OwnText);
    // The first fund is selected as it comes; a selection the user made stays, and with it its stocks.
    if (m_fundTable->currentRow() < 0)
        m_fundTable->selectRow(0);
}

void HoldingsChangeWindow::showStocks()
{
    const int row = m_fundTable->currentRow();
    std::vector<std::vector<std::string>> rows;
    std::string line;
    if (row >= 0 && static_cast<std::size_t>(row) < m_changes.size()) {
        const FundChange& fund = m_changes[static_cast<std::size_t>(row)];
        for (const StockChange& stock : fund.stocks)
            rows.push_back(stockChangeCells(stock, !fund.weightsJump));
        line = fundChangeLine(fund);
    }
    shell::setControlText(m_stockLine, line);
    m_stockLine->setVisible(!line.empty());
    fillReadOnlyTable(m_stockTable, rows, NumberColumns{kFirstNumberColumn, 4}, CellToolTips::OwnText);
}

void HoldingsChangeWindow::showMoneyIfShown()
{
    // The money's table is rebuilt whole, sorted by size: only while it is in sight, and once more when
    // the fetching ends or the tab is turned to.
    if (!m_moneyShown && m_tabs->currentIndex() == 1)
        showMoney();
}

void HoldingsChangeWindow::showMoney()
{
    m_money = m_tally.result();
    m_moneyShown = true;
    shell::setControlText(m_summary, moneyChangeSummary(m_money));
    // The rows go in slice by slice, the event loop running in between; a newer change of the money
    // supersedes a fill under way.
    ++m_moneyGeneration;
    m_moneyTable->setRowCount(static_cast<int>(m_money.rows.size()));
    fillMoneyRows(m_moneyGeneration, 0);
}

void HoldingsChangeWindow::fillMoneyRows(std::uint64_t generation, std::size_t from)
{
    if (generation != m_moneyGeneration)
        return;
    // Thousands of stocks make tens of thousands of cells: a few milliseconds' worth at a time.
    constexpr qint64 kSliceNs = 8'000'000;
    QElapsedTimer slice;
    slice.start();
    std::size_t index = from;
    for (; index < m_money.rows.size() && (index == from || slice.nsecsElapsed() < kSliceNs); ++index)
        setReadOnlyRow(m_moneyTable, static_cast<int>(index), moneyChangeCells(m_money.rows[index]),
                       NumberColumns{kFirstNumberColumn, kMoneyColumnWidths.size()}, CellToolTips::OwnText);
    if (index < m_money.rows.size())
        QMetaObject::invokeMethod(
            this, [this, generation, index] { fillMoneyRows(generation, index); }, Qt::QueuedConnection);
}

void HoldingsChangeWindow::copyTable()
{
    if (m_services.clipboard == nullptr)
        return;
    const bool money = m_tabs->currentIndex() == 1;
    if (money && !m_moneyShown)
        showMoney();
    m_services.clipboard->setText(
        shell::toQString(money ? moneyChangeCopyText(m_money) : fundChangesCopyText(m_changes)));
}

void HoldingsChangeWindow::closeEvent(QCloseEvent* event)
{
    stop();
    event->accept();
}

void HoldingsChangeWindow::applyTheme(std::int32_t theme)
{
    applyTabbedWindowTheme(*this, *m_tabs->tabBar(), theme);
}

}  // namespace corvelle::windows
