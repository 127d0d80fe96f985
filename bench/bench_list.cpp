// The results list at 100,000 rows on the real window (offscreen): for a refill and for a press on 价格▼,
// the longest stretch the UI thread was kept from its event loop and the time from the call to the first
// paint of the list that shows the new rows.
//
// Usage: bench_list [records, default 100000] [rounds, default 3]
#include "bench/bench_fund_page.h"
#include "bench/ui_block_watch.h"
#include "results/analysis_session.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/widgets/main_window.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int kRowsPerFund = 10;

// Notes the first paint of the list's rows once the list has been emptied or reset: the first time the
// user sees the new rows.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QAbstractItemView* list) : m_list(list)
    {
        list->viewport()->installEventFilter(this);
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_emptied = true; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_emptied = true; });
    }
    void start()
    {
        m_emptied = false;
        m_paintedMs = -1;
        m_since.start();
    }
    [[nodiscard]] bool emptied() const { return m_emptied; }
    [[nodiscard]] double paintedMs() const { return m_paintedMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_emptied && m_paintedMs < 0 && m_list->model()->rowCount() > 0)
            m_paintedMs = static_cast<double>(m_since.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_list;
    QElapsedTimer m_since;
    bool m_emptied = false;
    double m_paintedMs = -1;
};

struct Figures {
    double block = 0;
    double firstPaint = 0;
    double allRows = 0;
};

// Runs step on the UI thread and waits for the list to be emptied and to hold records rows again.
Figures measure(QApplication& app, QAbstractItemView* list, FirstPaint& paint, int records,
                const std::function<void()>& step)
{
    corvelle::bench::BlockWatch watch;
    watch.start();
    paint.start();
    QElapsedTimer since;
    since.start();
    step();
    Figures figures;
    while (since.elapsed() < 600000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        if (paint.emptied() && list->model()->rowCount() == records && figures.allRows == 0)
            figures.allRows = static_cast<double>(since.nsecsElapsed()) / 1e6;
        if (figures.allRows > 0 && paint.paintedMs() >= 0)
            break;
    }
    // The events the refill left behind (its last relayout and paint) belong to it too.
    app.processEvents();
    figures.block = watch.stopMs();
    figures.firstPaint = paint.paintedMs();
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QApplication app(argc, argv);

    httplib::Server server;
    server.Get(R"(/(\d{6})\.html)", [](const httplib::Request& request, httplib::Response& response) {
        const int fund = std::stoi(request.matches[1].str()) - 100000;
        response.set_content(corvelle::bench::fundPage(100000 + fund * kRowsPerFund,
                                                       [fund](int row) {
                                                           return std::to_string((fund * 7 + row * 3) % 40) +
                                                                  ".25";
                                                       }),
                             "text/html; charset=utf-8");
    });
    server.Get("/api/qt/stock/get", [](const httplib::Request& request, httplib::Response& response) {
        const std::string secid = request.get_param_value("secid");
        response.set_content(R"({"data":{"f43":)" + std::to_string(secid.size() * 7 % 300) +
                                 R"(.5,"f57":"x"}})",
                             "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    corvelle::shell::MainWindow window;
    window.show();
    app.processEvents();  // the window's first paint (fonts, styles) is not measured
    QAbstractItemView* list = window.resultsList();
    corvelle::results::QtUiDispatcher dispatcher(&window);
    corvelle::results::QtResultsDisplay display(window.resultsList(), window.progressLabel());
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    corvelle::results::AnalysisSession session(dispatcher, display, {base + "/", base});

    std::string codes;
    for (int fund = 0; fund < records / kRowsPerFund; ++fund)
        codes += std::to_string(100000 + fund) + "\r\n";
    QElapsedTimer run;
    run.start();
    session.startAnalysis(codes);
    while ((session.isRunning() || list->model()->rowCount() < records) && run.elapsed() < 600000)
        app.processEvents(QEventLoop::AllEvents, 5);
    session.waitForWorkers();
    app.processEvents();
    std::printf("%d rows shown after a run of %.1f s\n", list->model()->rowCount(), run.elapsed() / 1000.0);

    FirstPaint paint(list);
    std::printf("| round | refill: longest UI block | refill: first rows painted | refill: all rows | 价格▼: "
                "longest UI block | 价格▼: first rows painted | 价格▼: all rows |\n");
    for (int round = 1; round <= rounds; ++round) {
        // A refill is made on a worker, as a small table's sort makes it; the UI thread only swaps it in.
        std::thread refiller;
        const Figures refill = measure(app, list, paint, records,
                                       [&] { refiller = std::thread([&] { session.refillResultsList(); }); });
        refiller.join();
        const Figures sort = measure(app, list, paint, records, [&] {
            (void)session.sortAndShow(corvelle::results::SortColumn::Price);
        });
        session.waitForWorkers();
        std::printf("| %d | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n", round,
                    refill.block, refill.firstPaint, refill.allRows, sort.block, sort.firstPaint,
                    sort.allRows);
        // The next press must reorder the table again.
        (void)session.sortAndShow(corvelle::results::SortColumn::Ratio);
        session.waitForWorkers();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000)
            app.processEvents(QEventLoop::AllEvents, 5);
    }
    session.shutdown();
    server.stop();
    thread.join();
    return 0;
}
