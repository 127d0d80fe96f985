// The 持仓变化 window: what each of the last run's funds added and cut between its two latest quarters,
// and what that did to the user's own money.
#pragma once

#include "collect/http_client.h"
#include "collect/service_addresses.h"
#include "results/analysis_session.h"
#include "windows/holdings_change.h"
#include "windows/widgets/menu_window_door.h"
#include "windows/widgets/window_services.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace corvelle::windows {

// A top-level, non-modal window titled "持仓变化", painted in the theme in force. It asks the archive
// service for the quarters of each fund of the run that yielded holdings, one fund after the other on a
// worker of its own (the progress line says which; 停止, closing the window or ending the program stops
// it, the request under way at once), and shows them as they come: one row per fund (its two quarters'
// dates, how many stocks it took in and dropped, and why a fund counts for no money), the selected fund's
// stocks with both weights, the change and 新进/退出 under a line that says why they do not compare
// when they do not, and in a second tab the change of the user's money by stock, with the amounts of
// 配置.ini's section 持有金额 (read as the 我的持仓穿透 window reads them; none without services' 配置.ini).
// Replies are taken in batches: each batch appends its funds' rows and adds them to the money, so a long list
// costs no more per fund than a short one. Without a chosen archive address nothing is asked and the progress
// line says so. 复制表格 copies the table of the tab shown (every fund's stocks on the first). objectNames:
// the window "窗口_持仓变化", the progress "标签_进度", the buttons "按钮_停止", "按钮_复制表格" and
// "按钮_关闭", the tabs "页签_持仓变化", the tables "表格_基金变化", "表格_股票变化" and "表格_我的金额变化",
// the line over the stocks "标签_股票变化说明", the summary "标签_金额变化".
class HoldingsChangeWindow final : public QWidget, public ThemedWindow {
    Q_OBJECT

public:
    HoldingsChangeWindow(const results::AnalysisSession::RunResult& run, collect::ServiceAddresses addresses,
                         collect::FetchLimits limits, WindowServices services, QWidget* parent = nullptr);
    // Stops the worker and waits for it.
    ~HoldingsChangeWindow() override;
    HoldingsChangeWindow(const HoldingsChangeWindow&) = delete;
    HoldingsChangeWindow& operator=(const HoldingsChangeWindow&) = delete;

    // Paints the window in a theme's colours, as the main window is painted.
    void applyTheme(std::int32_t theme) override;
    // Ends the fetching: the request under way is aborted and the worker joined. The window keeps what
    // came so far.
    void stop();

    [[nodiscard]] bool fetching() const { return m_fetching; }
    [[nodiscard]] const std::vector<FundChange>& fundChanges() const { return m_changes; }
    [[nodiscard]] const MoneyChange& moneyChange() const { return m_money; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the worker hands over, under m_arrivalsMutex.
    struct Arrival {
        std::size_t index = 0;
        collect::ArchiveReply reply;
        collect::ReplyState state = collect::ReplyState::Received;
    };
    struct Arrivals {
        std::vector<Arrival> read;
        std::optional<std::size_t> starting;               // the fund whose request is under way
        std::optional<bool> ended;                         // the worker is done: complete or stopped
        std::optional<std::vector<std::string>> pushback;  // what the archive's refusals meant, at the end
        bool taking = false;                               // a takeArrivals is posted and has not yet run
    };

    void start();
    // From the worker: queues a change of the arrivals and posts takeArrivals when none is pending.
    template <typename Change> void handOver(Change change);
    void takeArrivals();
    void fundStarting(std::size_t index);
    void fundsRead(std::vector<Arrival>& read);
    void showReading();
    void ended(bool complete);
    void appendFunds(std::size_t from);
    void showStocks();
    void showMoneyIfShown();
    void showMoney();
    void fillMoneyRows(std::uint64_t generation, std::size_t from);
    void copyTable();

    struct Fund {
        std::string code;
        std::string name;
    };
    std::vector<Fund> m_funds;
    std::map<std::string, Fen> m_amounts;
    collect::ServiceAddresses m_addresses;
    collect::FetchLimits m_limits;
    WindowServices m_services;
    std::vector<FundChange> m_changes;  // in the order the replies came, which is the funds' order
    MoneyChangeTally m_tally;
    MoneyChange m_money;
    bool m_moneyShown = true;             // m_money and its table hold every fund the tally holds
    std::uint64_t m_moneyGeneration = 0;  // of the money table's fill; a newer one supersedes
    bool m_fetching = false;
    std::size_t m_reading = 0;            // the fund whose request is under way
    std::vector<std::string> m_pushback;  // what the archive service's refusals meant, once it is done

    QLabel* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_fundTable = nullptr;
    QLabel* m_stockLine = nullptr;
    QTableWidget* m_stockTable = nullptr;
    QTableWidget* m_moneyTable = nullptr;
    QLabel* m_summary = nullptr;

    std::mutex m_arrivalsMutex;
    Arrivals m_arrivals;
    std::vector<Arrival> m_waiting;  // taken but not yet shown: a batch shows at most so many funds
    std::atomic<bool> m_abort{false};
    std::thread m_worker;  // last: joined before anything it reports to goes
};

}  // namespace corvelle::windows
