// A refill of 1,000 rows on the real report list (offscreen): the time from the refill's start to its
// last row, and the longest stretch the UI thread was busy without coming back to its event loop.
#include "bench/bench_fund_page.h"
#include "results/analysis_session.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/widgets/main_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kFunds = 100;
constexpr int kRowsPerFund = 10;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    httplib::Server server;
    server.Get(R"(/(\d{6})\.html)", [](const httplib::Request& request, httplib::Response& response) {
        const int fund = std::stoi(request.matches[1].str()) - 100000;
        response.set_content(
            corvelle::bench::fundPage(600000 + fund * kRowsPerFund,
                                      [](int row) { return std::to_string(1 + row) + ".25"; }),
            "text/html; charset=utf-8");
    });
    server.Get("/api/qt/stock/get", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"data":{"f43":12.34,"f57":"x"}})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    corvelle::shell::MainWindow window;
    window.show();
    corvelle::results::QtUiDispatcher dispatcher(&window);
    corvelle::results::QtResultsDisplay display(window.resultsList(), window.progressLabel());
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    corvelle::results::AnalysisSession session(dispatcher, display, {base + "/", base});

    std::string codes;
    for (int fund = 0; fund < kFunds; ++fund)
        codes += (fund ? "\r\n" : "") + std::to_string(100000 + fund);

    // Fill the table with an analysis, and let its own refill finish.
    session.startAnalysis(codes);
    QElapsedTimer wait;
    wait.start();
    while ((session.isRunning() || window.resultsList()->model()->rowCount() < kFunds * kRowsPerFund) &&
           wait.elapsed() < 120000)
        app.processEvents(QEventLoop::AllEvents, 50);
    session.waitForWorkers();
    app.processEvents();

    // A timer that wants to run every millisecond sees every stretch the event loop was kept busy.
    qint64 longestBlockNs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestBlockNs = std::max(longestBlockNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    double bestFillMs = 1e9;
    qint64 worstBlockNs = 0;
    for (int round = 0; round < 5; ++round) {
        longestBlockNs = 0;
        sinceTick.start();
        ticker.start();
        QElapsedTimer fill;
        fill.start();
        session.refillResultsList();
        // Rows arrive after a "clear"; wait for the list to be emptied and filled again.
        bool emptied = false;
        auto* model = window.resultsList()->model();
        auto onReset = QObject::connect(model, &QAbstractItemModel::modelReset, [&] { emptied = true; });
        auto onRemoved = QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { emptied = true; });
        while (fill.elapsed() < 60000) {
            app.processEvents(QEventLoop::AllEvents, 5);
            if (emptied && window.resultsList()->model()->rowCount() == kFunds * kRowsPerFund)
                break;
        }
        QObject::disconnect(onReset);
        QObject::disconnect(onRemoved);
        bestFillMs = std::min(bestFillMs, fill.nsecsElapsed() / 1e6);
        ticker.stop();
        worstBlockNs = std::max(worstBlockNs, longestBlockNs);
        session.waitForWorkers();
    }
    std::printf("rows %d, refill %.1f ms (best of 5), longest UI block %.1f ms (worst of 5)\n",
                window.resultsList()->model()->rowCount(), bestFillMs, worstBlockNs / 1e6);

    session.shutdown();
    server.stop();
    thread.join();
    return 0;
}
