// The results list's context menu and its entries' work.
#include "windows/widgets/results_menu.h"

#include "collect/holding_record.h"
#include "collect/overlap_matrix.h"
#include "results/cell_texts.h"
#include "results/widgets/link_opener.h"
#include "results/widgets/results_list_model.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "windows/menu_rows.h"
#include "windows/widgets/fund_holders_dialog.h"
#include "windows/widgets/fund_overlap_window.h"
#include "windows/widgets/holdings_change_window.h"
#include "windows/widgets/lookthrough_window.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/today_window.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>

namespace corvelle::windows {

namespace {

// The menu font's size in pixels, passed to layoutFont.
constexpr int kMenuPixels = 16;

bool selectedLinkOpens(const QAbstractItemView* list, const results::AnalysisSession& session)
{
    // No selected row gives no link. A link counts only if openableAddress accepts it against the
    // session's fund site base.
    const std::optional<std::string> link = results::selectedRowLink(list);
    return link && results::openableAddress(*link, session.addresses().fundSiteBase).has_value();
}

bool anyFundYieldedHoldings(const std::vector<collect::FundInfo>& funds)
{
    // An empty fund list gives false, which disables the four window entries that need read
    // holdings.
    return std::any_of(funds.begin(), funds.end(), [](const collect::FundInfo& fund) {
        return fund.outcome == collect::FundOutcome::HoldingsRead;
    });
}

void addEntry(QMenu* menu, const char* objectName, const char* text, bool enabled, QObject& context,
              std::function<void()> work)
{
    // The action is added to the menu, so it goes when the menu deletes itself.
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(objectName));
    action->setEnabled(enabled);
    // The receiver is context, so once context is destroyed a triggered entry does nothing.
    QObject::connect(action, &QAction::triggered, &context, [work = std::move(work)] { work(); });
}

}  // namespace

std::optional<results::AnalysisSession::RowDetails>
selectedRowDetails(const QAbstractItemView* list, const results::AnalysisSession& session)
{
    // A list without a results model has no rows to describe.
    const results::ResultsListModel* model = results::resultsModelOf(list);
    if (model == nullptr)
        return std::nullopt;
    // The model's table version is passed with the selection, so the session can refuse a row when
    // its table has changed since the list was filled.
    return session.detailsAtRow(shell::currentSelection(list), model->tableVersion());
}

namespace {

// The selected row's cells as the list shows them; empty cells when none is selected.
results::CellRow selectedCells(const QAbstractItemView* list)
{
    const results::ResultsListModel* model = results::resultsModelOf(list);
    // No model or no selected row gives an empty CellRow.
    const results::ShownRow* row = model ? model->rowAt(shell::currentSelection(list)) : nullptr;
    return row ? row->cells : results::CellRow{};
}

}  // namespace

QMenu* makeResultsMenu(shell::MainWindow& window, results::AnalysisSession& session, QObject& context,
                       ResultsServices services)
{
    const QAbstractItemView* list = window.resultsList();
    // Each entry's enabled state is fixed here, when the menu is built. Its work checks the state
    // again when it is triggered.
    const auto details = selectedRowDetails(list, session);
    const bool hasHolders = details && !details->record.sources.empty();
    const bool hasOverlap = anyFundYieldedHoldings(session.lastRunFunds());
    // currentSelection is negative when no row is selected.
    const bool hasRow = shell::currentSelection(list) >= 0;

    auto* menu = new QMenu(&window);  // owned by the window until it deletes itself on closing
    menu->setObjectName(QString::fromUtf8("菜单_结果列表"));
    // The window owns the menu until it closes, and WA_DeleteOnClose then deletes it, so each
    // right-click makes a fresh menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(shell::layoutFont(kMenuPixels));
    addEntry(menu, "菜单项_持有基金", "持有基金…", hasHolders, context,
             [&window, &session] { showSelectedFundHolders(window, session); });
    addEntry(menu, "菜单项_基金重合度", "基金重合度…", hasOverlap, context,
             [&window, &session] { showFundOverlap(window, session); });
    addEntry(menu, "菜单项_持仓穿透", "我的持仓穿透…", hasOverlap, context,
             [&window, &session, windows = services.windows] { showLookThrough(window, session, windows); });
    addEntry(
        menu, "菜单项_持仓变化", "持仓变化…", hasOverlap, context,
        [&window, &session, windows = services.windows] { showHoldingsChange(window, session, windows); });
    addEntry(menu, "菜单项_今日估算", "今日估算…", hasOverlap, context,
             [&window, &session, windows = std::move(services.windows)] {
                 showTodayEstimate(window, session, windows);
             });
    menu->addSeparator();
    addEntry(menu, "菜单项_打开网页", "打开网页", selectedLinkOpens(list, session), context,
             [&window, &session, browser = std::move(services.openWebAddress)] {
                 openSelectedLink(window.resultsList(), session, browser);
             });
    addEntry(menu, "菜单项_复制", "复制", hasRow, context,
             [&window, clipboard = services.clipboard] { copySelectedRow(window.resultsList(), clipboard); });
    return menu;
}

void showSelectedFundHolders(shell::MainWindow& window, const results::AnalysisSession& session)
{
    const QAbstractItemView* list = window.resultsList();
    const auto details = selectedRowDetails(list, session);
    // The check is repeated because the table may have changed between building the menu and
    // choosing the entry.
    if (!details || details->record.sources.empty())
        return;
    // make runs inside openMenuWindow during this call, so capturing details and list by reference
    // is sound. A dialog replaces no open window.
    openMenuWindow(window, Opening::Dialog, [&] {
        return new FundHoldersDialog(selectedCells(list), results::industryLine(details->record),
                                     fundHolders(details->record, details->funds), &window);
    });
}

void showFundOverlap(shell::MainWindow& window, const results::AnalysisSession& session)
{
    collect::OverlapMatrix overlap(session.lastRunFunds());
    // A run with no funds gives a size of 0, and then no window opens.
    if (overlap.size() == 0)
        return;
    openMenuWindow(window, Opening::OneOfItsKind,
                   [&] { return new FundOverlapWindow(std::move(overlap), &window); });
}

void showLookThrough(shell::MainWindow& window, const results::AnalysisSession& session,
                     const WindowServices& services)
{
    // run is a local copy of the last run, moved into the window, so the window keeps that run
    // even when a later one replaces it in the session.
    results::AnalysisSession::RunResult run = session.lastRunResult();
    if (!anyFundYieldedHoldings(run.funds))
        return;
    openMenuWindow(window, Opening::OneOfItsKind,
                   [&] { return new LookThroughWindow(std::move(run), services, &window); });
}

void showHoldingsChange(shell::MainWindow& window, const results::AnalysisSession& session,
                        const WindowServices& services)
{
    const results::AnalysisSession::RunResult run = session.lastRunResult();
    if (!anyFundYieldedHoldings(run.funds))
        return;
    openMenuWindow(window, Opening::OneOfItsKind, [&] {
        // run is const here and passed as is, together with the session's addresses and limits for
        // the window's own requests.
        return new HoldingsChangeWindow(run, session.addresses(), session.limits(), services, &window);
    });
}

void showTodayEstimate(shell::MainWindow& window, results::AnalysisSession& session,
                       const WindowServices& services)
{
    results::AnalysisSession::RunResult run = session.lastRunResult();
    if (!anyFundYieldedHoldings(run.funds))
        return;
    // The window is closed (and its refresh stopped) before the session goes: the program's shutdown
    // closes the menu windows right after stopping the session.
    QuoteService quotes{session.addresses(), session.limits(),
                        [&session, &window](std::uint64_t taken, const collect::RefreshedQuotes& refreshed,
                                            std::chrono::system_clock::time_point at) {
                            (void)session.applyQuotes(taken, refreshed, at);
                            handQuotesToMenuWindows(window, taken, refreshed, at);
                        }};
    openMenuWindow(window, Opening::OneOfItsKind,
                   [&] { return new TodayWindow(std::move(run), services, std::move(quotes), &window); });
}

void copySelectedRow(const QAbstractItemView* list, QClipboard* clipboard)
{
    // Nothing is copied when no row is selected or no clipboard was given.
    if (shell::currentSelection(list) < 0 || clipboard == nullptr)
        return;
    clipboard->setText(shell::toQString(copyText(selectedCells(list))));
}

}  // namespace corvelle::windows
