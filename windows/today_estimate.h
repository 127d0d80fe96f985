// What each fund and the user's own money did today, estimated from the day's changes of the funds'
// top-ten stocks as their quotes give them, and the texts the 今日估算 window shows for it. No toolkit
// here; the window only shows these.
#pragma once

#include "collect/holding_record.h"
#include "windows/holding_amount.h"
#include "windows/holdings_lookthrough.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvelle::windows {

// Whether a fund's contribution is divided by the share of it that its rows with a change cover
// (按覆盖比例放大): the uncovered rest is then assumed to move as the covered part did.
enum class Scaling { None, ByCoverage };

// One fund's estimate over its top-ten rows whose stock has a change today.
struct FundEstimate {
    std::string code;
    std::string name;       // empty when the page had none
    int stocks = 0;         // the fund's rows in the table
    int withoutChange = 0;  // of them, the rows whose stock has no change today (suspended, or none given)
    // Σ holding of the rows with a change, in millionths of a percent.
    std::int64_t coveredMicro = 0;
    // Σ holding × change over the same rows, both in millionths of a percent.
    std::int64_t weightedSum = 0;
    // Its rows add up to more than 100 % of the fund: no figure of it can be right, so none is shown.
    bool overfull = false;
    std::optional<Fen> amount;  // what the user holds in it, when above 0
    // amount × contribution ÷ 100, summed exactly and rounded once; none without an amount or an estimate.
    std::optional<Fen> money;

    // Rows with a change cover some of the fund and it is not overfull: the percentages mean something.
    [[nodiscard]] bool estimated() const { return coveredMicro > 0 && !overfull; }
    friend bool operator==(const FundEstimate&, const FundEstimate&) = default;
};

// 前十大贡献: Σ(holding × change) ÷ 100, the top ten's part of the fund's move today, in hundredths of a
// percent of the fund (rounded half away from zero); with ByCoverage divided by the covered share.
[[nodiscard]] std::int64_t contributionBasis(const FundEstimate& fund, Scaling scaling);
// 前十大涨跌: Σ(holding × change) ÷ Σ holding, how the covered rows moved, weighted, in hundredths of a
// percent; 0 when they cover nothing.
[[nodiscard]] std::int64_t weightedMoveBasis(const FundEstimate& fund);

// The whole estimate.
struct TodayEstimate {
    // Those with money first, by its size (largest first, a gain before the equal loss); then the others
    // with an estimate, by the size of their contribution; then those without one; each by code after.
    std::vector<FundEstimate> funds;
    Scaling scaling = Scaling::None;
    Fen amount = 0;  // Σ amount of the funds with money
    Fen money = 0;   // Σ of their exact money, rounded once
    int fundsWithMoney = 0;
    // Funds with an amount that have no estimate (no row with a change, or rows over 100 %): not counted.
    int amountsWithoutEstimate = 0;
    // The amounts add up beyond what the sums hold exactly (10^14 yuan): no money is shown.
    bool tooLarge = false;

    friend bool operator==(const TodayEstimate&, const TodayEstimate&) = default;
};

// The estimate of every fund of funds (the run's funds that yielded holdings, in any order) over the
// merged table's records, each record's change today weighing each fund's own percentage of it, with the
// user's amounts by fund code (a fund missing there, or at 0, has no money). A row counts with its
// percentage as the list shows it, as in the look-through.
[[nodiscard]] TodayEstimate todayEstimate(const collect::RecordList& table,
                                          const std::vector<LookThroughFund>& funds,
                                          const std::map<std::string, Fen>& amounts,
                                          Scaling scaling = Scaling::None);

// The texts of the window, GBK.

// A percentage in hundredths of a percent with two decimals, its sign and "%" ("+0.43%", "-1.20%",
// "0.00%").
[[nodiscard]] std::string signedPercentText(std::int64_t basis);

// The table's column titles: code, name, 覆盖, 前十大贡献 (saying when it is scaled), 前十大涨跌, my
// amount, today's estimate of it.
[[nodiscard]] std::vector<std::string> todayColumnTitles(Scaling scaling);
// A fund's seven cells. 覆盖 is the covered share, with how many rows had no change ("45.12%（1 只无涨跌）");
// the figures a fund cannot have are "—".
[[nodiscard]] std::vector<std::string> todayCells(const FundEstimate& fund, Scaling scaling);
// The line under the table: the amounts counted and the estimate of their move, in yuan and in percent
// of them; what to do when no fund has an amount; the refusal when the amounts are too large.
[[nodiscard]] std::string todayTotalText(const TodayEstimate& estimate);
// The table as the copy button puts it on the clipboard: the titles, one line per fund, then the total
// line ("合计", the amounts counted and the estimate in their columns), TAB between the cells and "\n"
// after each line.
[[nodiscard]] std::string todayCopyText(const TodayEstimate& estimate);
// What the estimate is and is not, said plainly above the table.
[[nodiscard]] std::string todayNotice();
// When the quotes were taken, in local time: "行情时间 2026-01-05 14:32:10".
[[nodiscard]] std::string quotesTimeText(std::chrono::system_clock::time_point taken);
// A moment's local time of day, "14:33:10".
[[nodiscard]] std::string clockTimeText(std::chrono::system_clock::time_point moment);

}  // namespace corvelle::windows
