// The 持仓变化 window: the worker that asks the archive service, and the tables of what came.
#include "view/widgets/holdings_change_window.h"
#include "view/widgets/tabbed_window_theme.h"

#include "collect/archive_fetch.h"
#include "collect/pushback_texts.h"
#include "shell/settings_file.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "view/holdings_lookthrough.h"
#include "view/widgets/table_sizing.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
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
#include <utility>

namespace corvelle::view {

namespace {

constexpr int kTextPixels = 16;
// These are the row counts kept in sight when the heights of the fund table and the stock and
// money tables are worked out.
constexpr int kVisibleFunds = 5;
constexpr int kVisibleStocks = 10;
// table() reads one width per title from these arrays, so each array must be at least as long as
// the title list it is used with.
constexpr std::array<int, 7> kFundColumnWidths{80, 200, 105, 105, 50, 50, 270};
constexpr std::array<int, 6> kStockColumnWidths{80, 170, 100, 100, 100, 60};
constexpr std::array<int, 5> kMoneyColumnWidths{80, 170, 170, 100, 100};
// Code and name come first; every column from this one on in the stock and money tables holds a
// number and is aligned right.
constexpr std::size_t kFirstNumberColumn = 2;

// Builds an empty read-only table with one column per title and fixed starting widths; rows come
// later from fillTable.
QTableWidget* table(const char* objectName, const std::vector<std::string>& gbkTitles, const int* widths,
                    QWidget* parent)
{
    auto* widget = new QTableWidget(0, static_cast<int>(gbkTitles.size()), parent);
    widget->setObjectName(QString::fromUtf8(objectName));
    QStringList titles;
    for (const std::string& title : gbkTitles)
        titles << app::toQString(title);
    widget->setHorizontalHeaderLabels(titles);
    widget->verticalHeader()->setVisible(false);
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionBehavior(QAbstractItemView::SelectRows);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    widget->setWordWrap(false);
    // With tab key navigation off, Tab moves focus on to the next widget rather than between
    // cells.
    widget->setTabKeyNavigation(false);
    widget->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < widget->columnCount(); ++column)
        widget->setColumnWidth(column, widths[column]);
    return widget;
}

// Puts rows of GBK cells into a table; the columns from firstNumber on are aligned right.
void fillTable(QTableWidget* table, const std::vector<std::vector<std::string>>& rows,
               std::size_t firstNumber, std::size_t lastNumber)
{
    // The row count is set first so that every position written below exists.
    table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t index = 0; index < rows.size(); ++index)
        for (std::size_t column = 0; column < rows[index].size(); ++column) {
            // Texts from the archive reply are shown as they are, never as markup.
            auto* item = new QTableWidgetItem(app::toQString(rows[index][column]));
            item->setToolTip(item->text());  // a long note or name is cut in its cell
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // firstNumber to lastNumber is inclusive, so a lastNumber past the row's width simply
            // aligns every column from firstNumber to the right.
            const bool number = column >= firstNumber && column <= lastNumber;
            item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            table->setItem(static_cast<int>(index), static_cast<int>(column), item);
        }
}

// Word wrap lets a long progress or summary line break over several lines.
QLabel* textLabel(const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(objectName));
    label->setTextFormat(Qt::PlainText);  // fund codes and names come from the run's pages
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const char* objectName, const char* text, QWidget* parent)
{
    auto* made = new QPushButton(QString::fromUtf8(text), parent);
    made->setObjectName(QString::fromUtf8(objectName));
    // These buttons are not auto-default, so none of them becomes a default button when it gets
    // focus.
    made->setAutoDefault(false);
    return made;
}

}  // namespace

// The steps run in order: read the funds and saved amounts, build the tabs and buttons, show the
// empty tables, apply the theme, then start the worker last, once every widget its posts touch
// exists.
HoldingsChangeWindow::HoldingsChangeWindow(const collect::AnalysisSession::RunResult& run,
                                           collect::ServiceAddresses addresses, collect::FetchLimits limits,
                                           LookThroughServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_addresses(std::move(addresses)), m_limits(std::move(limits)),
      m_services(std::move(services))
{
    setObjectName(QString::fromUtf8("窗口_持仓变化"));
    setWindowTitle(QString::fromUtf8("持仓变化"));
    setFont(app::layoutFont(kTextPixels));

    // m_funds and codes list the same funds in the same order, and every index the worker reports
    // is a position in m_funds.
    std::vector<std::string> codes;
    for (const LookThroughFund& fund : lookThroughFunds(run.funds)) {
        m_funds.push_back({fund.code, fund.name});
        codes.push_back(fund.code);
    }
    // The amounts as the 我的持仓穿透 window reads them: a saved value that is no amount counts as 0.
    const std::string path = m_services.settingsPath ? m_services.settingsPath() : app::settingsFilePath();
    for (const auto& [code, text] : app::readHoldingAmountTexts(path, codes)) {
        const AmountInput amount = parseAmount(text);
        // A text that does not parse as an amount leaves that fund with no entry in m_amounts.
        if (amount.ok())
            m_amounts[code] = amount.fen;
    }

    m_progress = textLabel("标签_进度", this);
    m_stop = button("按钮_停止", "停止", this);
    connect(m_stop, &QPushButton::clicked, this, [this] { stop(); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::fromUtf8("页签_持仓变化"));
    m_tabs->setDocumentMode(true);
    auto* byFund = new QWidget(m_tabs);
    m_fundTable = table("表格_基金变化", fundChangeColumnTitles(), kFundColumnWidths.data(), byFund);
    m_fundTable->horizontalHeader()->setStretchLastSection(true);
    // Every column in sight, the notes included: the window starts wide enough for them.
    const QSize fundTableSize = tableSizeFor(m_fundTable, kVisibleFunds, ScrollBarRoom::Vertical);
    m_fundTable->setFixedHeight(fundTableSize.height());
    m_fundTable->setMinimumWidth(fundTableSize.width());
    m_stockTable = table("表格_股票变化", stockChangeColumnTitles(), kStockColumnWidths.data(), byFund);
    m_stockTable->setMinimumSize(tableSizeFor(m_stockTable, kVisibleStocks, ScrollBarRoom::Vertical));
    m_stockTable->horizontalHeader()->setStretchLastSection(true);
    auto* fundLayout = new QVBoxLayout(byFund);
    fundLayout->setContentsMargins(0, 0, 0, 0);
    fundLayout->addWidget(m_fundTable);
    // The fund table's height is fixed above, so the stretch factor of 1 gives all spare height to
    // the stock table.
    fundLayout->addWidget(m_stockTable, 1);
    // Choosing another fund refills the stock table from that fund's changes.
    connect(m_fundTable, &QTableWidget::itemSelectionChanged, this, [this] { showStocks(); });

    auto* byMoney = new QWidget(m_tabs);
    m_moneyTable = table("表格_我的金额变化", moneyChangeColumnTitles(), kMoneyColumnWidths.data(), byMoney);
    m_moneyTable->setMinimumSize(tableSizeFor(m_moneyTable, kVisibleStocks, ScrollBarRoom::Vertical));
    m_summary = textLabel("标签_金额变化", byMoney);
    auto* moneyLayout = new QVBoxLayout(byMoney);
    moneyLayout->setContentsMargins(0, 0, 0, 0);
    moneyLayout->addWidget(m_moneyTable, 1);
    moneyLayout->addWidget(m_summary);
    m_tabs->addTab(byFund, QString::fromUtf8("按基金"));
    // copyTable picks the table to copy by this order: index 1 is 我的金额.
    m_tabs->addTab(byMoney, QString::fromUtf8("我的金额"));

    auto* copy = button("按钮_复制表格", "复制表格", this);
    connect(copy, &QPushButton::clicked, this, [this] { copyTable(); });
    auto* closeButton = button("按钮_关闭", "关闭", this);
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

    // Filling the tables once before any data arrives puts the titles and the summary line in
    // place from the start.
    showFunds();
    // Without a theme service, theme 1 is used.
    applyTheme(m_services.theme ? m_services.theme() : 1);
    // The keyboard starts on 复制表格: Space copies what has come so far.
    copy->setFocus(Qt::OtherFocusReason);
    start();
}

HoldingsChangeWindow::~HoldingsChangeWindow()
{
    stop();
}

// m_fetching is set first so that ended() accepts the call; with no funds the window ends at once
// as complete, and no thread starts.
void HoldingsChangeWindow::start()
{
    m_fetching = true;
    if (m_funds.empty()) {
        ended(true);
        return;
    }
    std::vector<std::string> codes;
    for (const Fund& fund : m_funds)
        codes.push_back(fund.code);
    // The worker only posts to the window, never waits for it, so the window can always join it. What it
    // posts arrives only while the window lives: it is joined before the window goes, and Qt drops events
    // posted to an object that is gone.
    m_worker = std::thread([this, codes = std::move(codes), addresses = m_addresses, limits = m_limits] {
        collect::ArchiveProgress progress;
        progress.starting = [this](std::size_t index) {
            QMetaObject::invokeMethod(
                this, [this, index] { fundStarting(index); }, Qt::QueuedConnection);
        };
        // The state of a reply comes just before its quarters, on this thread.
        auto state = std::make_shared<collect::ReplyState>(collect::ReplyState::Received);
        // The state sits in a shared cell and is copied into each read post, so each fund's rows
        // carry the reply state reported just before them.
        progress.replyState = [state](std::size_t, collect::ReplyState replyState) { *state = replyState; };
        progress.read = [this, state](std::size_t index, std::vector<collect::ArchiveQuarter> quarters) {
            QMetaObject::invokeMethod(
                this,
                [this, index, quarters = std::move(quarters), replyState = *state] {
                    fundRead(index, quarters, replyState);
                },
                Qt::QueuedConnection);
        };
        progress.waiting = [this](std::chrono::seconds wait) {
            QMetaObject::invokeMethod(
                this,
                [this, wait] {
                    // A wait notice that arrives after the end is dropped, so it never overwrites
                    // the final line.
                    if (m_fetching)
                        app::setControlText(m_progress,
                                            collect::serviceWaitText(collect::Service::Archive, wait));
                },
                Qt::QueuedConnection);
        };
        progress.waited = [this] {
            QMetaObject::invokeMethod(
                this, [this] { showReading(); }, Qt::QueuedConnection);
        };
        progress.tallied = [this](const collect::ServiceTally& tally, std::chrono::minutes budget) {
            QMetaObject::invokeMethod(
                this,
                [this, lines = collect::pushbackLines(collect::Service::Archive, tally, budget)] {
                    // Only the latest tally is kept, and ended() turns it into the pushback part
                    // of its line.
                    m_pushback = lines;
                },
                Qt::QueuedConnection);
        };
        // This blocks on the worker thread until the fetch ends or m_abort is set; its result
        // decides which final line ended() writes.
        const bool complete = collect::fetchArchives(addresses, codes, limits, m_abort, progress);
        QMetaObject::invokeMethod(
            this, [this, complete] { ended(complete); }, Qt::QueuedConnection);
    });
}

// stop is called from 停止, from closeEvent and from the destructor; the join needs no help from the
// window, since the worker only posts to it, and only a call made while m_fetching is still true
// writes the stopped line.
void HoldingsChangeWindow::stop()
{
    m_abort.store(true);
    if (m_worker.joinable())
        m_worker.join();
    if (m_fetching)
        ended(false);
}

// Indices from the worker are checked against m_funds, and a post that comes after the end is
// ignored.
void HoldingsChangeWindow::fundStarting(std::size_t index)
{
    if (!m_fetching || index >= m_funds.size())
        return;
    m_reading = index;
    showReading();
}

// Shows a 1-based position over the fund count and then the code, so the third of five funds reads
// "3 / 5：" followed by its code.
void HoldingsChangeWindow::showReading()
{
    if (!m_fetching || m_reading >= m_funds.size())
        return;
    app::setControlText(m_progress, text::utf8ToGbk("正在读取季度持仓 ") + std::to_string(m_reading + 1) +
                                        " / " + std::to_string(m_funds.size()) + text::utf8ToGbk("：") +
                                        m_funds[m_reading].code);
}

// Each read appends one FundChange, so rows follow arrival order; the money view is then worked
// out again from all changes so far, before both tabs are redrawn.
void HoldingsChangeWindow::fundRead(std::size_t index, const std::vector<collect::ArchiveQuarter>& quarters,
                                    collect::ReplyState state)
{
    if (!m_fetching || index >= m_funds.size())
        return;
    m_changes.push_back(fundChange(m_funds[index].code, m_funds[index].name, quarters));
    m_changes.back().archiveReply = state;
    m_money = view::moneyChange(m_changes, m_amounts);
    showFunds();
}

// The line counts the funds read so far, which after 停止 can be fewer than the funds asked for.
void HoldingsChangeWindow::ended(bool complete)
{
    // Once only: after 停止 the worker's own word that it ended comes late and says nothing new.
    if (!m_fetching)
        return;
    m_fetching = false;
    m_stop->setEnabled(false);
    const std::string count = std::to_string(m_changes.size());
    std::string line = complete ? text::utf8ToGbk("已读取 ") + count + text::utf8ToGbk(" 只基金的季度持仓")
                                : text::utf8ToGbk("已停止，读取了 ") + count + text::utf8ToGbk(" 只基金");
    // What the archive service refused, when it did: the notes of the funds say which.
    const std::string pushback = collect::pushbackStatusLine(m_pushback);
    // Pushback is added only when the run completed; a stopped run reports only how many funds
    // were read.
    if (complete && !pushback.empty())
        line += text::utf8ToGbk("；") + pushback;
    app::setControlText(m_progress, line);
}

void HoldingsChangeWindow::showFunds()
{
    std::vector<std::vector<std::string>> rows;
    for (const FundChange& fund : m_changes)
        rows.push_back(fundChangeCells(fund));
    // Rows are only ever appended, so reselecting the same index after the refill keeps the same
    // fund in view; with no selection yet, the first row is chosen.
    const int selected = m_fundTable->currentRow();
    // In the fund table, only columns 4 and 5 are aligned right.
    fillTable(m_fundTable, rows, 4, 5);
    if (!m_changes.empty())
        m_fundTable->selectRow(selected < 0 ? 0 : selected);
    showStocks();

    std::vector<std::vector<std::string>> money;
    for (const MoneyChangeRow& row : m_money.rows)
        money.push_back(moneyChangeCells(row));
    // Every money column from kFirstNumberColumn to the end is aligned right; with no rows the
    // range aligns nothing.
    fillTable(m_moneyTable, money, kFirstNumberColumn, money.empty() ? 0 : money.front().size());
    app::setControlText(m_summary, moneyChangeSummary(m_money));
}

// When there is no current row, or the row lies past m_changes, the stock table is emptied.
void HoldingsChangeWindow::showStocks()
{
    const int row = m_fundTable->currentRow();
    std::vector<std::vector<std::string>> rows;
    if (row >= 0 && static_cast<std::size_t>(row) < m_changes.size())
        for (const StockChange& stock : m_changes[static_cast<std::size_t>(row)].stocks)
            rows.push_back(stockChangeCells(stock));
    // In the stock table, columns 2 through 4 are aligned right.
    fillTable(m_stockTable, rows, kFirstNumberColumn, 4);
}

void HoldingsChangeWindow::copyTable()
{
    // A clipboard given by the services replaces the application's own.
    QClipboard* clipboard = m_services.clipboard ? m_services.clipboard : QGuiApplication::clipboard();
    // The copy follows the visible tab: index 1 copies the money table, and any other index copies
    // the fund changes.
    const bool money = m_tabs->currentIndex() == 1;
    clipboard->setText(app::toQString(money ? moneyChangeCopyText(m_money) : fundChangesCopyText(m_changes)));
}

// Closing sets the abort flag and waits for the worker to end before the close is accepted.
void HoldingsChangeWindow::closeEvent(QCloseEvent* event)
{
    stop();
    event->accept();
}

// The window and its tab bar are styled together; the constructor passes the services' theme, or 1
// when there is none.
void HoldingsChangeWindow::applyTheme(std::int32_t theme)
{
    applyTabbedWindowTheme(*this, *m_tabs->tabBar(), theme);
}

}  // namespace corvelle::view
