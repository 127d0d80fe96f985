// Many funds: the merge, the sorts and the 基金重合度 window at 1,000 to 100,000 records (100 to 10,000
// funds), the quadratic reference beside the program's own code in the same run, the longest stretch the
// UI thread was kept from its event loop during a sort and an overlap window's opening, and how long a
// close takes while the long steps run.
//
// Usage: bench_scale [largest record count, default 100000] [records the old code is run up to, default
// 10000] [funds the old overlap window is built for up to, default 1000]
#include "bench/bench_fund_page.h"
#include "bench/ui_block_watch.h"
#include "collect/fund_overlap.h"
#include "collect/overlap_matrix.h"
#include "results/analysis_session.h"
#include "results/column_sort.h"
#include "results/widgets/qt_results_display.h"
#include "results/widgets/qt_ui_dispatcher.h"
#include "shell/ini_text.h"
#include "shell/settings_file.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/support/pairwise_overlap.h"
#include "tests/support/quadratic_reference.h"
#include "text/charset.h"
#include "windows/overlap_texts.h"
#include "windows/widgets/fund_overlap_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <httplib.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using corvelle::collect::FundInfo;
using corvelle::collect::HoldingRecord;
using corvelle::collect::RecordList;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename F> double timeMs(F f)
{
    const auto start = Clock::now();
    f();
    return msSince(start);
}

// Resident memory in MiB, where the system tells it (Linux); 0 elsewhere.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The resident size once the allocator has handed back what it holds free, so that what an earlier step
// freed does not hide the next step's growth.
double settledResidentMiB()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return residentMiB();
}

// The holdings of a run: nine records in ten carry a name no other record carries, as a pasted watch list
// gives; the tenth repeats an earlier name. Prices and ratios repeat often, counts are mostly 1.
RecordList holdingsOf(int count)
{
    RecordList holdings;
    holdings.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int stock = (i % 10 == 9) ? i / 3 : i;
        HoldingRecord record;
        record.code = std::to_string(600000 + stock);
        record.name = "stock" + std::to_string(stock);
        record.link = "http://127.0.0.1:18731/sh" + record.code + ".html";
        record.ratio = static_cast<float>((i * 37) % 1000) / 100.0F;
        record.repeatCount = 1;
        record.price = static_cast<float>((i * 53) % 5000) / 10.0F;
        record.sources = {{std::to_string(100000 + i / 10), record.ratio}};
        holdings.push_back(record);
    }
    return holdings;
}

struct TableFigures {
    double merge = -1;
    double countSort = -1;
    double priceSort = -1;
};

TableFigures newTableFigures(int count)
{
    TableFigures figures;
    corvelle::results::RandomSource random;
    RecordList holdings = holdingsOf(count);
    RecordList table;
    figures.merge = timeMs([&] { (void)corvelle::collect::mergeHoldings(holdings, table); });
    figures.countSort = timeMs([&] {
        (void)corvelle::results::sortWholeTable(table, corvelle::results::SortColumn::RepeatCount, random,
                                                nullptr);
    });
    figures.priceSort = timeMs([&] {
        (void)corvelle::results::sortWholeTable(table, corvelle::results::SortColumn::Price, random, nullptr);
    });
    return figures;
}

TableFigures oldTableFigures(int count)
{
    namespace reference = corvelle::testing::reference;
    TableFigures figures;
    corvelle::results::RandomSource random;
    RecordList holdings = holdingsOf(count);
    RecordList table;
    figures.merge = timeMs([&] { reference::mergeHoldings(holdings, table); });
    const int last = static_cast<int>(table.size());
    figures.countSort = timeMs([&] {
        reference::quickSortDescending(
            table, 1, last, [](const HoldingRecord& r) { return r.repeatCount; }, random);
    });
    figures.priceSort = timeMs([&] {
        reference::quickSortDescending(
            table, 1, last, [](const HoldingRecord& r) { return r.price; }, random);
    });
    return figures;
}

std::string cell(double ms)
{
    if (ms < 0)
        return "skipped";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

// How long the long steps take to give up once the stop flag turns true, the flag set a little after they
// began.
void closeLatency(int count)
{
    for (const int step : {0, 1}) {
        RecordList holdings = holdingsOf(count);
        RecordList table;
        corvelle::results::RandomSource random;
        if (step == 1)
            (void)corvelle::collect::mergeHoldings(holdings, table);
        std::atomic<bool> stop{false};
        Clock::time_point stopAt;
        bool finished = false;
        std::thread worker([&] {
            finished = step == 0 ? corvelle::collect::mergeHoldings(holdings, table, &stop)
                                 : corvelle::results::sortWholeTable(
                                       table, corvelle::results::SortColumn::Price, random, &stop);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stopAt = Clock::now();
        stop.store(true);
        worker.join();
        std::printf("  stop during the %s of %d records: returned %.2f ms after the flag (%s)\n",
                    step == 0 ? "merge" : "price sort", count, msSince(stopAt),
                    finished ? "had already finished" : "given up");
    }
}

// Funds with ten holdings each out of a pool of stocks, so pairs overlap.
std::vector<FundInfo> fundsOf(int count)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> stock(0, 2999);
    std::uniform_real_distribution<float> ratio(0.5F, 9.5F);
    std::vector<FundInfo> funds;
    for (int i = 0; i < count; ++i) {
        FundInfo fund{std::to_string(100000 + i),
                      "fund" + std::to_string(i),
                      i % 9 == 0 ? "2026-06-30" : "2026-09-30",
                      corvelle::collect::FundOutcome::HoldingsRead,
                      {}};
        for (int row = 0; row < 10; ++row)
            fund.holdings.push_back({"stock" + std::to_string(stock(random)), ratio(random)});
        funds.push_back(fund);
    }
    return funds;
}

// The window as it was first built: one table item per cell, all made at once on the UI thread.
QWidget* oldOverlapWindow(const std::vector<FundInfo>& funds)
{
    namespace windows = corvelle::windows;
    const corvelle::testing::PairwiseOverlap overlap = corvelle::testing::pairwiseOverlap(funds);
    auto* window = new QWidget(nullptr, Qt::Window);
    const int n = static_cast<int>(overlap.size());
    auto* table = new QTableWidget(n, n, window);
    const double largest = overlap.largest();
    for (int row = 0; row < n; ++row) {
        const auto& fund = overlap.header.funds[static_cast<std::size_t>(row)];
        table->setVerticalHeaderItem(
            row, new QTableWidgetItem(corvelle::shell::toQString(windows::overlapRowHeader(fund))));
        table->setHorizontalHeaderItem(row, new QTableWidgetItem(corvelle::shell::toQString(fund.code)));
        for (int column = 0; column < n; ++column) {
            const double value = overlap.at(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
            const double shade = windows::overlapShade(value, largest);
            auto* item = new QTableWidgetItem(corvelle::shell::toQString(windows::overlapText(value)));
            item->setBackground(corvelle::shell::colourFromBgr(windows::overlapCellColour(shade)));
            item->setForeground(corvelle::shell::colourFromBgr(windows::overlapTextColour(shade)));
            table->setItem(row, column, item);
        }
    }
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    return window;
}

void overlapFigures(QApplication& app, int oldLimit)
{
    std::printf("\n== 基金重合度 window: build, show and first paint, all on the UI thread\n");
    std::printf("| funds | old (item per cell) | old memory | new (model) | new memory |\n");
    // The first window of each kind loads fonts and styles; neither is measured with that.
    for (int kind = 0; kind < 2; ++kind) {
        QWidget* warm =
            kind == 0
                ? oldOverlapWindow(fundsOf(3))
                : new corvelle::windows::FundOverlapWindow(corvelle::collect::OverlapMatrix(fundsOf(3)));
        warm->show();
        app.processEvents();
        delete warm;
        app.processEvents();
    }
    for (const int count : {100, 1000, 10000}) {
        const std::vector<FundInfo> funds = fundsOf(count);
        // The model-backed window first: the old one leaves hundreds of MiB behind in the allocator.
        double before = settledResidentMiB();
        corvelle::bench::BlockWatch watch;
        watch.start();
        corvelle::windows::FundOverlapWindow* window = nullptr;
        watch.runOnUi([&] {
            window = new corvelle::windows::FundOverlapWindow(corvelle::collect::OverlapMatrix(funds));
            window->show();
            app.processEvents();
        });
        const double newMs = watch.stopMs();
        const double newMiB = residentMiB() - before;
        delete window;
        app.processEvents();

        double oldMs = -1;
        double oldMiB = 0;
        if (count <= oldLimit) {
            before = settledResidentMiB();
            QWidget* oldWindow = nullptr;
            oldMs = timeMs([&] {
                oldWindow = oldOverlapWindow(funds);
                oldWindow->show();
                app.processEvents();
            });
            oldMiB = residentMiB() - before;
            delete oldWindow;
            app.processEvents();
        }
        std::printf("| %d | %s | %s | %.1f ms | %.1f MiB |\n", count, cell(oldMs).c_str(),
                    oldMs < 0 ? "-" : (std::to_string(static_cast<int>(oldMiB)) + " MiB").c_str(), newMs,
                    newMiB);
    }
}

// The sort of a long table on the real list: a run of funds of ten stocks each fills the table, then a
// press on 价格▼ sorts and refills it; and a close while a press's sort is under way.
void sortOnTheWindow(QApplication& app, int records)
{
    const int funds = records / 10;
    httplib::Server server;
    server.Get(R"(/(\d{6})\.html)", [](const httplib::Request& request, httplib::Response& response) {
        const int fund = std::stoi(request.matches[1].str()) - 100000;
        const std::string page = corvelle::bench::fundPage(100000 + fund * 10, [fund](int row) {
            return std::to_string((fund * 7 + row * 3) % 40) + ".25";
        });
        response.set_content(page, "text/html; charset=utf-8");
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
    app.processEvents();  // the window's first paint (fonts, styles) is not part of the run
    corvelle::results::QtUiDispatcher dispatcher(&window);
    corvelle::results::QtResultsDisplay display(window.resultsList(), window.progressLabel());
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto session = std::make_unique<corvelle::results::AnalysisSession>(
        dispatcher, display, corvelle::collect::ServiceAddresses{base + "/", base});
    std::string codes;
    for (int fund = 0; fund < funds; ++fund)
        codes += std::to_string(100000 + fund) + "\r\n";

    const auto waitForRows = [&](int rows, const QElapsedTimer& since) {
        while ((session->isRunning() || window.resultsList()->model()->rowCount() < rows) &&
               since.elapsed() < 600000)
            app.processEvents(QEventLoop::AllEvents, 5);
    };
    corvelle::bench::BlockWatch watch;
    QElapsedTimer run;
    run.start();
    watch.start();
    double startCallMs = 0;
    watch.runOnUi([&] { startCallMs = timeMs([&] { session->startAnalysis(codes); }); });
    waitForRows(records, run);
    session->waitForWorkers();
    app.processEvents();
    const double runBlock = watch.stopMs();
    std::printf("\n== %d records on the real list (offscreen): a run of %d funds took %.1f s with the list "
                "filled; the start's handler %.2f ms; longest UI block over the whole run %.1f ms\n",
                window.resultsList()->model()->rowCount(), funds, run.elapsed() / 1000.0, startCallMs,
                runBlock);

    // The press: wait until the list was emptied and holds every row again.
    bool emptied = false;
    auto* model = window.resultsList()->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { emptied = true; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { emptied = true; });
    QElapsedTimer press;
    press.start();
    watch.start();
    double pressCallMs = 0;
    watch.runOnUi(
        [&] { pressCallMs = timeMs([&] { session->sortAndShow(corvelle::results::SortColumn::Price); }); });
    while (press.elapsed() < 600000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        if (emptied && window.resultsList()->model()->rowCount() == records)
            break;
    }
    const double sortBlock = watch.stopMs();
    std::printf(
        "  价格▼: the press's handler %.2f ms; sorted and the list refilled after %.1f ms; longest UI block "
        "%.1f ms\n",
        pressCallMs, press.nsecsElapsed() / 1e6, sortBlock);
    session->waitForWorkers();

    // Close while a press's sort is under way.
    session->sortAndShow(corvelle::results::SortColumn::Ratio);
    const double closeMs = timeMs([&] { session->shutdown(); });
    std::printf("  close right after a press on 持仓比例▼: shutdown took %.2f ms\n", closeMs);
    session.reset();
    server.stop();
    thread.join();
}

}  // namespace

// 配置.ini with many saved amounts, read for the funds of a look-through window and written back with a
// change for each: one key at a time (a pass over the whole text per fund) beside one pass for all.
void iniFigures()
{
    constexpr int kAmounts = 380000;
    constexpr int kFunds = 50;
    const std::string section = corvelle::text::utf8ToGbk("持有金额");
    std::string text = "[" + section + "]\r\n";
    for (int i = 0; i < kAmounts; ++i)
        text += std::to_string(100000 + i) + "=" + std::to_string(i % 997) + ".5\r\n";
    std::vector<std::string> codes;
    std::vector<corvelle::shell::HoldingAmountSetting> changes;
    for (int i = 0; i < kFunds; ++i) {
        codes.push_back(std::to_string(100000 + (i * 7919) % kAmounts));
        changes.emplace_back(codes.back(), std::to_string(i) + ".25");
    }
    std::size_t found = 0;
    const double readOld = timeMs([&] {
        for (const std::string& code : codes)
            found += corvelle::shell::findIniValue(text, section, code).has_value() ? 1 : 0;
    });
    const double readNew = timeMs([&] { found += corvelle::shell::holdingAmountTexts(text, codes).size(); });
    std::string savedOld;
    std::string savedNew;
    const double saveOld = timeMs([&] {
        savedOld = text;
        for (const auto& [code, amount] : changes)
            savedOld = corvelle::shell::withIniValue(savedOld, section, code, amount);
    });
    const double saveNew = timeMs([&] { savedNew = corvelle::shell::withHoldingAmounts(text, changes); });
    std::printf("\n== 配置.ini of %.1f MiB with %d amounts, %d funds (%zu found, saved texts %s)\n",
                static_cast<double>(text.size()) / (1024 * 1024), kAmounts, kFunds, found,
                savedOld == savedNew ? "equal" : "DIFFER");
    std::printf("| step | one key at a time | one pass |\n| open (read the amounts) | %.1f ms | %.1f ms |\n"
                "| save (write the changes) | %.1f ms | %.1f ms |\n",
                readOld, readNew, saveOld, saveNew);
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int oldLimit = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int oldOverlapLimit = argc > 3 ? std::atoi(argv[3]) : 1000;
    QApplication app(argc, argv);

    std::printf(
        "== merge and sorts, single thread (old: the quadratic merge and the random-pivot quicksort)\n");
    std::printf("| records | merge old | merge new | count sort old | count sort new | 价格▼ sort old | "
                "价格▼ sort new | new merge + count sort |\n");
    for (const int count : {1000, 10000, 100000}) {
        if (count > largest)
            break;
        const TableFigures fresh = newTableFigures(count);
        const TableFigures old = count <= oldLimit ? oldTableFigures(count) : TableFigures{};
        std::printf("| %d | %s | %s | %s | %s | %s | %s | %s |\n", count, cell(old.merge).c_str(),
                    cell(fresh.merge).c_str(), cell(old.countSort).c_str(), cell(fresh.countSort).c_str(),
                    cell(old.priceSort).c_str(), cell(fresh.priceSort).c_str(),
                    cell(fresh.merge + fresh.countSort).c_str());
    }
    std::printf("(old skipped past %d records: quadratic, it grows a hundredfold per tenfold)\n", oldLimit);
    closeLatency(largest);

    iniFigures();
    overlapFigures(app, oldOverlapLimit);
    sortOnTheWindow(app, largest);
    return 0;
}
