// The results list's context menu: 持有基金…, 基金重合度…, 我的持仓穿透…, 持仓变化…, 今日估算…, 打开网页
// and 复制, and what each entry does.
#pragma once

#include "results/analysis_session.h"
#include "windows/widgets/results_services.h"

#include <optional>

class QClipboard;
class QMenu;
class QObject;
class QAbstractItemView;

namespace corvelle::shell {
class MainWindow;
}

namespace corvelle::windows {

// The menu for the list as it is now, a child of the window that deletes itself once closed; entries
// with nothing to show are disabled (no selected row, a row the table no longer has in that place, no
// run yet). Its entries act through context, so they stop when context goes away; session must live
// until then. objectNames: the menu "菜单_结果列表", the entries "菜单项_持有基金", "菜单项_基金重合度",
// "菜单项_持仓穿透", "菜单项_持仓变化", "菜单项_今日估算", "菜单项_打开网页", "菜单项_复制". 打开网页 opens
// through services' browser, 复制 copies to services' clipboard, and the windows get services' window part.
[[nodiscard]] QMenu* makeResultsMenu(shell::MainWindow& window, results::AnalysisSession& session,
                                     QObject& context, ResultsServices services = {});

// The selected row's record and the facts of the run's funds, when the table still holds the rows the
// list shows in that order; nothing when no row is selected or the table has changed under it.
[[nodiscard]] std::optional<results::AnalysisSession::RowDetails>
selectedRowDetails(const QAbstractItemView* list, const results::AnalysisSession& session);

// The entries' work, each on the state at the moment of the call and doing nothing when it has nothing
// to show. Each opens through the door of menu_window_door, which the program asks to theme and close
// them. The 持有基金 dialog is modal and the 基金重合度 window is not; both belong to the window and go
// when closed (a new overlap window replaces an open one).
void showSelectedFundHolders(shell::MainWindow& window, const results::AnalysisSession& session);
void showFundOverlap(shell::MainWindow& window, const results::AnalysisSession& session);
// The 我的持仓穿透 window over the last run, non-modal like the overlap window and likewise replacing an
// open one. It is repainted when the theme changes and closed (saving) when the program ends.
void showLookThrough(shell::MainWindow& window, const results::AnalysisSession& session,
                     const WindowServices& services);
// The 持仓变化 window over the last run's funds, non-modal and replacing an open one like the others; it
// reads the amounts as services say and asks the session's archive service. It is repainted when the
// theme changes and closed (stopping its requests) when the program ends.
void showHoldingsChange(shell::MainWindow& window, const results::AnalysisSession& session,
                        const WindowServices& services);
// The 今日估算 window over the last run, non-modal and replacing an open one like the others; it reads the
// amounts as services say and is repainted when the theme changes. Its 刷新行情 asks the session's quote
// service, and what comes updates the session's table (the list's prices) and the open 我的持仓穿透 window;
// it stops when the program ends.
void showTodayEstimate(shell::MainWindow& window, results::AnalysisSession& session,
                       const WindowServices& services);
// The selected row's five cell texts, TAB between them, as clipboard's text; nothing without a clipboard.
void copySelectedRow(const QAbstractItemView* list, QClipboard* clipboard);

}  // namespace corvelle::windows
