// The results side of the main window: the analysis session, its display on the window's list, and the
// window's label and list events bound to it.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/http_client.h"
#include "results/analysis_session.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "windows/widgets/results_services.h"

#include <QObject>

#include <cstdint>

namespace corvelle::shell {
class MainWindow;
}

namespace corvelle::windows {

// Release over 标签_分析 starts an analysis of the code box's text; a press on 标签_重复次数,
// 标签_股票价格 or 标签_持仓比例 sorts by count, price or ratio and refills the list; a double-click on
// the list opens the selected record's link; a right-click on it opens its context menu (持有基金…,
// 基金重合度…, 我的持仓穿透…, 打开网页, 复制). 标签_股票代码 and 标签_股票名称 sort nothing. The
// connections end when context goes away (or the window); session must live until then.
void connectResultsView(shell::MainWindow& window, results::AnalysisSession& session, QObject& context,
                        ResultsServices services = {});

// The results side made and wired in one piece: the dispatcher to the UI thread, the list and progress
// label as the session's display, and the session itself. Make it on the UI thread after the window; it
// may outlive the window or die before it. The program stops it with shutdown when the window closes.
class ResultsController {
public:
    ResultsController(shell::MainWindow& window, collect::ServiceAddresses addresses,
                      collect::FetchLimits limits = {}, ResultsServices services = {});
    ResultsController(const ResultsController&) = delete;
    ResultsController& operator=(const ResultsController&) = delete;

    [[nodiscard]] results::AnalysisSession& session() { return m_session; }

    // Paints the windows opened from the list's menu in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme);

    // Stops a run in progress (the transfer under way is aborted) and joins every worker; then closes
    // the windows opened from the list's menu: 我的持仓穿透 saves its amounts and 持仓变化 stops and
    // joins its worker as they close.
    void shutdown();

    // Closes the windows opened from the list's menu, as shutdown does: before the amounts they weigh
    // change under them (another portfolio, an import), 我的持仓穿透 saving what was typed into the
    // portfolio it was typed for.
    void closeMenuWindows();

private:
    shell::MainWindow& m_window;
    results::QtUiDispatcher m_dispatcher;
    results::QtResultsDisplay m_display;
    results::AnalysisSession m_session;  // stopped and joined before the two above go
    QObject m_connections;               // last: the window's events stop reaching the session first
};

}  // namespace corvelle::windows
