// The largest list 导入持仓 takes (10,000 lines with its header, under 1 MiB, GBK as a spreadsheet saves it),
// offscreen: reading it into the preview, and 确定 writing 10,000 amounts into 配置.ini and codes into the
// code box, each as the longest stretch the UI thread was kept from its event loop; then today's estimate
// (the core's figures behind 今日估算) over a merged table of 100,000 stocks held by 10,000 funds.
//
// bench_import [rounds]   (default 3)
#include "shell/widgets/import_window.h"

#include "bench/ui_block_watch.h"
#include "collect/holding_record.h"
#include "text/charset.h"
#include "text/holding_lines.h"
#include "text/text_file_encoding.h"
#include "windows/today_estimate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// With its header line, as many lines as a list may have.
constexpr int kLines = 9'999;
constexpr int kStocks = 100'000;
constexpr int kFunds = 10'000;

std::string fundCode(int n)
{
    const std::string digits = std::to_string(100000 + n);
    return digits.substr(digits.size() - 6);
}

// 基金代码,基金名称,持有份额,持有金额(元) and one fund a line, amounts with thousands commas in quotes.
std::string spreadsheetList()
{
    std::string text = "基金代码,基金名称,持有份额,持有金额(元)\r\n";
    for (int n = 0; n < kLines; ++n)
        text += fundCode(n) + ",混合基金" + std::to_string(n) + ",1000.00,\"" + std::to_string(1 + n % 90) +
                ",345.67\"\r\n";
    return corvelle::text::utf8ToGbk(text);
}

double importRound(const std::filesystem::path& folder, const std::string& list)
{
    const std::filesystem::path listFile = folder / "list.csv";
    std::ofstream(listFile, std::ios::binary) << list;
    const std::string settings = (folder / "settings.ini").string();
    std::filesystem::remove(settings);

    QPlainTextEdit codeBox;
    corvelle::shell::ImportServices services;
    services.settingsPath = [settings] { return settings; };
    services.askOpenPath = [listFile](QWidget*) { return listFile.string(); };
    corvelle::shell::ImportWindow window(&codeBox, services);
    window.show();
    QApplication::processEvents();

    QElapsedTimer core;
    core.start();
    const corvelle::text::HoldingLines lines =
        corvelle::text::readHoldingLines(corvelle::text::readTextFile(listFile.string()).gbk);
    const double coreMs = static_cast<double>(core.nsecsElapsed()) / 1e6;

    corvelle::bench::BlockWatch watch;
    QElapsedTimer total;
    total.start();
    watch.start();
    watch.runOnUi([&] { window.findChild<QPushButton*>(QString::fromUtf8("按钮_打开"))->click(); });
    QApplication::processEvents();
    const double readMs = watch.stopMs();
    watch.start();
    watch.runOnUi([&] { window.findChild<QPushButton*>(QString::fromUtf8("按钮_确定"))->click(); });
    QApplication::processEvents();
    const double confirmMs = watch.stopMs();
    if (!std::filesystem::exists(settings)) {
        std::printf(
            "import refused: %s\n",
            window.findChild<QLabel*>(QString::fromUtf8("标签_导入说明"))->text().toUtf8().constData());
        std::exit(1);
    }
    const auto written = std::filesystem::file_size(settings);
    std::printf(
        "import %d lines (%zu bytes, %zu funds): read and cut %.1f ms; in the window: preview block %.1f ms, "
        "确定 block %.1f ms, %.0f ms in all; 配置.ini %ju bytes, code box %d lines\n",
        kLines, list.size(), lines.holdings.size(), coreMs, readMs, confirmMs,
        static_cast<double>(total.elapsed()), static_cast<std::uintmax_t>(written), codeBox.blockCount());
    return readMs + confirmMs;
}

void todayRound()
{
    corvelle::collect::RecordList table(kStocks);
    for (int s = 0; s < kStocks; ++s) {
        corvelle::collect::HoldingRecord& record = table[static_cast<std::size_t>(s)];
        record.code = std::to_string(600000 + s);
        if (s % 37 != 0)
            record.change = (s % 2001 - 1000) / 100.0;
        // Ten stocks to a fund, each held by one fund: the table is as long as the look-through gets.
        record.sources.push_back({fundCode(s % kFunds), 1.0F + static_cast<float>(s % 9)});
    }
    std::vector<corvelle::windows::LookThroughFund> funds;
    std::map<std::string, corvelle::windows::Fen> amounts;
    for (int n = 0; n < kFunds; ++n) {
        funds.push_back({fundCode(n), "", ""});
        amounts[fundCode(n)] = 1'000'000 + n;
    }
    QElapsedTimer timer;
    timer.start();
    const corvelle::windows::TodayEstimate estimate = corvelle::windows::todayEstimate(table, funds, amounts);
    const double estimateMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const std::string copied = corvelle::windows::todayCopyText(estimate);
    std::printf("today's estimate, %d stocks in %d funds: %.1f ms, its copied table %.1f ms (%zu bytes)\n",
                kStocks, kFunds, estimateMs, static_cast<double>(timer.nsecsElapsed()) / 1e6, copied.size());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvelle-bench-import";
    std::filesystem::create_directories(folder);
    const std::string list = spreadsheetList();
    for (int round = 0; round < rounds; ++round) {
        importRound(folder, list);
        todayRound();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
