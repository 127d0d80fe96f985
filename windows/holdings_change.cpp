// Comparing a fund's two latest quarters, weighing the changes by the user's money in exact integer
// arithmetic, and the window's texts.
#include "windows/holdings_change.h"

#include "text/charset.h"
#include "windows/copied_lines.h"
#include "windows/exact_fen.h"
#include "windows/holdings_lookthrough.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace corvelle::windows {

namespace {

// Stocks are matched across quarters by this key. Example: code "" with name "X" gives "\nX",
// while code "X" gives "X", so a stock known only by name never merges with a coded one.
std::string keyOf(const std::string& code, const std::string& name)
{
    // A code and a name never meet as keys: a name key carries a byte no code cell keeps.
    return code.empty() ? '\n' + name : code;
}

// The quarter's stocks by key in its order, the first row of each.
std::vector<std::pair<std::string, const collect::ArchiveHolding*>>
distinctHoldings(const collect::ArchiveQuarter& quarter)
{
    // rows keeps the quarter's own order, and seen only filters out repeats. The pointers point
    // into quarter.holdings, so they stay valid only while that quarter lives unchanged.
    std::vector<std::pair<std::string, const collect::ArchiveHolding*>> rows;
    std::set<std::string> seen;
    for (const collect::ArchiveHolding& holding : quarter.holdings) {
        std::string key = keyOf(holding.code, holding.name);
        // For a repeated key, insert(...).second is false, so a later row is dropped and the first
        // row's ratio is the one compared.
        if (seen.insert(key).second)
            rows.emplace_back(std::move(key), &holding);
    }
    return rows;
}

// The pointer-to-member chooses which weight to total, so one loop serves both the latest and the
// previous sums.
std::int64_t sumOf(const std::vector<StockChange>& stocks, std::int64_t StockChange::*weight)
{
    std::int64_t sum = 0;
    for (const StockChange& stock : stocks)
        sum += stock.*weight;  // at most 50 rows of at most 100 %: far inside the range
    return sum;
}

// Trace for 9870000: "9870000" becomes "9.870000", then zeros are dropped to give "9.87". For 5:
// padding to seven digits gives "0000005", then "0.000005". For 0: "0.000000" becomes "0.00". The
// padding guarantees at least one digit before the point.
std::string unsignedDecimal(std::int64_t micro)
{
    // Millionths of a percent as a decimal with two to six places, trailing zeros beyond two dropped.
    std::string digits = std::to_string(micro);
    if (digits.size() <= 6)
        digits.insert(0, 7 - digits.size(), '0');
    digits.insert(digits.size() - 6, 1, '.');
    // Stops once the point is third from the end, so two decimals always remain.
    while (digits.size() > 3 && digits.back() == '0' && digits[digits.size() - 3] != '.')
        digits.pop_back();
    return digits;
}

}  // namespace

// quarters[0] is taken as the latest quarter and quarters[1] as the previous one. With no quarters
// only code and name are set. With one quarter latestDate is set too, but comparable stays false
// and stocks stays empty.
FundChange fundChange(const std::string& code, const std::string& name,
                      const std::vector<collect::ArchiveQuarter>& quarters)
{
    FundChange result;
    result.code = code;
    result.name = name;
    if (quarters.empty())
        return result;
    result.latestDate = quarters[0].asOfDate;
    if (quarters.size() < 2)
        return result;
    result.previousDate = quarters[1].asOfDate;
    result.comparable = true;

    const auto latest = distinctHoldings(quarters[0]);
    const auto previous = distinctHoldings(quarters[1]);
    // This is a lookup copy of the previous quarter. Each matched key is erased, so the keys left
    // after the next loop are exactly the stocks the latest quarter dropped.
    std::map<std::string, const collect::ArchiveHolding*> previousByKey(previous.begin(), previous.end());
    for (const auto& [key, holding] : latest) {
        // Each stock starts as Added with a previous weight of 0 and is turned into Kept only if
        // the previous quarter has it.
        StockChange stock{holding->code, holding->name, ratioMicroPercent(holding->ratio), 0,
                          ChangeMark::Added};
        const auto before = previousByKey.find(key);
        if (before != previousByKey.end()) {
            stock.previousMicro = ratioMicroPercent(before->second->ratio);
            stock.mark = ChangeMark::Kept;
            previousByKey.erase(before);
        } else {
            ++result.added;
        }
        result.stocks.push_back(std::move(stock));
    }
    // Walks the previous vector rather than the map, so dropped stocks follow the previous
    // quarter's order and not the key order.
    for (const auto& [key, holding] : previous) {
        if (!previousByKey.contains(key))
            continue;
        result.stocks.push_back(
            {holding->code, holding->name, 0, ratioMicroPercent(holding->ratio), ChangeMark::Removed});
        ++result.removed;
    }
    const std::int64_t latestSum = sumOf(result.stocks, &StockChange::latestMicro);
    const std::int64_t previousSum = sumOf(result.stocks, &StockChange::previousMicro);
    result.latestSumMicro = latestSum;
    result.previousSumMicro = previousSum;
    // The test is a strict threefold gap in either direction. Example: 20% against 70% gives
    // 60000000 < 70000000, a jump. 20% against exactly 60% is not a jump, and two zero sums are
    // not either.
    result.weightsJump = latestSum * 3 < previousSum || previousSum * 3 < latestSum;
    return result;
}

FundChange fundChangeOfReply(const std::string& code, const std::string& name,
                             const collect::ArchiveReply& reply)
{
    if (reply.readable)
        return fundChange(code, name, reply.quarters);
    // Reuses the empty-quarters path so the dates stay empty and comparable stays false, then
    // marks the reply as unreadable.
    FundChange result = fundChange(code, name, std::vector<collect::ArchiveQuarter>{});
    result.unreadable = true;
    return result;
}

MoneyChangeTally::MoneyChangeTally(std::map<std::string, Fen> amounts) : m_amounts(std::move(amounts)) {}

// Returns false, changing nothing, for a fund with no amount above 0, and for every fund once the
// total has overflowed. A fund that does not compare goes into leftOut and returns true, but adds
// nothing to the total or to the rows.
bool MoneyChangeTally::add(const FundChange& fund)
{
    const auto found = m_amounts.find(fund.code);
    const Fen fen = found == m_amounts.end() ? 0 : found->second;
    if (fen <= 0 || m_tooLarge)
        return false;
    if (!fund.comparable || fund.weightsJump) {
        // Unreadable is checked first because an unreadable fund is also not comparable. Any other
        // non-comparable fund without a jump had fewer than two quarters.
        const LeftOutReason reason = fund.unreadable    ? LeftOutReason::Unreadable
                                     : fund.weightsJump ? LeftOutReason::WeightsJump
                                                        : LeftOutReason::SingleQuarter;
        m_leftOut.push_back({fund.code, fund.name, reason});
        return true;
    }
    // The amount is added before the limit test. Once past kMaxTotalFen, m_tooLarge sticks: this
    // fund's stocks are not weighed, later adds are refused, and result reports only the refusal.
    m_total += fen;
    if (m_total > kMaxTotalFen) {
        m_tooLarge = true;
        return true;
    }
    ++m_fundsCounted;
    for (const StockChange& stock : fund.stocks) {
        std::string key = keyOf(stock.code, stock.name);
        // try_emplace builds a Sum only for the first fund that brings the stock, so its code and
        // name come from that fund. m_order records that first arrival for the sort's final
        // tie-break.
        auto [at, inserted] = m_byStock.try_emplace(key, Sum{stock.code, stock.name, {}, 0, 0});
        if (inserted)
            m_order.push_back(std::move(key));
        Sum& sum = at->second;
        // The total stays below 10^14 yuan and each term below it too: no sum can reach the limit.
        (void)sum.change.addTerm(fen, stock.changeMicro());
        // Because fundChange keeps one row per key, each fund raises these counts by at most 1 per
        // stock.
        sum.addedIn += stock.mark == ChangeMark::Added ? 1 : 0;
        sum.removedIn += stock.mark == ChangeMark::Removed ? 1 : 0;
    }
    return true;
}

// Rebuilds everything from the running sums on each call, so it may be called after any add
// without changing the tally.
MoneyChange MoneyChangeTally::result() const
{
    MoneyChange result;
    if (m_tooLarge) {
        result.tooLarge = true;
        return result;
    }
    result.fundsCounted = m_fundsCounted;
    result.leftOut = m_leftOut;
    // Looks at every amount given, not only the funds added so far. This lets the summary tell
    // "not read yet" apart from "none filled in".
    result.amountsFilledIn =
        std::any_of(m_amounts.begin(), m_amounts.end(), [](const auto& amount) { return amount.second > 0; });
    result.rows.reserve(m_order.size());
    for (const std::string& key : m_order) {
        const Sum& sum = m_byStock.at(key);
        // Each row is rounded by itself, and added and cut sum these rounded values. They can
        // therefore differ by a few fen from rounding the exact total.
        MoneyChangeRow row{sum.code, sum.name, sum.change.rounded(), sum.addedIn, sum.removedIn};
        // A change of 0 falls into added but adds nothing.
        if (row.change >= 0)
            result.added += row.change;
        else
            result.cut -= row.change;
        result.addedCount += row.addedIn > 0 ? 1 : 0;
        result.removedCount += row.removedIn > 0 ? 1 : 0;
        result.rows.push_back(std::move(row));
    }
    // Orders by size first, then a gain before the equal loss, then name, then code. Example: -800
    // comes before +500, which comes before -500. Rows equal in all four keep the m_order
    // sequence, since the sort is stable.
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [](const MoneyChangeRow& a, const MoneyChangeRow& b) {
                         const Fen sizeA = a.change < 0 ? -a.change : a.change;
                         const Fen sizeB = b.change < 0 ? -b.change : b.change;
                         if (sizeA != sizeB)
                             return sizeA > sizeB;
                         if (a.change != b.change)
                             return a.change > b.change;
                         if (a.name != b.name)
                             return a.name < b.name;
                         return a.code < b.code;
                     });
    return result;
}

MoneyChange moneyChange(const std::vector<FundChange>& funds, const std::map<std::string, Fen>& amounts)
{
    // Gives the same result as feeding a tally fund by fund; the return value of add is not needed
    // here.
    MoneyChangeTally tally(amounts);
    for (const FundChange& fund : funds)
        tally.add(fund);
    return tally.result();
}

std::string weightText(std::int64_t micro)
{
    // The sign is written outside, so unsignedDecimal only ever sees the size. Example: -1125000
    // gives "-1.125%".
    return (micro < 0 ? "-" : "") + unsignedDecimal(micro < 0 ? -micro : micro) + '%';
}

std::string changeText(std::int64_t micro)
{
    // Only a positive change gets "+". Zero reads "0.00%", and a negative change keeps the "-"
    // from weightText.
    return (micro > 0 ? "+" : "") + weightText(micro);
}

std::string moneyChangeText(Fen fen)
{
    // yuanText is given the size only, and the sign goes in front. Example: -5 fen gives "-0.05".
    if (fen < 0)
        return '-' + yuanText(-fen);
    return (fen > 0 ? "+" : "") + yuanText(fen);
}

std::string markText(ChangeMark mark)
{
    static const std::string kAdded = text::utf8ToGbk("新进");
    static const std::string kRemoved = text::utf8ToGbk("退出");
    // Kept, like any value not listed, ends with an empty text.
    switch (mark) {
    case ChangeMark::Added:
        return kAdded;
    case ChangeMark::Removed:
        return kRemoved;
    case ChangeMark::Kept:
        break;
    }
    return {};
}

std::vector<std::string> fundChangeColumnTitles()
{
    static const std::vector<std::string> kTitles{text::utf8ToGbk("基金代码"), text::utf8ToGbk("基金名称"),
                                                  text::utf8ToGbk("最新一期"), text::utf8ToGbk("上一期"),
                                                  text::utf8ToGbk("新进"),     text::utf8ToGbk("退出"),
                                                  text::utf8ToGbk("说明")};
    return kTitles;
}

namespace {

// The note of a fund that does not compare, or compares badly; empty for one that compares.
std::string fundNote(const FundChange& fund)
{
    static const std::string kSingle = text::utf8ToGbk("不足两个季度，无从比较");
    static const std::string kUnreadable = text::utf8ToGbk("档案回复无法读取");
    static const std::string kJump =
        text::utf8ToGbk("两期前十大合计相差三倍以上（如转投联接的 ETF），不计入我的金额");
    static const std::string kRefused = text::utf8ToGbk("档案服务拒绝");
    static const std::string kNotAsked = text::utf8ToGbk("未向档案服务请求");
    // A refusal is the service's doing, not the fund's: said before what the refused reply reads as.
    if (fund.archiveReply == collect::ReplyState::Refused)
        return kRefused;
    if (fund.archiveReply == collect::ReplyState::NotAsked)
        return kNotAsked;
    if (fund.unreadable)
        return kUnreadable;
    if (!fund.comparable)
        return kSingle;
    return fund.weightsJump ? kJump : std::string();
}

}  // namespace

std::vector<std::string> fundChangeCells(const FundChange& fund)
{
    const std::string note = fundNote(fund);
    // The counts are shown only for a comparable fund. A fund with a weights jump still shows its
    // counts.
    const bool counts = fund.comparable;
    return {fund.code,
            fund.name,
            fund.latestDate,
            fund.previousDate,
            counts ? std::to_string(fund.added) : std::string(),
            counts ? std::to_string(fund.removed) : std::string(),
            note};
}

std::vector<std::string> stockChangeColumnTitles()
{
    static const std::vector<std::string> kTitles{text::utf8ToGbk("股票代码"), text::utf8ToGbk("股票名称"),
                                                  text::utf8ToGbk("最新占比"), text::utf8ToGbk("上期占比"),
                                                  text::utf8ToGbk("变化"),     text::utf8ToGbk("标记")};
    return kTitles;
}

std::string fundChangeLine(const FundChange& fund)
{
    static const std::string kJump = text::utf8ToGbk("两期前十大合计相差三倍以上（最新一期 ");
    static const std::string kPrevious = text::utf8ToGbk("，上一期 ");
    static const std::string kJumpEnd =
        text::utf8ToGbk("），多半是转投了联接的 ETF：下表两期不可比，变化不是买卖，不计入我的金额");
    static const std::string kColon = text::utf8ToGbk("：");
    // For a comparable fund with a jump, the line spells out both sums and takes precedence over
    // fundNote. Every other case reuses the table's note.
    const std::string note = fund.weightsJump && fund.comparable
                                 ? kJump + weightText(fund.latestSumMicro) + kPrevious +
                                       weightText(fund.previousSumMicro) + kJumpEnd
                                 : fundNote(fund);
    if (note.empty())
        return {};
    return fund.code + ' ' + fund.name + kColon + note;
}

std::vector<std::string> stockChangeCells(const StockChange& stock, bool comparable)
{
    static const std::string kNotComparable = text::utf8ToGbk("不可比");
    // A Removed stock shows no latest weight, and an Added stock shows no previous weight. When
    // the fund does not compare, the change is replaced by the not-comparable text and the mark is
    // dropped.
    return {stock.code,
            stock.name,
            stock.mark == ChangeMark::Removed ? std::string() : weightText(stock.latestMicro),
            stock.mark == ChangeMark::Added ? std::string() : weightText(stock.previousMicro),
            comparable ? changeText(stock.changeMicro()) : kNotComparable,
            comparable ? markText(stock.mark) : std::string()};
}

std::vector<std::string> moneyChangeColumnTitles()
{
    static const std::vector<std::string> kTitles{
        text::utf8ToGbk("股票代码"), text::utf8ToGbk("股票名称"), text::utf8ToGbk("我的金额变化（元）"),
        text::utf8ToGbk("新进基金数"), text::utf8ToGbk("退出基金数")};
    return kTitles;
}

std::vector<std::string> moneyChangeCells(const MoneyChangeRow& row)
{
    return {row.code, row.name, moneyChangeText(row.change), std::to_string(row.addedIn),
            std::to_string(row.removedIn)};
}

std::string moneyChangeSummary(const MoneyChange& change)
{
    static const std::string kTooLarge = text::utf8ToGbk("持有金额合计超过 100000000000000 元，无法计算");
    static const std::string kNone = text::utf8ToGbk("没有填了持有金额的基金；金额在“我的持仓穿透”中填写");
    static const std::string kAdded = text::utf8ToGbk("增持 ");
    static const std::string kCut = text::utf8ToGbk(" 元，减持 ");
    static const std::string kNew = text::utf8ToGbk(" 元；新进 ");
    static const std::string kRemoved = text::utf8ToGbk(" 只，退出 ");
    static const std::string kFunds = text::utf8ToGbk(" 只；计入 ");
    static const std::string kFundsEnd = text::utf8ToGbk(" 只基金");
    static const std::string kNotYet = text::utf8ToGbk("填了持有金额的基金还没有读到");
    static const std::string kNothingCounted = text::utf8ToGbk("填了持有金额的基金都未计入：");
    static const std::string kLeftOut = text::utf8ToGbk("；未计入：");
    static const std::string kSeparator = text::utf8ToGbk("、");
    static const std::string kOpen = text::utf8ToGbk("（");
    static const std::string kClose = text::utf8ToGbk("）");
    static const std::string kMore = text::utf8ToGbk(" 等 ");
    static const std::string kMoreEnd = text::utf8ToGbk(" 只");
    static const std::array<std::string, 3> kReasons{text::utf8ToGbk("不足两个季度"),
                                                     text::utf8ToGbk("档案回复无法读取"),
                                                     text::utf8ToGbk("两期前十大合计相差三倍以上")};
    // A few funds by name; a long list would push the figures out of the line.
    constexpr std::size_t kNamedFunds = 5;
    // Checked first because a too-large result carries no rows, counts or left-out funds.
    if (change.tooLarge)
        return kTooLarge;
    // Nothing was counted and nothing was left out. Either funds with amounts have not arrived
    // yet, or no amount was given at all.
    if (change.fundsCounted == 0 && change.leftOut.empty())
        return change.amountsFilledIn ? kNotYet : kNone;
    std::string summary;
    if (change.fundsCounted > 0)
        summary = kAdded + yuanText(change.added) + kCut + yuanText(change.cut) + kNew +
                  std::to_string(change.addedCount) + kRemoved + std::to_string(change.removedCount) +
                  kFunds + std::to_string(change.fundsCounted) + kFundsEnd;
    if (change.leftOut.empty())
        return summary;
    // The joining text depends on whether the figures come before it.
    summary += change.fundsCounted > 0 ? kLeftOut : kNothingCounted;
    for (std::size_t k = 0; k < change.leftOut.size() && k < kNamedFunds; ++k) {
        const LeftOutFund& fund = change.leftOut[k];
        if (k > 0)
            summary += kSeparator;
        summary += fund.code;
        summary += ' ';
        summary += fund.name;
        summary += kOpen;
        // kReasons is indexed by the enum's value, so its order must follow LeftOutReason:
        // SingleQuarter, Unreadable, WeightsJump.
        summary += kReasons[static_cast<std::size_t>(fund.reason)];
        summary += kClose;
    }
    // Example: with seven funds left out, five are named, followed by the total count of 7.
    if (change.leftOut.size() > kNamedFunds)
        summary += kMore + std::to_string(change.leftOut.size()) + kMoreEnd;
    return summary;
}

std::string fundChangesCopyText(const std::vector<FundChange>& funds)
{
    std::string text;
    // Each copied line starts with the fund's code and name, so the titles gain those two columns
    // in front of the stock titles.
    std::vector<std::string> titles{text::utf8ToGbk("基金代码"), text::utf8ToGbk("基金名称")};
    for (const std::string& title : stockChangeColumnTitles())
        titles.push_back(title);
    appendCopiedLine(text, titles, 0);
    for (const FundChange& fund : funds)
        for (const StockChange& stock : fund.stocks) {
            std::vector<std::string> cells{fund.code, fund.name};
            // A fund that is not comparable has no stocks, so only a weights jump can switch to
            // the not-comparable cells here.
            for (std::string& cell : stockChangeCells(stock, !fund.weightsJump))
                cells.push_back(std::move(cell));
            appendCopiedLine(text, cells, 4);
        }
    return text;
}

std::string moneyChangeCopyText(const MoneyChange& change)
{
    std::string text;
    appendCopiedLine(text, moneyChangeColumnTitles(), 0);
    for (const MoneyChangeRow& row : change.rows)
        appendCopiedLine(text, moneyChangeCells(row), 2);
    return text;
}

}  // namespace corvelle::windows
