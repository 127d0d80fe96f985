// The 持仓变化 window over many funds (offscreen): the time from opening it to the last fund shown, and
// the longest stretch the UI thread was busy without coming back to its event loop, with the money's
// tab out of sight and in sight. Every fund has an amount in 配置.ini, so every reply moves the money.
//
// bench_holdings_change [funds ...]   (default 250 500 1000; three rounds each)
#include "windows/widgets/holdings_change_window.h"

#include "text/charset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStocksPerQuarter = 10;
constexpr int kStockPool = 5000;  // funds share some stocks, as real ones do, but most are their own
constexpr int kRounds = 3;

std::string stockCode(int stock)
{
    return std::to_string(600000 + stock);
}

// The archive's reply for fund number n: two quarters of ten stocks, the older lacking one the newer
// holds and holding one it dropped, weights moved a little.
std::string archiveReply(int n)
{
    std::string content;
    for (int quarter = 0; quarter < 2; ++quarter) {
        content += std::string("<div class='boxitem w790'><h4>2026年") + (quarter == 0 ? "3" : "2") +
                   "季度股票投资明细 截止至：<font>" + (quarter == 0 ? "2026-09-30" : "2026-06-30") +
                   "</font></h4><table><tr><th>序号</th><th>股票代码</th><th>股票名称</th><th>占净值比例</th>"
                   "</tr>";
        for (int k = 0; k < kStocksPerQuarter; ++k) {
            const int shifted = quarter == 1 && k == 0 ? kStocksPerQuarter : k;
            const int stock = (n * 7 + shifted * 131) % kStockPool;
            const int hundredths = 950 - k * 60 + quarter * ((n + k) % 5) * 13;
            content += "<tr><td>" + std::to_string(k + 1) + "</td><td><a href='//q.test/unify/r/1." +
                       stockCode(stock) + "'>" + stockCode(stock) + "</a></td><td>股票" + stockCode(stock) +
                       "</td><td>" + std::to_string(hundredths / 100) + "." +
                       std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10) +
                       "%</td></tr>";
        }
        content += "</table></div>";
    }
    return "var apidata={ content:\"" + content + "\",arryear:[2026],curyear:2026};";
}

struct Figures {
    double filledMs = 0;
    double longestBlockMs = 0;
};

Figures openAndFill(const corvelle::results::AnalysisSession::RunResult& run,
                    const corvelle::collect::ServiceAddresses& addresses, const std::string& settingsPath,
                    bool moneyInSight)
{
    corvelle::windows::WindowServices services;
    services.settingsPath = [settingsPath] { return settingsPath; };

    // A timer that wants to run every millisecond sees every stretch the event loop was kept busy.
    qint64 longestNs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QElapsedTimer filled;
    filled.start();
    sinceTick.start();
    ticker.start();
    // Opening the window is a block of its own, counted like any other.
    corvelle::windows::HoldingsChangeWindow window(run, addresses, corvelle::collect::FetchLimits{},
                                                   services);
    window.show();
    if (moneyInSight)
        window.findChild<QTabWidget*>(QString::fromUtf8("页签_持仓变化"))->setCurrentIndex(1);
    longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
    sinceTick.restart();
    while (window.fetching() && filled.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    Figures figures{static_cast<double>(filled.nsecsElapsed()) / 1e6, 0};
    ticker.stop();
    figures.longestBlockMs = static_cast<double>(longestNs) / 1e6;
    if (window.fundChanges().size() != run.funds.size())
        std::fprintf(stderr, "only %zu of %zu funds shown\n", window.fundChanges().size(), run.funds.size());
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<int> counts;
    for (int k = 1; k < argc; ++k)
        counts.push_back(std::atoi(argv[k]));
    if (counts.empty())
        counts = {250, 500, 1000};

    httplib::Server server;
    server.Get(
        R"(/FundArchivesDatas\.aspx)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(archiveReply(std::atoi(request.get_param_value("code").c_str()) - 100000),
                                 "application/javascript; charset=utf-8");
        });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const corvelle::collect::ServiceAddresses addresses{base + "/", base, base};

    const std::string settingsPath = "bench-holdings-change.ini";
    for (const int count : counts) {
        corvelle::results::AnalysisSession::RunResult run;
        std::string settings = "[持有金额]\r\n";
        for (int n = 0; n < count; ++n) {
            corvelle::collect::FundInfo fund;
            fund.code = std::to_string(100000 + n);
            fund.name = corvelle::text::utf8ToGbk("基金") + fund.code;
            fund.asOfDate = "2026-09-30";
            fund.outcome = corvelle::collect::FundOutcome::HoldingsRead;
            run.funds.push_back(fund);
            settings += fund.code + "=10000\r\n";
        }
        std::ofstream(settingsPath, std::ios::binary) << corvelle::text::utf8ToGbk(settings);
        for (const bool moneyInSight : {false, true}) {
            double bestFilled = 1e18;
            double worstBlock = 0;
            for (int round = 0; round < kRounds; ++round) {
                const Figures figures = openAndFill(run, addresses, settingsPath, moneyInSight);
                bestFilled = std::min(bestFilled, figures.filledMs);
                worstBlock = std::max(worstBlock, figures.longestBlockMs);
            }
            std::printf("%5d funds, money tab %s: all shown after %.0f ms (best of %d), longest UI block "
                        "%.1f ms (worst of %d)\n",
                        count, moneyInSight ? "in sight    " : "out of sight", bestFilled, kRounds,
                        worstBlock, kRounds);
            std::fflush(stdout);
        }
    }
    std::remove(settingsPath.c_str());
    server.stop();
    thread.join();
    return 0;
}
