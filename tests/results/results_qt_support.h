// Helpers for the view's widget tests: waiting on the event loop, and a display that records what
// reaches the real list and label.
#pragma once

#include "results/results_snapshot.h"
#include "results/ui_ports.h"
#include "results/widgets/qt_results_display.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/support/results_list_qt.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::testing {

// Runs the event loop until condition holds or timeoutMs passed; the condition's last answer.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs every task posted so far.
inline void processPosted()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Forwards to the real list and label and keeps every progress caption, in order.
class RecordingQtDisplay final : public results::ResultsDisplay {
public:
    RecordingQtDisplay(QTreeView* list, QLabel* label) : m_inner(list, label) {}

    void showRows(std::shared_ptr<const results::ResultsSnapshot> snapshot) override
    {
        m_inner.showRows(std::move(snapshot));
    }
    [[nodiscard]] int rowCount() const override { return m_inner.rowCount(); }
    void setProgressText(const std::string& gbkText) override
    {
        progress.push_back(gbkText);
        m_inner.setProgressText(gbkText);
    }

    std::vector<std::string> progress;

private:
    results::QtResultsDisplay m_inner;
};

// The five cells of every row of the list, as the list shows them.
inline std::vector<results::CellRow> listRows(const QAbstractItemView* list)
{
    std::vector<results::CellRow> rows;
    for (int row = 0; row < shell::rowCount(list); ++row) {
        results::CellRow cells;
        for (int column = 0; column < 5; ++column)
            cells[static_cast<std::size_t>(column)] = shell::cellText(list, row, column);
        rows.push_back(cells);
    }
    return rows;
}

// The entry (by its object name) of a freshly opened context menu of the results list; the menus opened
// before are closed first. Null when no menu opened or it lacks the entry.
inline QAction* freshResultsMenuEntry(shell::MainWindow& window, const char* entryName)
{
    for (QMenu* menu : window.findChildren<QMenu*>(QString::fromUtf8("菜单_结果列表")))
        menu->close();
    processPosted();
    QTreeView* list = window.resultsList();
    const QPoint at(40, 10);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &request);
    for (QMenu* menu : window.findChildren<QMenu*>(QString::fromUtf8("菜单_结果列表")))
        if (menu->isVisible())
            return menu->findChild<QAction*>(QString::fromUtf8(entryName));
    return nullptr;
}

// True when a window was given its place before it was shown (not left where the desktop puts it), and
// its top left corner is in the free area of its screen.
inline bool placedOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return window->testAttribute(Qt::WA_Moved) && screen != nullptr &&
           screen->availableGeometry().contains(window->pos());
}

}  // namespace corvelle::testing
