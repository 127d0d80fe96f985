// The 持仓变化 window: what each of the last run's funds added and cut between its two latest quarters,
// and what that did to the user's own money.
#pragma once

#include "collect/http_client.h"
#include "collect/service_addresses.h"
#include "view/analysis_session.h"
#include "view/holdings_change.h"
#include "view/widgets/lookthrough_window.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace corvelle::view {

// A top-level, non-modal window titled "持仓变化", painted in the theme in force. It asks the archive
// service for the quarters of each fund of the run that yielded holdings, one request per fund on a
// worker of its own (the progress line says which; 停止, closing the window or ending the program stops
// it, the request under way at once), and shows them as they come: one row per fund (its two quarters'
// dates, how many stocks it took in and dropped, and why a fund counts for no money), the selected fund's
// stocks with both weights, the change and 新进/退出, and in a second tab the change of the user's money
// by stock, with the amounts of 配置.ini's section 持有金额 (read as the 我的持仓穿透 window reads them).
// 复制表格 copies the table of the tab shown (every fund's stocks on the first). objectNames: the window
// "窗口_持仓变化", the progress "标签_进度", the buttons "按钮_停止", "按钮_复制表格" and "按钮_关闭",
// the tabs "页签_持仓变化", the tables "表格_基金变化", "表格_股票变化" and "表格_我的金额变化", the
// summary "标签_金额变化".
class HoldingsChangeWindow final : public QWidget {
    Q_OBJECT

public:
    HoldingsChangeWindow(const collect::AnalysisSession::RunResult& run, collect::ServiceAddresses addresses,
                         collect::FetchLimits limits, LookThroughServices services,
                         QWidget* parent = nullptr);
    // Stops the worker and waits for it.
    ~HoldingsChangeWindow() override;
    HoldingsChangeWindow(const HoldingsChangeWindow&) = delete;
    HoldingsChangeWindow& operator=(const HoldingsChangeWindow&) = delete;

    // Paints the window in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme);
    // Ends the fetching: the request under way is aborted and the worker joined. The window keeps what
    // came so far.
    void stop();

    [[nodiscard]] bool fetching() const { return m_fetching; }
    [[nodiscard]] const std::vector<FundChange>& fundChanges() const { return m_changes; }
    [[nodiscard]] const MoneyChange& moneyChange() const { return m_money; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void start();
    void fundStarting(std::size_t index);
    void fundRead(std::size_t index, const std::vector<collect::ArchiveQuarter>& quarters,
                  collect::ReplyState state);
    void showReading();
    void ended(bool complete);
    void showFunds();
    void showStocks();
    void copyTable();

    struct Fund {
        std::string code;
        std::string name;
    };
    std::vector<Fund> m_funds;
    std::map<std::string, Fen> m_amounts;
    collect::ServiceAddresses m_addresses;
    collect::FetchLimits m_limits;
    LookThroughServices m_services;
    std::vector<FundChange> m_changes;  // in the order the replies came, which is the funds' order
    MoneyChange m_money;
    bool m_fetching = false;
    std::size_t m_reading = 0;            // the fund whose request is under way
    std::vector<std::string> m_pushback;  // what the archive service's refusals meant, once it is done

    QLabel* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_fundTable = nullptr;
    QTableWidget* m_stockTable = nullptr;
    QTableWidget* m_moneyTable = nullptr;
    QLabel* m_summary = nullptr;

    std::atomic<bool> m_abort{false};
    std::thread m_worker;  // last: joined before anything it reports to goes
};

}  // namespace corvelle::view
