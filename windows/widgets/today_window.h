// The 今日估算 window: what each of the last run's funds and the user's own money did today, estimated
// from the day's changes of the funds' top-ten stocks.
#pragma once

#include "results/analysis_session.h"
#include "windows/today_estimate.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/window_services.h"

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace corvelle::windows {

// A top-level, non-modal window titled "今日估算", painted in the theme in force. It says plainly that the
// figures are an estimate from the top ten of each fund's last report, not the fund's value, and when
// the quotes were taken. One row per fund of the run that yielded holdings (code, name where the page gave
// one, 覆盖, 前十大贡献, 前十大涨跌, the amount of 配置.ini's section 持有金额 as the 我的持仓穿透 window
// reads it, and the estimate of that money today), the largest move of money first, and the total line
// under them. 按覆盖比例放大 (off at first) divides each contribution by the share its rows with a change
// cover. 复制表格 copies the table with its total line. objectNames: the window "窗口_今日估算", the notice
// "标签_估算说明", the time "标签_行情时间", the option "复选框_按覆盖放大", the table "表格_今日估算",
// the total "标签_今日合计", the buttons "按钮_复制表格" and "按钮_关闭".
class TodayWindow final : public QWidget, public ThemedWindow {
    Q_OBJECT

public:
    TodayWindow(results::AnalysisSession::RunResult run, WindowServices services, QWidget* parent = nullptr);

    // Paints the window in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme) override;

    [[nodiscard]] const TodayEstimate& estimate() const { return m_estimate; }

private:
    void recompute();
    void copyTable();

    collect::RecordList m_table;
    std::vector<LookThroughFund> m_funds;
    std::map<std::string, Fen> m_amounts;
    std::chrono::system_clock::time_point m_quotesTaken;
    WindowServices m_services;
    TodayEstimate m_estimate;

    QLabel* m_time = nullptr;
    QCheckBox* m_scaled = nullptr;
    QTableWidget* m_tableWidget = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_copy = nullptr;
};

}  // namespace corvelle::windows
