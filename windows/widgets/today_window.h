// The 今日估算 window: what each of the last run's funds and the user's own money did today, estimated
// from the day's changes of the funds' top-ten stocks, and 刷新行情, which asks for those changes again.
#pragma once

#include "collect/http_client.h"
#include "collect/quote_refresh.h"
#include "collect/service_addresses.h"
#include "results/analysis_session.h"
#include "windows/today_estimate.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/window_services.h"

#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace corvelle::windows {

// Where the quotes of a refresh go besides the window itself: the session's table (the main list's price
// column) and the other open windows of the same run. None: nowhere else.
using QuotesTaken = std::function<void(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                                       std::chrono::system_clock::time_point taken)>;

// What 刷新行情 asks through: the addresses and limits every run's requests start from.
struct QuoteService {
    collect::ServiceAddresses addresses;
    collect::FetchLimits limits;
    QuotesTaken taken{};
};

// A top-level, non-modal window titled "今日估算", painted in the theme in force. It says plainly that the
// figures are an estimate from the top ten of each fund's last report, not the fund's value, and when
// the quotes were taken. One row per fund of the run that yielded holdings (code, name where the page gave
// one, 覆盖, 前十大贡献, 前十大涨跌, the amount of 配置.ini's section 持有金额 as the 我的持仓穿透 window
// reads it, and the estimate of that money today), the largest move of money first, and the total line
// under them. 按覆盖比例放大 (off at first) divides each contribution by the share its rows with a change
// cover. 复制表格 copies the table with its total line.
// 刷新行情 asks the quote service again for the run's stocks, one request per distinct stock and no fund
// page, on a worker of its own through the same client, address policy, limits and pacing as a run; the
// progress line says how far it is. What comes updates this window and goes to service.taken. It can be
// pressed at most once a minute after the service was last asked (by the run, or by the last refresh, even
// one it refused; by services' clock), and says until when it waits; closing the window or ending the
// program stops a refresh, the request under way at once.
// objectNames: the window "窗口_今日估算", the notice "标签_估算说明", the time "标签_行情时间", the progress
// "标签_刷新进度", the option "复选框_按覆盖放大", the table "表格_今日估算", the total "标签_今日合计", the
// buttons "按钮_刷新行情", "按钮_复制表格" and "按钮_关闭".
class TodayWindow final : public QWidget, public ThemedWindow {
    Q_OBJECT

public:
    TodayWindow(results::AnalysisSession::RunResult run, WindowServices services, QuoteService service = {},
                QWidget* parent = nullptr);
    // Stops a refresh and waits for its worker.
    ~TodayWindow() override;
    TodayWindow(const TodayWindow&) = delete;
    TodayWindow& operator=(const TodayWindow&) = delete;

    // Paints the window in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme) override;
    // Starts 刷新行情 as its button does; false when it may not be pressed now.
    bool refreshQuotes();
    // Ends a refresh: the request under way is aborted and the worker joined; what came is left out.
    void stop();
    // Reads the clock again and enables 刷新行情 when its minute is over; the window's own timer calls it
    // then.
    void updateRefreshButton();

    [[nodiscard]] const TodayEstimate& estimate() const { return m_estimate; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fitColumns();
    void recompute();
    void copyTable();
    void showProgress(std::uint64_t generation, std::size_t index, std::size_t count);
    void refreshed(std::uint64_t generation, const collect::QuoteRefresh& refresh,
                   const std::vector<std::string>& pushback);
    [[nodiscard]] std::chrono::system_clock::time_point now() const;

    collect::RecordList m_table;
    std::vector<LookThroughFund> m_funds;
    std::map<std::string, Fen> m_amounts;
    std::uint64_t m_run = 0;
    std::chrono::system_clock::time_point m_quotesTaken;
    // When the quote service was last asked for these stocks: by the run, or by the latest refresh.
    std::chrono::system_clock::time_point m_lastAsked;
    WindowServices m_services;
    QuoteService m_service;
    TodayEstimate m_estimate;
    bool m_refreshing = false;
    std::uint64_t m_generation = 0;  // of the refreshes started; what an older one posts is dropped

    QLabel* m_time = nullptr;
    QLabel* m_progress = nullptr;
    QCheckBox* m_scaled = nullptr;
    QTableWidget* m_tableWidget = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_copy = nullptr;
    QTimer* m_unlock = nullptr;

    std::atomic<bool> m_abort{false};
    std::thread m_worker;  // last: joined before anything it reports to goes
};

}  // namespace corvelle::windows
