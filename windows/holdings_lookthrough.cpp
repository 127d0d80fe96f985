// The look-through weighting in exact integer arithmetic, and the window's texts.
#include "windows/holdings_lookthrough.h"

#include "results/cell_texts.h"
#include "results/ui_ports.h"
#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"
#include "windows/copied_lines.h"
#include "windows/exact_fen.h"
#include "windows/holdings_change.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace corvelle::windows {

namespace {

// One hundred percent in millionths of a percent. It caps ratios and changes and is the limit a
// fund's summed ratios may not exceed.
constexpr std::int64_t kMaxRatioMicro = 100 * kMicroPerPercent;
// shareBasisOf takes one decimal digit per pass while its step goes 1, 10, 100, 1000, so the
// quotient comes out in ten-thousandths of the whole, which are hundredths of a percent.
constexpr std::int64_t kBasisPerWhole = 10'000;  // hundredths of a percent in a share of 1

// A fund missing from amounts and a negative amount both give 0. lookThrough skips any source
// whose amount is 0, so all three cases drop out alike.
Fen amountOf(const std::map<std::string, Fen>& amounts, const std::string& code)
{
    const auto found = amounts.find(code);
    return found == amounts.end() ? 0 : std::max<Fen>(found->second, 0);
}

// Throws away any partial rows and totals and keeps only the flag and the overfull codes, which
// come out in code order because the set is sorted.
LookThrough refused(const std::set<std::string>& overfull)
{
    LookThrough result;
    result.tooLarge = true;
    result.overfullFunds.assign(overfull.begin(), overfull.end());
    return result;
}

// A non-negative count of 10^-decimals units as a decimal ("3809", 4 gives "0.3809"), without the C
// library's printf, whose decimal point follows the process locale.
std::string decimalText(std::int64_t units, int decimals)
{
    std::string digits = std::to_string(units);
    const auto fraction = static_cast<std::size_t>(decimals);
    if (digits.size() <= fraction)
        digits.insert(0, fraction + 1 - digits.size(), '0');
    // Padding to decimals + 1 digits leaves at least one digit before the point. 5 with 4 decimals
    // becomes "00005" and then "0.0005"; 26 with 1 decimal needs no padding and becomes "2.6".
    digits.insert(digits.size() - fraction, 1, '.');
    return digits;
}

}  // namespace

// Keeps the input order and any repeated entries, and copies only code, name and as-of date.
std::vector<LookThroughFund> lookThroughFunds(const std::vector<collect::FundInfo>& funds)
{
    std::vector<LookThroughFund> offered;
    for (const collect::FundInfo& fund : funds)
        if (fund.outcome == collect::FundOutcome::HoldingsRead)
            offered.push_back({fund.code, fund.name, fund.asOfDate});
    return offered;
}

std::int64_t ratioMicroPercent(float ratio)
{
    if (!(ratio > 0.0F))  // also not a number
        return 0;
    // Ratios at or above 100 take the cap directly, without going through the text.
    if (ratio >= 100.0F)
        return kMaxRatioMicro;
    // The decimal the list shows (9.87f is 9.869999885559082 but shows as 9.87), read back exactly
    // enough: six significant digits of a value below 100 stand well inside a double's precision.
    const double shown = text::readLeadingNumber(results::floatToText(ratio));
    // For 9.87f the text "9.87" is read back as 9.87, and 9.87 × 10^6 rounds to 9870000. The clamp
    // keeps a value whose shown text reaches 100 within the cap.
    return std::clamp<std::int64_t>(std::llround(shown * static_cast<double>(kMicroPerPercent)), 0,
                                    kMaxRatioMicro);
}

// NaN and infinities give none, like a missing change. -1.23 gives -1230000, and anything beyond
// ±100 % is held at ±100 %.
std::optional<std::int64_t> changeMicroPercent(std::optional<double> change)
{
    if (!change || !std::isfinite(*change))
        return std::nullopt;
    return std::clamp<std::int64_t>(std::llround(*change * static_cast<double>(kMicroPerPercent)),
                                    -kMaxRatioMicro, kMaxRatioMicro);
}

// Long division with the remainder always below whole, so remainder × 10 and 2 × remainder stay
// far inside int64 for whole up to kMaxTotalFen. For 2 over 3 the quotient grows 6, 66, 666, 6666
// with remainder 2; since 2 × 2 >= 3 it rounds up to 6667, that is 66.67 %. For 1 over 3 it stays
// 3333.
std::int64_t shareBasisOf(Fen part, Fen whole)
{
    if (whole <= 0 || part <= 0)
        return 0;
    std::int64_t quotient = part / whole;
    std::int64_t remainder = part % whole;
    for (std::int64_t step = 1; step < kBasisPerWhole; step *= 10) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / whole;
        remainder %= whole;
    }
    return quotient + (2 * remainder >= whole ? 1 : 0);
}

// A fund listing the same stock in two records counts both ratios. Only a sum strictly above 100 %
// is overfull, so exactly 100 % is kept; 60 % and 40.0001 % are not.
std::set<std::string> overfullFundCodes(const collect::RecordList& table)
{
    std::map<std::string, std::int64_t> sums;
    for (const collect::HoldingRecord& record : table)
        for (const collect::FundShare& share : record.sources)
            sums[share.fundCode] += ratioMicroPercent(share.ratio);  // at most 100 % per row: no overflow
    std::set<std::string> overfull;
    for (const auto& [code, sum] : sums)
        if (sum > kMaxRatioMicro)
            overfull.insert(code);
    return overfull;
}

LookThrough lookThrough(const collect::RecordList& table, const std::map<std::string, Fen>& offered)
{
    // Erasing the overfull funds from the copy makes amountOf return 0 for them, so they count
    // neither in the total nor in any row.
    const std::set<std::string> overfull = overfullFundCodes(table);
    std::map<std::string, Fen> amounts = offered;
    for (const std::string& code : overfull)
        amounts.erase(code);

    LookThrough result;
    // The limit is checked after each addition, so the loop stops at the first amount that carries
    // the total past it.
    for (const auto& [code, fen] : amounts) {
        result.total += std::max<Fen>(fen, 0);
        if (result.total > kMaxTotalFen)
            return refused(overfull);
    }
    result.overfullFunds.assign(overfull.begin(), overfull.end());

    // Industries are grouped by their folded names and shown as the table first spells them, whichever
    // of their stocks holds money at the moment, so a name does not change as amounts are typed.
    struct IndustrySum {
        const std::string* shown = nullptr;
        ExactFen sum;
        int stocks = 0;
    };
    // Keyed by folded name. shown points at the first record in table order with that key, whether
    // or not that record ends up holding money. Row 190 copies the string, so the result does not
    // depend on the table living on.
    std::map<std::string, IndustrySum> byIndustry;
    std::vector<std::string> industryKeys;
    // The folded key of each record is kept by index, so the second loop does not fold each name
    // again.
    industryKeys.reserve(table.size());
    for (const collect::HoldingRecord& record : table) {
        industryKeys.push_back(text::foldedForComparison(record.industry));
        IndustrySum& industry = byIndustry[industryKeys.back()];
        if (industry.shown == nullptr)
            industry.shown = &record.industry;
    }

    // Exact sum of every row's amount. A false return from add or addTerm is treated as a value
    // out of reach, and the whole result is refused.
    ExactFen covered;
    for (std::size_t index = 0; index < table.size(); ++index) {
        const collect::HoldingRecord& record = table[index];
        ExactFen amount;
        ExactFen moneyChange;
        const std::optional<std::int64_t> change = changeMicroPercent(record.change);
        // Distinct funds with money in this stock. A fund listing the stock twice adds both terms
        // but counts once in fundCount.
        std::set<std::string> funds;
        for (const collect::FundShare& share : record.sources) {
            const Fen fen = amountOf(amounts, share.fundCode);
            if (fen == 0)
                continue;
            funds.insert(share.fundCode);
            if (!amount.addTerm(fen, ratioMicroPercent(share.ratio)))
                return refused(overfull);
            // At most the amount itself in size, as the amount's own sum just was.
            if (change)
                (void)moneyChange.addTerm(fen, ratioMicroPercent(share.ratio), *change);
        }
        // A record reached by no funded source makes no row and adds no stock to its industry,
        // whose entry may then stay at zero stocks.
        if (funds.empty())
            continue;
        if (!covered.add(amount))
            return refused(overfull);
        // Each industry's sum is at most covered, which has just been checked.
        IndustrySum& industry = byIndustry[industryKeys[index]];
        (void)industry.sum.add(amount);
        ++industry.stocks;
        // shareBasis is left at 0 here and set from the rounded amount in the loop below.
        result.rows.push_back({record.code, record.name, amount.rounded(), 0, static_cast<int>(funds.size()),
                               change, change ? std::optional<Fen>(moneyChange.rounded()) : std::nullopt});
    }

    result.covered = covered.rounded();
    // Shares are taken of rounded amounts over the total: 250000 fen of a 1000000 fen total gives
    // 2500, shown as 25.00 %.
    result.coveredBasis = shareBasisOf(result.covered, result.total);
    for (LookThroughRow& row : result.rows)
        row.shareBasis = shareBasisOf(row.amount, result.total);
    // Ties on amount fall back to name and then code, so equal inputs always give the same order.
    std::sort(result.rows.begin(), result.rows.end(), [](const LookThroughRow& a, const LookThroughRow& b) {
        if (a.amount != b.amount)
            return a.amount > b.amount;
        if (a.name != b.name)
            return a.name < b.name;
        return a.code < b.code;
    });

    // Each row keeps a pointer to its industry's exact sum so that "其他" can be added up exactly.
    // The pointers stay valid because byIndustry's nodes are not touched after this.
    std::vector<std::pair<IndustryRow, const ExactFen*>> industries;
    for (const auto& [key, industry] : byIndustry) {
        // Industries whose stocks all went unfunded are dropped here.
        if (industry.stocks == 0)
            continue;
        const Fen amount = industry.sum.rounded();
        industries.push_back(
            {{*industry.shown, amount, shareBasisOf(amount, result.total), industry.stocks}, &industry.sum});
    }
    std::sort(industries.begin(), industries.end(), [](const auto& left, const auto& right) {
        const IndustryRow& a = left.first;
        const IndustryRow& b = right.first;
        // The stocks without an industry are no industry of their own: their row comes last.
        if (a.industry.empty() != b.industry.empty())
            return b.industry.empty();
        if (a.amount != b.amount)
            return a.amount > b.amount;
        return a.industry < b.industry;
    });
    // The chart's "其他" is summed from the exact amounts, as every other row is, and rounded once.
    ExactFen other;
    // named counts only named industries, in sorted order. The first kChartIndustries are skipped
    // and every later named one goes into other: 18 named industries put 3 into it. Every industry
    // still gets its own row in result.industries.
    std::size_t named = 0;
    for (const auto& [row, exact] : industries) {
        result.industries.push_back(row);
        if (row.industry.empty() || ++named <= kChartIndustries)
            continue;
        (void)other.add(*exact);  // at most covered, like every industry's sum
        result.otherIndustries.stockCount += row.stockCount;
    }
    // With no more than kChartIndustries named industries, other stays at amount 0 and stockCount
    // 0, which chartBars reads as "no 其他 bar".
    result.otherIndustries.amount = other.rounded();
    result.otherIndustries.shareBasis = shareBasisOf(result.otherIndustries.amount, result.total);
    return result;
}

// yuanText lays out a count of hundredths with two decimals, so 975 becomes "9.75%".
std::string shareText(std::int64_t basis)
{
    return yuanText(basis) + '%';  // the same two-decimal layout, in hundredths of a percent
}

// Built once in a static and handed out as a copy on each call.
std::vector<std::string> fundColumnTitles()
{
    static const std::vector<std::string> kTitles{text::utf8ToGbk("基金代码"), text::utf8ToGbk("基金名称"),
                                                  text::utf8ToGbk("截止日期"),
                                                  text::utf8ToGbk("持有金额（元）")};
    return kTitles;
}

std::vector<std::string> lookThroughColumnTitles()
{
    static const std::vector<std::string> kTitles{
        text::utf8ToGbk("股票代码"),      text::utf8ToGbk("股票名称"),   text::utf8ToGbk("我的金额（元）"),
        text::utf8ToGbk("占总额"),        text::utf8ToGbk("持有基金数"), text::utf8ToGbk("今日涨跌"),
        text::utf8ToGbk("今日变动（元）")};
    return kTitles;
}

std::vector<std::string> lookThroughCells(const LookThroughRow& row)
{
    // moneyChange is only set when changeMicro is, so a row without a change today shows the dash
    // in both of the last two cells.
    static const std::string kNone = text::utf8ToGbk("—");
    return {row.code,
            row.name,
            yuanText(row.amount),
            shareText(row.shareBasis),
            std::to_string(row.fundCount),
            row.changeMicro ? changeText(*row.changeMicro) : kNone,
            row.moneyChange ? moneyChangeText(*row.moneyChange) : kNone};
}

std::string lookThroughCopyText(const LookThrough& lookThrough)
{
    std::string text;
    // The titles go first, laid out like the rows.
    appendCopiedLine(text, lookThroughColumnTitles());
    for (const LookThroughRow& row : lookThrough.rows)
        appendCopiedLine(text, lookThroughCells(row), 2);  // code and name come first, as in the results list
    return text;
}

std::vector<std::string> industryColumnTitles()
{
    static const std::vector<std::string> kTitles{text::utf8ToGbk("行业"), text::utf8ToGbk("我的金额（元）"),
                                                  text::utf8ToGbk("占总额"), text::utf8ToGbk("股票数")};
    return kTitles;
}

std::string industryName(const IndustryRow& row)
{
    static const std::string kUnclassified = text::utf8ToGbk("未分类");
    return row.industry.empty() ? kUnclassified : row.industry;
}

std::vector<std::string> industryCells(const IndustryRow& row)
{
    return {industryName(row), yuanText(row.amount), shareText(row.shareBasis),
            std::to_string(row.stockCount)};
}

std::string industryCopyText(const LookThrough& lookThrough)
{
    std::string text;
    appendCopiedLine(text, industryColumnTitles());
    for (const IndustryRow& row : lookThrough.industries)
        appendCopiedLine(text, industryCells(row), 1);
    return text;
}

Concentration concentration(const LookThrough& lookThrough)
{
    Concentration result;
    // Leaves none true when the total was refused, nothing is covered or no row exists. Shares
    // below are of covered, not of the total.
    if (lookThrough.tooLarge || lookThrough.covered <= 0 || lookThrough.rows.empty())
        return result;
    result.none = false;
    const LookThroughRow& largest = lookThrough.rows.front();  // rows are by amount, largest first
    result.largestStock = largest.name;
    result.largestStockBasis = shareBasisOf(largest.amount, lookThrough.covered);
    // Industries are by amount with the stocks without one last, so the first named one is the largest.
    if (!lookThrough.industries.empty() && !lookThrough.industries.front().industry.empty()) {
        result.largestIndustry = lookThrough.industries.front().industry;
        result.largestIndustryBasis =
            shareBasisOf(lookThrough.industries.front().amount, lookThrough.covered);
    }
    // A statistic, not money: double precision is ample (each share lies in [0, 1]).
    const auto covered = static_cast<double>(lookThrough.covered);
    // Rows are rounded one by one and covered once, so the shares may not add up to exactly 1. For
    // rows of 60 and 40 out of 100 the index is 0.36 + 0.16 = 0.52, giving 5200 and 10 ÷ 0.52
    // rounded to 19 tenths.
    double index = 0.0;
    for (const LookThroughRow& row : lookThrough.rows) {
        const double share = static_cast<double>(row.amount) / covered;
        index += share * share;
    }
    result.herfindahlTenThousandths = std::llround(index * 10'000.0);
    // The index can be 0 even when covered is positive, for example three rows of 0.4 fen that
    // each round to 0 while covered rounds to 1. The test avoids dividing by it.
    result.equalStocksTenths = index > 0.0 ? std::llround(10.0 / index) : 0;
    return result;
}

std::string concentrationText(const LookThrough& lookThrough)
{
    static const std::string kBefore = text::utf8ToGbk("按前十大持仓覆盖部分计算：最大个股 ");
    static const std::string kShare = text::utf8ToGbk(" 占 ");
    static const std::string kIndustry = text::utf8ToGbk("，最大行业 ");
    static const std::string kNoIndustry = text::utf8ToGbk("，行业均未知");
    static const std::string kIndex = text::utf8ToGbk("；赫芬达尔指数 ");
    static const std::string kEqual = text::utf8ToGbk("，相当于 ");
    static const std::string kStocks = text::utf8ToGbk(" 只等权股票");
    const Concentration figures = concentration(lookThrough);
    // An empty text, rather than a line of zeros, when concentration found nothing to measure.
    if (figures.none)
        return {};
    std::string text = kBefore + figures.largestStock + kShare + shareText(figures.largestStockBasis);
    if (figures.largestIndustry.empty())
        text += kNoIndustry;
    else
        text += kIndustry + figures.largestIndustry + kShare + shareText(figures.largestIndustryBasis);
    // decimalText turns 3809 with 4 decimals into "0.3809" and 26 with 1 decimal into "2.6".
    return text + kIndex + decimalText(figures.herfindahlTenThousandths, 4) + kEqual +
           decimalText(figures.equalStocksTenths, 1) + kStocks;
}

ChartBars chartBars(const LookThrough& lookThrough)
{
    ChartBars bars;
    for (const LookThroughRow& row : lookThrough.rows) {
        // Rows are sorted by amount, so these are the kChartStocks largest.
        if (bars.stocks.size() == kChartStocks)
            break;
        bars.stocks.push_back({row.name, row.amount, row.shareBasis});
    }
    static const std::string kOther = text::utf8ToGbk("其他");
    std::size_t named = 0;
    for (const IndustryRow& row : lookThrough.industries)
        if (!row.industry.empty() && named++ < kChartIndustries)
            bars.industries.push_back({row.industry, row.amount, row.shareBasis});
    const IndustryRow& other = lookThrough.otherIndustries;
    // A stock count of 0 means there was no industry beyond the named bars, so no "其他" bar is
    // drawn.
    if (other.stockCount > 0)
        bars.industries.push_back({kOther, other.amount, other.shareBasis});
    // The stocks without an industry come last, in the table as in the chart.
    if (!lookThrough.industries.empty() && lookThrough.industries.back().industry.empty()) {
        const IndustryRow& unclassified = lookThrough.industries.back();
        bars.industries.push_back({industryName(unclassified), unclassified.amount, unclassified.shareBasis});
    }
    return bars;
}

std::string chartValueText(const ChartBar& bar)
{
    static const std::string kYuan = text::utf8ToGbk(" 元  ");
    // The amount in yuan and the share, as in "1171.33 元  8.04%".
    return yuanText(bar.amount) + kYuan + shareText(bar.shareBasis);
}

std::string totalText(const LookThrough& lookThrough)
{
    static const std::string kBefore = text::utf8ToGbk("持有金额合计 ");
    static const std::string kAfter = text::utf8ToGbk(" 元");
    static const std::string kTooLarge = text::utf8ToGbk("持有金额合计超过 100000000000000 元，无法计算");
    // The refusal text replaces the total, since a refused result carries no total.
    if (lookThrough.tooLarge)
        return kTooLarge;
    return kBefore + yuanText(lookThrough.total) + kAfter;
}

std::string coverageText(const LookThrough& lookThrough)
{
    static const std::string kBefore = text::utf8ToGbk("前十大持仓覆盖 ");
    static const std::string kAfter = text::utf8ToGbk(" 元");
    static const std::string kShare = text::utf8ToGbk("，占总额 ");
    if (lookThrough.tooLarge)
        return {};
    std::string text = kBefore + yuanText(lookThrough.covered) + kAfter;
    // The share is left out while the total is 0.
    if (lookThrough.total > 0)
        text += kShare + shareText(lookThrough.coveredBasis);
    return text;
}

std::string invalidAmountHint(const LookThroughFund& fund, AmountError error)
{
    static const std::string kColon = text::utf8ToGbk("：");
    static const std::string kLeftOut = text::utf8ToGbk("；改正前此基金不计入");
    // The code, then the name after a space when there is one, then the reason from
    // amountErrorText and the note that the fund is left out.
    std::string hint = fund.code;
    if (!fund.name.empty())
        hint += ' ' + fund.name;
    return hint + kColon + amountErrorText(error) + kLeftOut;
}

std::string overfullFundHint(const LookThroughFund& fund)
{
    static const std::string kColon = text::utf8ToGbk("：");
    static const std::string kReason = text::utf8ToGbk("前十大持仓比例合计超过 100%，此基金不计入");
    // Laid out like invalidAmountHint, with the fixed over-100 % reason in place of an amount
    // error.
    std::string hint = fund.code;
    if (!fund.name.empty())
        hint += ' ' + fund.name;
    return hint + kColon + kReason;
}

std::string ignoredSettingHint(const LookThroughFund& fund)
{
    static const std::string kBefore = text::utf8ToGbk("配置.ini 中基金 ");
    static const std::string kAfter = text::utf8ToGbk(" 的持有金额无效，已按 0 显示；改动后会重新保存");
    // Names only the fund code, between the fixed texts.
    return kBefore + fund.code + kAfter;
}

std::string amountsHelpHint()
{
    static const std::string kHelp = text::utf8ToGbk(
        "金额以元为单位，最多两位小数；改动会自动保存到 配置.ini。下表只计各基金的前十大持仓。");
    return kHelp;
}

std::string saveFailedText(const std::string& reason)
{
    static const std::string kBefore = text::utf8ToGbk("持有金额未能保存到 配置.ini：");
    return kBefore + reason;
}

std::string unsavableCodeReason(const std::string& code)
{
    static const std::string kBefore = text::utf8ToGbk("基金代码 ");
    static const std::string kAfter = text::utf8ToGbk(" 不能作为配置项保存");
    return kBefore + code + kAfter;
}

}  // namespace corvelle::windows
