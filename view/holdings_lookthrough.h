// Looking through the funds to the user's own money: how much of the amounts held in each fund sits in
// each stock of the merged list, through the funds' top-ten rows, and the texts the window shows for it.
// No toolkit here; the window only shows these.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "view/holding_amount.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvelle::view {

// A fund the window offers an amount for: one of the run's funds that yielded holdings.
struct LookThroughFund {
    std::string code;
    std::string name;      // empty when the page had none
    std::string asOfDate;  // empty when the page had none

    friend bool operator==(const LookThroughFund&, const LookThroughFund&) = default;
};

// The funds with outcome HoldingsRead, in analysis order.
[[nodiscard]] std::vector<LookThroughFund> lookThroughFunds(const std::vector<collect::FundInfo>& funds);

// One stock reached by the user's money.
struct LookThroughRow {
    std::string code;
    std::string name;
    Fen amount = 0;               // Σ over funds of amount × ratio ÷ 100, rounded once to whole fen
    std::int64_t shareBasis = 0;  // amount over the total, in hundredths of a percent (975 = 9.75%)
    int fundCount = 0;            // the distinct funds with an amount above 0 that hold the stock

    friend bool operator==(const LookThroughRow&, const LookThroughRow&) = default;
};

// The whole look-through.
struct LookThrough {
    // Stocks held by at least one fund with an amount above 0, by amount (largest first), then by name,
    // then by code.
    std::vector<LookThroughRow> rows;
    Fen total = 0;                  // the sum of all amounts
    Fen covered = 0;                // how much of it the top-ten rows reach, rounded once
    std::int64_t coveredBasis = 0;  // covered over total, in hundredths of a percent
    // The total is beyond what the sums can hold exactly (10^14 yuan); rows is then empty.
    bool tooLarge = false;
    // The funds left out because their top-ten percentages add up to more than 100 %, by code: their
    // amounts count neither in the rows nor in the total.
    std::vector<std::string> overfullFunds{};

    friend bool operator==(const LookThrough&, const LookThrough&) = default;
};

// The sum above which the look-through refuses (tooLarge), in fen: 10^14 yuan, a hundred times the
// largest single amount.
inline constexpr Fen kMaxTotalFen = kMaxAmountFen * 100;

// A fund's percentage of a stock as the exact decimal the list shows for it (six significant digits),
// in millionths of a percent; below 0 or not a number counts as 0, above 100 (no fund holds more than
// all of itself) as 100.
[[nodiscard]] std::int64_t ratioMicroPercent(float ratio);

// Weighs the merged table's records by the amount held in each of their funds (amounts by fund code;
// a fund missing from amounts holds 0). A fund whose percentages in the table add up to more than 100 %
// would put more money into its stocks than it holds: it is left out (overfullFunds), as a fund without
// an amount is. Each stock's amount is exact until it is rounded once, half a
// fen up; shares are of the rounded amounts, so they can be checked from what the window shows.
[[nodiscard]] LookThrough lookThrough(const collect::RecordList& table,
                                      const std::map<std::string, Fen>& amounts);

// A share in hundredths of a percent with two decimals and "%" ("9.75%", "100.00%").
[[nodiscard]] std::string shareText(std::int64_t basis);

// The texts of the window, GBK.

// The amounts table's column titles: code, name, as-of date, amount.
[[nodiscard]] std::vector<std::string> fundColumnTitles();
// The look-through table's column titles: code, name, my amount, share, fund count.
[[nodiscard]] std::vector<std::string> lookThroughColumnTitles();
// A row's five cells as the table shows them.
[[nodiscard]] std::vector<std::string> lookThroughCells(const LookThroughRow& row);
// The table as the copy button puts it on the clipboard: the titles, then one line per row, TAB between
// the cells and "\n" after each line.
[[nodiscard]] std::string lookThroughCopyText(const LookThrough& lookThrough);
// The lines under the table: "持有金额合计 X 元" and "前十大持仓覆盖 X 元，占总额 Y%" (without the share
// while the total is 0), or the refusal when the total is too large.
[[nodiscard]] std::string totalText(const LookThrough& lookThrough);
[[nodiscard]] std::string coverageText(const LookThrough& lookThrough);

// The hint line for a field that holds no amount: which fund, why, and that the fund is left out until
// the amount is put right.
[[nodiscard]] std::string invalidAmountHint(const LookThroughFund& fund, AmountError error);
// The hint line for a fund left out because its top-ten percentages add up to more than 100 %.
[[nodiscard]] std::string overfullFundHint(const LookThroughFund& fund);
// The hint line for a saved value that is not an amount: it is ignored and shown as 0.
[[nodiscard]] std::string ignoredSettingHint(const LookThroughFund& fund);
// The hint line when nothing is wrong.
[[nodiscard]] std::string amountsHelpHint();
// What the window says when saving failed, with the system's reason.
[[nodiscard]] std::string saveFailedText(const std::string& reason);
// The reason given when a fund's code cannot stand as a key of 配置.ini.
[[nodiscard]] std::string unsavableCodeReason(const std::string& code);

}  // namespace corvelle::view
