// The main window's label and list events, connected to the session's operations.
#include "windows/widgets/results_controller.h"

#include "results/widgets/link_opener.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/results_menu.h"

#include <QMenu>
#include <QPoint>
#include <QTreeView>

#include <utility>

namespace corvelle::windows {

// Every connection has context as its receiver, so destroying context disconnects them all. The
// lambdas hold window and session by reference, which is why session must outlive context.
void connectResultsView(shell::MainWindow& window, results::AnalysisSession& session, QObject& context,
                        ResultsServices services)
{
    // A release starts the run while the sort labels act on a press. startAnalysis's result is
    // discarded.
    QObject::connect(window.analyseLabel(), &shell::ClickLabel::released, &context, [&window, &session] {
        (void)session.startAnalysis(shell::editBoxText(window.codeBox()));
    });
    // Binds one label's press to a sort. column is captured by value, so each label keeps its own
    // column.
    const auto sortOnPress = [&context, &session](shell::ClickLabel* label, results::SortColumn column) {
        QObject::connect(label, &shell::ClickLabel::pressed, &context,
                         [&session, column] { (void)session.sortAndShow(column); });
    };
    sortOnPress(window.repeatCountLabel(), results::SortColumn::RepeatCount);
    sortOnPress(window.priceLabel(), results::SortColumn::Price);
    sortOnPress(window.ratioLabel(), results::SortColumn::Ratio);
    // Only the browser is copied here, before services is moved into the context-menu lambda
    // below. Reversing the two would leave this lambda with a moved-from opener.
    QObject::connect(&window, &shell::MainWindow::resultsListDoubleClicked, &context,
                     [&window, &session, browser = services.openWebAddress] {
                         openSelectedLink(window.resultsList(), session, browser);
                     });
    QTreeView* list = window.resultsList();
    // With CustomContextMenu the list emits customContextMenuRequested on a right-click instead of
    // handling it itself.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        list, &QWidget::customContextMenuRequested, &context,
        [&window, &session, &context, list, services = std::move(services)](const QPoint& at) {
            // A list reports the position in its viewport, where the rows are.
            makeResultsMenu(window, session, context, services)->popup(list->viewport()->mapToGlobal(at));
        });
}

ResultsController::ResultsController(shell::MainWindow& window, collect::ServiceAddresses addresses,
                                     collect::FetchLimits limits, ResultsServices services)
    : m_window(window), m_dispatcher(&window), m_display(window.resultsList(), window.progressLabel()),
      m_session(m_dispatcher, m_display, std::move(addresses), std::move(limits), services.sortSeed)
{
    // m_connections is the receiver of every event connection, so those connections end with the
    // controller.
    connectResultsView(window, m_session, m_connections, std::move(services));
}

void ResultsController::applyTheme(std::int32_t theme)
{
    applyThemeToMenuWindows(m_window, theme);
}

void ResultsController::shutdown()
{
    // The session's run and workers are stopped before the menu windows close.
    m_session.shutdown();
    closeMenuWindows();
}

void ResultsController::closeMenuWindows()
{
    // The namespace-qualified call reaches the free function; an unqualified call would resolve to
    // this member and recurse.
    windows::closeMenuWindows(m_window);
}

}  // namespace corvelle::windows
