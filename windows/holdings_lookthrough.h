// Looking through the funds to the user's own money: how much of the amounts held in each fund sits in
// each stock of the merged list, through the funds' top-ten rows, and the texts the window shows for it.
// No toolkit here; the window only shows these.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "windows/holding_amount.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvelle::windows {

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
    // The stock's change today in millionths of a percent; none when its quote gave none.
    std::optional<std::int64_t> changeMicro{};
    // What that change did to the money in it: Σ over funds of amount × ratio × change, rounded once to
    // whole fen; none without a change.
    std::optional<Fen> moneyChange{};

    friend bool operator==(const LookThroughRow&, const LookThroughRow&) = default;
};

// One industry reached by the user's money: the stocks of the look-through whose quote named it. Names
// that differ only in blanks, full-width letters, Roman numerals or ASCII case ("白酒Ⅱ", "白酒 II",
// "白酒ＩＩ") are one industry, shown as the table first spells it.
struct IndustryRow {
    std::string industry;         // GBK; empty for the stocks without an industry ("未分类")
    Fen amount = 0;               // Σ over its stocks of their exact amounts, rounded once to whole fen
    std::int64_t shareBasis = 0;  // amount over the total, in hundredths of a percent
    int stockCount = 0;           // the stocks behind it

    friend bool operator==(const IndustryRow&, const IndustryRow&) = default;
};

// The whole look-through.
struct LookThrough {
    // Stocks held by at least one fund with an amount above 0, by amount (largest first), then by name,
    // then by code.
    std::vector<LookThroughRow> rows;
    // The same money by industry: industries by amount (largest first), then by name; the stocks without
    // an industry last, in one row. Every stock of rows is in exactly one of them, so their exact sums add
    // up to the exact covered amount (each is rounded once, like covered itself).
    std::vector<IndustryRow> industries;
    Fen total = 0;                  // the sum of all amounts
    Fen covered = 0;                // how much of it the top-ten rows reach, rounded once
    std::int64_t coveredBasis = 0;  // covered over total, in hundredths of a percent
    // The total is beyond what the sums can hold exactly (10^14 yuan); rows is then empty.
    bool tooLarge = false;
    // The funds left out because their top-ten percentages add up to more than 100 %, by code: their
    // amounts count neither in the rows nor in the total.
    std::vector<std::string> overfullFunds{};
    // The named industries after the kChartIndustries largest, summed exactly into one row, for the
    // chart's "其他": industry empty, stockCount 0 when there are none.
    IndustryRow otherIndustries{};

    friend bool operator==(const LookThrough&, const LookThrough&) = default;
};

// How concentrated the covered money is. Shares are of the covered amount (the part the funds' top-ten
// rows reach), not of the total.
struct Concentration {
    // Nothing is covered (no amounts, or only stocks held at 0%): there is nothing to measure.
    bool none = true;
    std::string largestStock;            // GBK name of the stock with the most money
    std::int64_t largestStockBasis = 0;  // its share, in hundredths of a percent
    std::string largestIndustry;         // GBK; empty when no stock reached has an industry
    std::int64_t largestIndustryBasis = 0;
    // The Herfindahl index Σ share² over the stocks, in ten-thousandths (3809 = 0.3809), and what it
    // reads as: the number of equally weighted stocks with the same index (1 ÷ index), in tenths.
    std::int64_t herfindahlTenThousandths = 0;
    std::int64_t equalStocksTenths = 0;

    friend bool operator==(const Concentration&, const Concentration&) = default;
};

// The concentration of a look-through's covered money.
[[nodiscard]] Concentration concentration(const LookThrough& lookThrough);

// One bar of the chart: what it stands for, my money in it and its share of my total.
struct ChartBar {
    std::string label;  // GBK: a stock's name, an industry, or "未分类"
    Fen amount = 0;
    std::int64_t shareBasis = 0;

    friend bool operator==(const ChartBar&, const ChartBar&) = default;
};

// The chart's two groups of bars, each in the order of its table.
struct ChartBars {
    std::vector<ChartBar> stocks;  // the ten largest stocks
    // The kChartIndustries largest industries, then "其他" for all the others together (when there are
    // more), then the stocks without an industry ("未分类"), so that the chart stays readable and its
    // picture small however many industries the quotes name.
    std::vector<ChartBar> industries;

    friend bool operator==(const ChartBars&, const ChartBars&) = default;
};

inline constexpr std::size_t kChartStocks = 10;
inline constexpr std::size_t kChartIndustries = 15;

[[nodiscard]] ChartBars chartBars(const LookThrough& lookThrough);

// The text beside a bar: its amount and its share ("1171.33 元  8.04%").
[[nodiscard]] std::string chartValueText(const ChartBar& bar);

// The sum above which the look-through refuses (tooLarge), in fen: 10^14 yuan, a hundred times the
// largest single amount.
inline constexpr Fen kMaxTotalFen = kMaxAmountFen * 100;

// A fund's percentage of a stock as the exact decimal the list shows for it (six significant digits),
// in millionths of a percent; below 0 or not a number counts as 0, above 100 (no fund holds more than
// all of itself) as 100.
[[nodiscard]] std::int64_t ratioMicroPercent(float ratio);

// part over whole in hundredths of a percent, rounded half up, by long division so that no product
// leaves the int64 range (part <= kMaxSumFen, whole <= kMaxTotalFen). 0 when either is 0 or below.
[[nodiscard]] std::int64_t shareBasisOf(Fen part, Fen whole);

// The codes of the funds whose percentages in the table add up to more than 100 %, each counted as the
// list shows it: such a fund would put more money into its stocks than it holds.
[[nodiscard]] std::set<std::string> overfullFundCodes(const collect::RecordList& table);

// A change in percent as a quote gives it (-1.23), in millionths of a percent; none stays none. Quotes give
// at most ±100 %, which stays so.
[[nodiscard]] std::optional<std::int64_t> changeMicroPercent(std::optional<double> change);

// Weighs the merged table's records by the amount held in each of their funds (amounts by fund code;
// a fund missing from amounts holds 0). A fund whose percentages in the table add up to more than 100 %
// would put more money into its stocks than it holds: it is left out (overfullFunds), as a fund without
// an amount is. Each stock's amount is exact until it is rounded once, half a
// fen up; shares are of the rounded amounts, so they can be checked from what the window shows. A stock with
// a change today also gets what it did to that money, exact until rounded once.
[[nodiscard]] LookThrough lookThrough(const collect::RecordList& table,
                                      const std::map<std::string, Fen>& amounts);

// A share in hundredths of a percent with two decimals and "%" ("9.75%", "100.00%").
[[nodiscard]] std::string shareText(std::int64_t basis);

// The texts of the window, GBK.

// The amounts table's column titles: code, name, as-of date, amount.
[[nodiscard]] std::vector<std::string> fundColumnTitles();
// The look-through table's column titles: code, name, my amount, share, fund count, today's change,
// today's change of my money.
[[nodiscard]] std::vector<std::string> lookThroughColumnTitles();
// A row's seven cells as the table shows them; a stock without a change today shows "—" for both.
[[nodiscard]] std::vector<std::string> lookThroughCells(const LookThroughRow& row);
// The table as the copy button puts it on the clipboard: the titles, then one line per row, TAB between
// the cells and "\n" after each line.
[[nodiscard]] std::string lookThroughCopyText(const LookThrough& lookThrough);

// The industry table's column titles: industry, my amount, share, stock count.
[[nodiscard]] std::vector<std::string> industryColumnTitles();
// The name an industry row shows: its industry, or "未分类" for the stocks without one.
[[nodiscard]] std::string industryName(const IndustryRow& row);
// An industry row's four cells as the table shows them.
[[nodiscard]] std::vector<std::string> industryCells(const IndustryRow& row);
// The industry table as the copy button puts it on the clipboard, laid out as lookThroughCopyText.
[[nodiscard]] std::string industryCopyText(const LookThrough& lookThrough);
// The lines under the table: "持有金额合计 X 元" and "前十大持仓覆盖 X 元，占总额 Y%" (without the share
// while the total is 0), or the refusal when the total is too large.
[[nodiscard]] std::string totalText(const LookThrough& lookThrough);
[[nodiscard]] std::string coverageText(const LookThrough& lookThrough);

// The concentration line under the tables: "按前十大持仓覆盖部分计算：最大个股 X 占 Y%，最大行业 Z 占 W%；
// 赫芬达尔指数 0.3809，相当于 2.6 只等权股票"; empty when nothing is covered or the total is too large.
[[nodiscard]] std::string concentrationText(const LookThrough& lookThrough);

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

}  // namespace corvelle::windows
