// What the funds added and cut between their two latest quarters, per fund and weighted by the user's
// own money, and the texts the window shows for it. No toolkit here; the window only shows these.
#pragma once

#include "collect/archive_reply.h"
#include "collect/service_reply.h"
#include "windows/exact_fen.h"
#include "windows/holding_amount.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvelle::windows {

// How a stock's place in a fund changed from the previous quarter to the latest.
enum class ChangeMark {
    Kept,     // in both quarters
    Added,    // 新进: in the latest quarter only
    Removed,  // 退出: in the previous quarter only
};

// One stock of one fund across its two latest quarters. Weights are the decimals the reply wrote, in
// millionths of a percent (9.87% is 9870000); a quarter that lacks the stock weighs 0.
struct StockChange {
    std::string code;
    std::string name;  // as the latest quarter names it, else the previous one
    std::int64_t latestMicro = 0;
    std::int64_t previousMicro = 0;
    ChangeMark mark = ChangeMark::Kept;

    [[nodiscard]] std::int64_t changeMicro() const { return latestMicro - previousMicro; }
    friend bool operator==(const StockChange&, const StockChange&) = default;
};

// One fund's two latest quarters compared.
struct FundChange {
    std::string code;
    std::string name;
    std::string latestDate;  // as-of dates as the reply gives them; empty when it gives none
    std::string previousDate;
    // Fewer than two quarters came (a new fund, no reply), or the reply could not be read: nothing to
    // compare.
    bool comparable = false;
    bool unreadable = false;
    // One quarter's top-ten weights add up to less than a third of the other's, as when a fund moved
    // its money into an exchange-traded fund it feeds: its changes are no trades and count for no money.
    bool weightsJump = false;
    // The two quarters' top-ten weights added up, in millionths of a percent.
    std::int64_t latestSumMicro = 0;
    std::int64_t previousSumMicro = 0;
    // The latest quarter's stocks in its order, then those it dropped in the previous quarter's order.
    std::vector<StockChange> stocks;
    int added = 0;
    int removed = 0;
    // Whether the archive service refused the fund's quarters or was no longer asked for them: the note
    // then says so instead of blaming the fund.
    collect::ReplyState archiveReply{};

    friend bool operator==(const FundChange&, const FundChange&) = default;
};

// A fund's change from its archive's quarters (newest first, as parseArchiveReply gives them). A stock
// is known by its code, or by its name when the reply gives no code; a second row of the same stock in
// one quarter is ignored.
[[nodiscard]] FundChange fundChange(const std::string& code, const std::string& name,
                                    const std::vector<collect::ArchiveQuarter>& quarters);
// The same from what the archive answered: a reply that could not be read compares nothing and says so.
[[nodiscard]] FundChange fundChangeOfReply(const std::string& code, const std::string& name,
                                           const collect::ArchiveReply& reply);

// One stock reached by the change of the user's money.
struct MoneyChangeRow {
    std::string code;
    std::string name;
    Fen change = 0;     // Σ over funds of amount × (latest − previous) ÷ 100, rounded once to whole fen
    int addedIn = 0;    // funds with an amount that took it in (新进)
    int removedIn = 0;  // funds with an amount that dropped it (退出)

    friend bool operator==(const MoneyChangeRow&, const MoneyChangeRow&) = default;
};

// Why a fund with an amount counts for no money.
enum class LeftOutReason {
    SingleQuarter,  // fewer than two quarters to compare
    Unreadable,     // the archive's reply could not be read
    WeightsJump,    // its two quarters' top-ten weights differ more than threefold
};

struct LeftOutFund {
    std::string code;
    std::string name;
    LeftOutReason reason = LeftOutReason::SingleQuarter;

    friend bool operator==(const LeftOutFund&, const LeftOutFund&) = default;
};

// The change of the user's money across the comparable funds with an amount above 0 and without a
// weights jump.
struct MoneyChange {
    // By the size of the change (largest first, gains before equal losses), then name, then code.
    std::vector<MoneyChangeRow> rows;
    Fen added = 0;         // Σ of the rows' gains, each as rounded
    Fen cut = 0;           // Σ of the rows' losses as a positive amount, each as rounded
    int addedCount = 0;    // rows with a 新进 in some fund
    int removedCount = 0;  // rows with a 退出 in some fund
    int fundsCounted = 0;
    // The funds with an amount above 0 that count for no money, in their order, and why.
    std::vector<LeftOutFund> leftOut;
    // Some fund was given an amount above 0, whether or not it has come yet.
    bool amountsFilledIn = false;
    // The amounts add up beyond what the sums hold exactly (10^14 yuan); rows and leftOut are then empty.
    bool tooLarge = false;

    friend bool operator==(const MoneyChange&, const MoneyChange&) = default;
};

// The money change built up one fund at a time, as the funds' replies come: adding a fund costs its own
// stocks only, whatever came before.
class MoneyChangeTally {
public:
    // The amounts held, by fund code; a missing fund holds 0.
    explicit MoneyChangeTally(std::map<std::string, Fen> amounts = {});

    // Weighs in one fund; true when it had an amount, so that the result changed.
    bool add(const FundChange& fund);
    // The change so far.
    [[nodiscard]] MoneyChange result() const;

private:
    struct Sum {
        std::string code;
        std::string name;
        ExactFen change;
        int addedIn = 0;
        int removedIn = 0;
    };
    std::map<std::string, Fen> m_amounts;
    std::map<std::string, Sum> m_byStock;
    std::vector<std::string> m_order;  // stock keys in the order they first came
    std::vector<LeftOutFund> m_leftOut;
    Fen m_total = 0;
    int m_fundsCounted = 0;
    bool m_tooLarge = false;
};

// Weighs the funds' changes by the amounts held in them (by fund code; a missing fund holds 0).
[[nodiscard]] MoneyChange moneyChange(const std::vector<FundChange>& funds,
                                      const std::map<std::string, Fen>& amounts);

// The texts of the window, GBK.

// A weight or change in millionths of a percent with at least two decimals and "%" ("9.87%",
// "-1.125%"); a change above 0 gets a "+".
[[nodiscard]] std::string weightText(std::int64_t micro);
[[nodiscard]] std::string changeText(std::int64_t micro);
// A money change with two decimals, a gain with "+" ("+123.45", "-0.05", "0.00").
[[nodiscard]] std::string moneyChangeText(Fen fen);
// "新进", "退出" or nothing.
[[nodiscard]] std::string markText(ChangeMark mark);

// The funds table: code, name, latest date, previous date, 新进, 退出, note. The note of a fund whose
// quarters the archive service refused is "档案服务拒绝", of one it was no longer asked for
// "未向档案服务请求".
[[nodiscard]] std::vector<std::string> fundChangeColumnTitles();
[[nodiscard]] std::vector<std::string> fundChangeCells(const FundChange& fund);
// The line over the stocks table for one fund: why its stocks compare with nothing, or why they compare
// badly (a weights jump, with both sums); empty for a fund whose two quarters compare.
[[nodiscard]] std::string fundChangeLine(const FundChange& fund);
// The stocks table of one fund: stock code, name, latest, previous, change, mark. Stocks of a fund whose
// quarters do not compare (a weights jump) show "不可比" for the change and no mark.
[[nodiscard]] std::vector<std::string> stockChangeColumnTitles();
[[nodiscard]] std::vector<std::string> stockChangeCells(const StockChange& stock, bool comparable = true);
// My money table: stock code, name, change of my money, 新进 funds, 退出 funds.
[[nodiscard]] std::vector<std::string> moneyChangeColumnTitles();
[[nodiscard]] std::vector<std::string> moneyChangeCells(const MoneyChangeRow& row);
// The line under my money's table: the gains, the cuts and the counts, or the refusal; the funds with an
// amount that count for nothing are named with the reason. It asks for amounts only when no fund has one.
[[nodiscard]] std::string moneyChangeSummary(const MoneyChange& change);

// The tables as the copy button puts them on the clipboard: the titles, then one line per row, TAB
// between the cells and "\n" after each line. The fund table's copy holds every fund's stocks, each line
// led by the fund's code and name.
[[nodiscard]] std::string fundChangesCopyText(const std::vector<FundChange>& funds);
[[nodiscard]] std::string moneyChangeCopyText(const MoneyChange& change);

}  // namespace corvelle::windows
