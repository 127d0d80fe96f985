// Today's estimate of each fund and of the user's money, in exact integer arithmetic, and the window's
// texts.
#include "windows/today_estimate.h"

#include "platform/local_time.h"
#include "text/charset.h"
#include "windows/copied_lines.h"
#include "windows/exact_fen.h"
#include "windows/holdings_change.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <utility>

namespace corvelle::windows {

namespace {

// A product of two percentages in millionths is 10^12 of a percent²; ÷ 100 makes it a percentage, and a
// hundredth of a percent is 10^4 millionths.
constexpr std::int64_t kProductPerBasis = 1'000'000'000'000;
// Example of the second constant: a holding of 4.25 % is 4,250,000 millionths, and 4,250,000 ÷
// 10^4 gives 425 hundredths of a percent.
constexpr std::int64_t kMicroPerBasis = 10'000;

// numerator ÷ denominator (above 0), rounded half away from zero.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    // It divides the magnitude and restores the sign afterwards, because C++ division truncates
    // toward zero. Example: −7 ÷ 2 gives magnitude 7, quotient 3 and remainder 1; 2 × 1 ≥ 2 raises
    // the quotient to 4, so the result is −4.
    const std::int64_t magnitude = numerator < 0 ? -numerator : numerator;
    std::int64_t quotient = magnitude / denominator;
    if (2 * (magnitude % denominator) >= denominator)
        ++quotient;
    return numerator < 0 ? -quotient : quotient;
}

// The fund's contribution in millionths of a percent when scaled by its coverage: the weighted move.
std::int64_t scaledContributionMicro(const FundEstimate& fund)
{
    // This is Σ(holding × change) ÷ Σ holding, so it equals the weighted move in millionths.
    // Example: one row holding 50 % (5×10^7) that moves +2 % (2×10^6) gives 10^14 ÷ 5×10^7 =
    // 2,000,000, which is +2 %. A fund that covers nothing gives 0 and so never divides by zero.
    return fund.coveredMicro > 0 ? roundedQuotient(fund.weightedSum, fund.coveredMicro) : 0;
}

Fen magnitude(Fen fen)
{
    return fen < 0 ? -fen : fen;
}

// What one fund gathers from the table, before its money is known to count.
struct Gathered {
    FundEstimate estimate;
    ExactFen money;  // amount × Σ holding × change, unscaled
};

// The order of the table: money first by its size, gains before equal losses; then contributions; then
// the funds without an estimate.
bool movesMore(const FundEstimate& a, const FundEstimate& b, Scaling scaling)
{
    // Rank 0 is a fund with money, rank 1 a fund with an estimate but no money, and rank 2 a fund
    // with neither.
    const auto rank = [](const FundEstimate& fund) { return fund.money ? 0 : fund.estimated() ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    if (a.money && b.money && *a.money != *b.money) {
        if (magnitude(*a.money) != magnitude(*b.money))
            return magnitude(*a.money) > magnitude(*b.money);
        // Equal sizes with opposite signs, such as +500 and −500 fen: the gain ranks first because
        // it is the larger value.
        return *a.money > *b.money;
    }
    // Ranks are equal at this point, so b is also an estimate without money. Both sides use the
    // same units as the shown 前十大贡献 column, so the order follows that column.
    if (!a.money && a.estimated()) {
        const std::int64_t left = scaling == Scaling::ByCoverage ? scaledContributionMicro(a) : a.weightedSum;
        const std::int64_t right =
            scaling == Scaling::ByCoverage ? scaledContributionMicro(b) : b.weightedSum;
        const auto size = [](std::int64_t value) { return value < 0 ? -value : value; };
        if (size(left) != size(right))
            return size(left) > size(right);
        if (left != right)
            return left > right;
    }
    // The code breaks every remaining tie, so the order is total and the same on each run even
    // though std::sort is not stable.
    return a.code < b.code;
}

std::string twoDigits(int value)
{
    // Pads to two digits: 7 becomes "07" and 14 stays "14".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::int64_t contributionBasis(const FundEstimate& fund, Scaling scaling)
{
    // Scaling by coverage turns the contribution into the weighted move itself, so both columns
    // then show the same number.
    if (scaling == Scaling::ByCoverage)
        return weightedMoveBasis(fund);
    // Example: a 50 % holding that moves +2 % gives a weightedSum of 10^14; ÷ 10^12 gives 100,
    // which is 1.00 % of the fund.
    return roundedQuotient(fund.weightedSum, kProductPerBasis);
}

std::int64_t weightedMoveBasis(const FundEstimate& fund)
{
    if (fund.coveredMicro <= 0)
        return 0;
    // The divisor turns millionths² into hundredths of a percent. Example: 10^14 ÷ (5×10^7 × 10^4)
    // gives 200, which is 2.00 %.
    return roundedQuotient(fund.weightedSum, fund.coveredMicro * kMicroPerBasis);
}

TodayEstimate todayEstimate(const collect::RecordList& table, const std::vector<LookThroughFund>& funds,
                            const std::map<std::string, Fen>& amounts, Scaling scaling)
{
    TodayEstimate result;
    result.scaling = scaling;
    std::map<std::string, Gathered> byCode;
    Fen allAmounts = 0;
    // This first pass makes an entry for every fund, so funds with no row in the table still get a
    // line. An amount of 0 or below, or a missing amount, leaves the fund without an amount.
    for (const LookThroughFund& fund : funds) {
        Gathered& gathered = byCode[fund.code];
        gathered.estimate.code = fund.code;
        gathered.estimate.name = fund.name;
        const auto found = amounts.find(fund.code);
        if (found != amounts.end() && found->second > 0) {
            gathered.estimate.amount = found->second;
            allAmounts += found->second;
            // Once the running total passes the limit, tooLarge stays set and no money is figured
            // for any fund.
            if (allAmounts > kMaxTotalFen)
                result.tooLarge = true;
        }
    }

    for (const collect::HoldingRecord& record : table) {
        // Each record's change is parsed once and then shared by every fund that holds the stock;
        // shares of funds not in the list are skipped.
        const std::optional<std::int64_t> change = changeMicroPercent(record.change);
        for (const collect::FundShare& share : record.sources) {
            const auto found = byCode.find(share.fundCode);
            if (found == byCode.end())
                continue;
            Gathered& gathered = found->second;
            FundEstimate& estimate = gathered.estimate;
            const std::int64_t ratio = ratioMicroPercent(share.ratio);
            ++estimate.stocks;
            // A row without a change still counts among the fund's stocks, but it adds nothing to
            // the coverage or the sums.
            if (!change) {
                ++estimate.withoutChange;
                continue;
            }
            estimate.coveredMicro += ratio;
            estimate.weightedSum += ratio * *change;  // at most 10^16 per row
            // A fund has ten rows, each at most 100 % moving at most 100 %: its money stays within ten times
            // its amount, far inside what the sum holds.
            if (estimate.amount && !result.tooLarge)
                (void)gathered.money.addTerm(*estimate.amount, ratio, *change);
        }
    }

    // Every fund gets its overfull mark here, even one without an amount, so its 覆盖 cell can say
    // so.
    const std::set<std::string> overfull = overfullFundCodes(table);
    ExactFen total;
    for (auto& [code, gathered] : byCode) {
        FundEstimate& estimate = gathered.estimate;
        estimate.overfull = overfull.count(code) != 0;
        if (!estimate.amount || result.tooLarge)
            continue;
        // A fund with an amount but no usable estimate is counted only in the note under the
        // table.
        if (!estimate.estimated()) {
            ++result.amountsWithoutEstimate;
            continue;
        }
        ExactFen money = gathered.money;
        // Coverage scaling replaces the per-row sum with a single term built from the scaled
        // contribution.
        if (scaling == Scaling::ByCoverage) {
            // The covered share divides no decimal evenly: the scaled percentage is kept in millionths, as
            // every percentage is, and the money from it is exact.
            money = ExactFen();
            (void)money.addTerm(*estimate.amount, scaledContributionMicro(estimate));
        }
        // If the exact total cannot hold this fund's money, the whole estimate becomes tooLarge.
        if (!total.add(money)) {
            result.tooLarge = true;
            continue;
        }
        // Each fund's money and the total are rounded separately, so the sum of the fund cells can
        // differ from the total by rounding.
        estimate.money = money.rounded();
        result.amount += *estimate.amount;
        ++result.fundsWithMoney;
    }
    // This runs after every fund is done, because tooLarge may have been set after earlier funds
    // already got money; their money is then cleared here.
    for (auto& [code, gathered] : byCode) {
        if (result.tooLarge)
            gathered.estimate.money.reset();
        result.funds.push_back(std::move(gathered.estimate));
    }
    // When too large, the totals are zeroed so that no partial sum is shown.
    if (result.tooLarge) {
        result.amount = 0;
        result.fundsWithMoney = 0;
        result.amountsWithoutEstimate = 0;
    } else {
        result.money = total.rounded();
    }
    std::sort(result.funds.begin(), result.funds.end(),
              [scaling](const FundEstimate& a, const FundEstimate& b) { return movesMore(a, b, scaling); });
    return result;
}

std::string signedPercentText(std::int64_t basis)
{
    // Zero gets no sign, and a negative value gets its sign before the formatted magnitude.
    if (basis < 0)
        return '-' + shareText(-basis);
    return (basis > 0 ? "+" : "") + shareText(basis);
}

std::vector<std::string> todayColumnTitles(Scaling scaling)
{
    // The static lists are converted to GBK once and copied on each call.
    static const std::vector<std::string> kTitles{
        text::utf8ToGbk("基金代码"),      text::utf8ToGbk("基金名称"),   text::utf8ToGbk("覆盖"),
        text::utf8ToGbk("前十大贡献"),    text::utf8ToGbk("前十大涨跌"), text::utf8ToGbk("我的金额（元）"),
        text::utf8ToGbk("今日估算（元）")};
    static const std::string kScaled = text::utf8ToGbk("前十大贡献（放大）");
    std::vector<std::string> titles = kTitles;
    // Index 3 is the 前十大贡献 column.
    if (scaling == Scaling::ByCoverage)
        titles[3] = kScaled;
    return titles;
}

std::vector<std::string> todayCells(const FundEstimate& fund, Scaling scaling)
{
    static const std::string kNone = text::utf8ToGbk("—");
    static const std::string kOverfull = text::utf8ToGbk("比例合计超过 100%");
    static const std::string kWithout = text::utf8ToGbk("（");
    static const std::string kWithoutAfter = text::utf8ToGbk(" 只无涨跌）");
    std::string covered;
    if (fund.overfull) {
        covered = kOverfull;
    } else {
        // Example: a coveredMicro of 45,120,000 gives 4512 hundredths, shown as 45.12.
        covered = shareText(roundedQuotient(fund.coveredMicro, kMicroPerBasis));
        if (fund.withoutChange > 0)
            covered += kWithout + std::to_string(fund.withoutChange) + kWithoutAfter;
    }
    const bool estimated = fund.estimated();
    return {fund.code,
            fund.name,
            covered,
            estimated ? signedPercentText(contributionBasis(fund, scaling)) : kNone,
            estimated ? signedPercentText(weightedMoveBasis(fund)) : kNone,
            fund.amount ? yuanText(*fund.amount) : kNone,
            fund.money ? moneyChangeText(*fund.money) : kNone};
}

std::string todayTotalText(const TodayEstimate& estimate)
{
    static const std::string kTooLarge = text::utf8ToGbk("持有金额合计超过 100000000000000 元，无法估算");
    static const std::string kNone = text::utf8ToGbk(
        "没有填了持有金额的基金可估算；金额在“我的持仓穿透”中填写，填后这里估算您的钱今天的变动");
    static const std::string kBefore = text::utf8ToGbk("合计：持有金额 ");
    static const std::string kMoney = text::utf8ToGbk(" 元，今日估算 ");
    static const std::string kYuan = text::utf8ToGbk(" 元（");
    static const std::string kClose = text::utf8ToGbk("）");
    static const std::string kLeftOut = text::utf8ToGbk("；");
    static const std::string kLeftOutAfter = text::utf8ToGbk(" 只填了金额的基金今日没有可估的涨跌，未计入");
    // The refusal replaces the whole line, including the note on funds left out.
    if (estimate.tooLarge)
        return kTooLarge;
    std::string text;
    if (estimate.fundsWithMoney == 0) {
        text = kNone;
    } else {
        // The percentage is taken over the magnitude of the money, and the money's sign is put
        // back on it.
        const std::int64_t basis = shareBasisOf(magnitude(estimate.money), estimate.amount);
        text = kBefore + yuanText(estimate.amount) + kMoney + moneyChangeText(estimate.money) + kYuan +
               signedPercentText(estimate.money < 0 ? -basis : basis) + kClose;
    }
    // This note is added even when no fund has money.
    if (estimate.amountsWithoutEstimate > 0)
        text += kLeftOut + std::to_string(estimate.amountsWithoutEstimate) + kLeftOutAfter;
    return text;
}

std::string todayCopyText(const TodayEstimate& estimate)
{
    static const std::string kTotal = text::utf8ToGbk("合计");
    static const std::string kNone = text::utf8ToGbk("—");
    std::string text;
    appendCopiedLine(text, todayColumnTitles(estimate.scaling));
    for (const FundEstimate& fund : estimate.funds)
        appendCopiedLine(text, todayCells(fund, estimate.scaling), 2);  // code and name came from pages
    // When the amounts are too large, the total line shows "—" in place of both figures.
    const bool counted = !estimate.tooLarge;
    appendCopiedLine(text, {kTotal,
                            {},
                            {},
                            {},
                            {},
                            counted ? yuanText(estimate.amount) : kNone,
                            counted ? moneyChangeText(estimate.money) : kNone});
    return text;
}

std::string todayNotice()
{
    static const std::string kNotice = text::utf8ToGbk("这是估算：按各基金最近一期报告的前十大持仓，和这些股"
                                                       "票今日的涨跌算出，不是基金的净值，也不含前十大以外的"
                                                       "持仓。");
    return kNotice;
}

std::string clockTimeText(std::chrono::system_clock::time_point moment)
{
    const std::tm local = platform::localTime(std::chrono::system_clock::to_time_t(moment));
    return twoDigits(local.tm_hour) + ':' + twoDigits(local.tm_min) + ':' + twoDigits(local.tm_sec);
}

std::string quotesTimeText(std::chrono::system_clock::time_point taken)
{
    static const std::string kBefore = text::utf8ToGbk("行情时间 ");
    const std::tm local = platform::localTime(std::chrono::system_clock::to_time_t(taken));
    // tm_year counts from 1900 and tm_mon from 0, so January of 2026 has tm_year 126 and tm_mon 0.
    return kBefore + std::to_string(local.tm_year + 1900) + '-' + twoDigits(local.tm_mon + 1) + '-' +
           twoDigits(local.tm_mday) + ' ' + clockTimeText(taken);
}

}  // namespace corvelle::windows
