// The 我的持仓穿透 window: the amounts the user holds in the last run's funds, and how much of that money
// sits in each stock through the funds' top-ten rows.
#pragma once

#include "results/analysis_session.h"
#include "windows/holdings_lookthrough.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/window_services.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace corvelle::windows {

class LookThroughChart;

// A top-level, non-modal window titled "我的持仓穿透", painted in the theme in force. Above, one row per
// fund of the run that yielded holdings (code, name, as-of date) with an amount field in yuan, filled from
// the section 持有金额 of 配置.ini; below, the look-through in two tabs, by stock and by industry, recomputed
// as amounts change, with the total and the part the top-ten rows cover under it. 复制表格 copies the table
// of the tab shown. A field that holds no amount is marked (property "invalid") and the hint line says
// why; the fund is then left out of the look-through, and 配置.ini keeps what it held, until the amount is
// put right. Changed amounts are saved shortly after typing stops, when a field is left or Enter is
// pressed, and when the window closes; a failed save is shown in the window (and, at closing, in a message
// box). objectNames: the window "窗口_持仓穿透", the funds table "表格_持有金额", the fields
// "输入框_金额_<code>", the hint "标签_金额提示", the tabs "页签_穿透", the table by stock "表格_持仓穿透",
// the table by industry "表格_行业穿透", the lines "标签_持有合计" and "标签_前十大覆盖", the concentration
// of the covered money "标签_集中度" (hidden while nothing is covered), the save failure
// "标签_保存失败" (hidden while saves succeed), the buttons "按钮_复制表格", "按钮_保存图片" and "按钮_关闭".
// Beside all this, the chart of the same money (LookThroughChart, in a scroll area "滚动区_图表"). The room
// an enlarged window gains goes to the tables and the chart; 保存图片 writes the chart as a PNG file, and
// says so when that fails.
class LookThroughWindow final : public QWidget, public ThemedWindow, public QuoteFollower {
    Q_OBJECT

public:
    LookThroughWindow(results::AnalysisSession::RunResult run, WindowServices services,
                      QWidget* parent = nullptr);
    // Saves what is still unsaved; a failure can no longer be shown.
    ~LookThroughWindow() override;
    LookThroughWindow(const LookThroughWindow&) = delete;
    LookThroughWindow& operator=(const LookThroughWindow&) = delete;

    // Paints the window in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme) override;
    // Takes quotes asked again for its run's table (by 今日估算's 刷新行情): the table by stock shows the new
    // changes and what they did to the money.
    void takeQuotes(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                    std::chrono::system_clock::time_point taken) override;
    // Writes the amounts changed since the last save; false when that failed (the window says why).
    bool saveChanges();

    [[nodiscard]] const LookThrough& lookThrough() const { return m_lookThrough; }
    // Asks for a path and writes the chart there as PNG; false when cancelled or when writing failed (a
    // failure is shown in a message box).
    bool saveChartImage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One fund's line of the amounts table.
    struct FundLine {
        LookThroughFund fund;
        QLineEdit* field = nullptr;
        Fen amount = 0;            // the field's amount while error is None
        std::optional<Fen> saved;  // what 配置.ini holds for it, when that is a valid amount
        AmountError error = AmountError::None;
        bool ignoredSetting = false;  // 配置.ini holds a value that is not an amount
        bool edited = false;          // the user has typed in the field
    };

    void buildFundsTable();
    void amountEdited(std::size_t line);
    void recompute();
    void showHint();
    void copyTable();

    collect::RecordList m_table;
    std::uint64_t m_run = 0;
    WindowServices m_services;
    std::vector<FundLine> m_lines;
    LookThrough m_lookThrough;

    QTableWidget* m_fundsTable = nullptr;
    QLabel* m_hint = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_resultTable = nullptr;
    QTableWidget* m_industryTable = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_coverage = nullptr;
    QLabel* m_concentration = nullptr;
    QLabel* m_saveFailure = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_saveImage = nullptr;
    LookThroughChart* m_chart = nullptr;
    QScrollArea* m_chartArea = nullptr;
    QTimer* m_saveTimer = nullptr;
};

}  // namespace corvelle::windows
