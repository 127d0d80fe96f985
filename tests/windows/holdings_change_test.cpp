// Comparing a fund's two latest quarters and weighing the changes by the user's money, hand-computed.
#include "windows/holdings_change.h"

#include "text/charset.h"
#include "windows/exact_fen.h"
#include "windows/holdings_lookthrough.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::ArchiveHolding;
using collect::ArchiveQuarter;
using text::utf8ToGbk;

// Names are converted to GBK as the archive supplies them; codes and the float percent weights
// pass through unchanged.
ArchiveQuarter quarter(const std::string& date, const std::vector<ArchiveHolding>& rows)
{
    ArchiveQuarter made{"", date, {}};
    for (const ArchiveHolding& row : rows)
        made.holdings.push_back({row.code, text::utf8ToGbk(row.name), row.ratio});
    return made;
}

// Weights are whole millionths of a percent: 9.87% is 9'870'000, and 100% is 100'000'000.
StockChange stock(const std::string& code, const std::string& name, std::int64_t latest,
                  std::int64_t previous, ChangeMark mark)
{
    return {code, text::utf8ToGbk(name), latest, previous, mark};
}

// Fund A holds 10000.50 yuan, fund B 2500.50 yuan.
const std::vector<ArchiveQuarter> kFundA = {
    quarter("2025-12-31",
            {{"600519", "贵州茅台", 9.87F}, {"000858", "五粮液", 5.10F}, {"300750", "宁德时代", 3.33F}}),
    quarter("2025-09-30",
            {{"600519", "贵州茅台", 8.50F}, {"601233", "桐昆股份", 2.25F}, {"000858", "五粮液", 5.10F}}),
    quarter("2025-06-30", {{"600000", "浦发银行", 50.0F}}),
};
// B drops 海康威视 and adds 桐昆股份, so one stock goes the opposite way to A.
const std::vector<ArchiveQuarter> kFundB = {
    quarter("2025-12-31", {{"600519", "贵州茅台", 4.00F}, {"601233", "桐昆股份", 1.01F}}),
    quarter("2025-09-30", {{"600519", "贵州茅台", 6.13F}, {"002415", "海康威视", 0.99F}}),
};

TEST(FundChange, MarksAddedAndRemovedStocksAgainstThePreviousQuarter)
{
    // Only the first two quarters are compared; A's third quarter (2025-06-30) plays no part.
    const FundChange a = fundChange("000001", "A", kFundA);
    EXPECT_TRUE(a.comparable);
    EXPECT_FALSE(a.weightsJump);
    EXPECT_EQ(a.latestDate, "2025-12-31");
    EXPECT_EQ(a.previousDate, "2025-09-30");
    EXPECT_EQ(a.added, 1);
    EXPECT_EQ(a.removed, 1);
    // The latest quarter's rows come first in their own order, then stocks found only in the
    // previous quarter; a missing side has weight 0.
    EXPECT_EQ(a.stocks, (std::vector<StockChange>{
                            stock("600519", "贵州茅台", 9'870'000, 8'500'000, ChangeMark::Kept),
                            stock("000858", "五粮液", 5'100'000, 5'100'000, ChangeMark::Kept),
                            stock("300750", "宁德时代", 3'330'000, 0, ChangeMark::Added),
                            stock("601233", "桐昆股份", 0, 2'250'000, ChangeMark::Removed),
                        }));
    // 9'870'000 − 8'500'000 = 1'370'000, which is +1.37 percentage points.
    EXPECT_EQ(a.stocks[0].changeMicro(), 1'370'000);

    // A stock without a code is known by its name; a repeated row of one quarter is ignored.
    const FundChange named = fundChange("000003", "C",
                                        {quarter("2025-12-31", {{"", "甲", 2.0F}, {"", "甲", 9.0F}}),
                                         quarter("2025-09-30", {{"", "甲", 1.5F}, {"甲", "乙", 1.0F}})});
    // The coded stock "甲" and the uncoded stock named 甲 stay separate, and the repeated 甲 of the
    // latest quarter keeps its first weight, 2.0, not 9.0.
    EXPECT_EQ(named.stocks, (std::vector<StockChange>{stock("", "甲", 2'000'000, 1'500'000, ChangeMark::Kept),
                                                      stock("甲", "乙", 0, 1'000'000, ChangeMark::Removed)}));
}

TEST(FundChange, FewerThanTwoQuartersCompareWithNothing)
{
    // With a single quarter the latest date is still filled in, but there is nothing to compare,
    // so the stock list stays empty.
    const FundChange single = fundChange("000004", "D", {kFundB[0]});
    EXPECT_FALSE(single.comparable);
    EXPECT_EQ(single.latestDate, "2025-12-31");
    EXPECT_TRUE(single.stocks.empty());
    EXPECT_FALSE(fundChange("000004", "D", {}).comparable);
    // Cell 6 holds the reason the row shows no comparison.
    EXPECT_FALSE(fundChangeCells(single)[6].empty());  // the row says why it shows nothing
}

TEST(FundChange, FlagsWeightsThatDifferMoreThanThreefold)
{
    struct Case {
        float latest;
        float previous;
        bool jump;
    };
    // Exactly threefold (30 against 90) is not a jump, but 29.99 is, in either direction; 0
    // against 0 is not a jump, yet 0 against 0.01 is.
    const std::vector<Case> cases = {
        {30.0F, 90.0F, false}, {29.99F, 90.0F, true}, {90.0F, 30.0F, false},
        {90.0F, 29.99F, true}, {0.0F, 0.0F, false},   {0.0F, 0.01F, true},
    };
    for (const Case& c : cases) {
        const FundChange change = fundChange(
            "000005", "E", {quarter("", {{"1", "x", c.latest}}), quarter("", {{"2", "y", c.previous}})});
        EXPECT_EQ(change.weightsJump, c.jump) << c.latest << " against " << c.previous;
    }
}

TEST(MoneyChange, WeighsEachFundByItsAmountAndRoundsOnce)
{
    // 5% against 90% is eighteenfold, far past the threefold limit.
    const FundChange feeder =
        fundChange("000006", "F",
                   {quarter("", {{"510300", "ETF", 5.0F}}), quarter("", {{"600519", "贵州茅台", 90.0F}})});
    // Amounts are in fen: 1'000'050 is 10000.50 yuan.
    ASSERT_TRUE(feeder.weightsJump);
    const std::vector<FundChange> funds = {
        fundChange("000001", "A", kFundA), fundChange("000002", "B", kFundB), feeder,
        fundChange("000007", "G", kFundA), fundChange("000008", "H", {kFundA[0]})};
    // G has no amount and H compares with nothing: like the feeder, neither counts for money.
    const MoneyChange change = moneyChange(
        funds, {{"000001", 1'000'050}, {"000002", 250'050}, {"000006", 9'999'999}, {"000008", 5}});

    // 600519: 1000050 × 1.37% = 13700.685, 250050 × −2.13% = −5326.065; sum 8374.62 → 8375.
    // 601233: 1000050 × −2.25% = −22501.125, 250050 × 1.01% = 2525.505; sum −19975.62 → −19976
    //         (rounding each term first would give −19975).
    // 300750: 1000050 × 3.33% = 33301.665 → 33302. 002415: 250050 × −0.99% = −2475.495 → −2475.
    const std::vector<MoneyChangeRow> expected = {
        {"300750", text::utf8ToGbk("宁德时代"), 33'302, 1, 0},
        {"601233", text::utf8ToGbk("桐昆股份"), -19'976, 1, 1},
        {"600519", text::utf8ToGbk("贵州茅台"), 8'375, 0, 0},
        {"002415", text::utf8ToGbk("海康威视"), -2'475, 0, 1},
        {"000858", text::utf8ToGbk("五粮液"), 0, 0, 0},
    };
    // Rows are ordered by the size of the change, largest first, ignoring sign: 33302, 19976,
    // 8375, 2475, 0. The last two fields count the funds where the stock is new and where it left;
    // 601233 is new in B and gone from A.
    EXPECT_EQ(change.rows, expected);
    // 33302 + 8375 = 41677 fen, the 416.77 yuan of the summary; 19976 + 2475 = 22451 fen, its
    // 224.51.
    EXPECT_EQ(change.added, 33'302 + 8'375);
    EXPECT_EQ(change.cut, 19'976 + 2'475);
    EXPECT_EQ(change.addedCount, 2);
    EXPECT_EQ(change.removedCount, 2);
    // Only A and B count, though five funds were passed.
    EXPECT_EQ(change.fundsCounted, 2);
    EXPECT_FALSE(change.tooLarge);
    // The feeder and H hold amounts that count for nothing: the summary names them and why.
    EXPECT_EQ(change.leftOut, (std::vector<LeftOutFund>{{"000006", "F", LeftOutReason::WeightsJump},
                                                        {"000008", "H", LeftOutReason::SingleQuarter}}));
    EXPECT_EQ(text::gbkToUtf8(moneyChangeSummary(change)),
              "增持 416.77 元，减持 224.51 元；新进 2 只，退出 2 只；计入 2 只基金；"
              "未计入：000006 F（两期前十大合计相差三倍以上）、000008 H（不足两个季度）");

    // Without any amount no fund counts.
    EXPECT_EQ(moneyChange(funds, {}).fundsCounted, 0);
    // These two amounts together are too large to work with, so the result raises the flag and
    // holds no rows.
    const MoneyChange huge = moneyChange(funds, {{"000001", kMaxAmountFen}, {"000002", kMaxTotalFen}});
    EXPECT_TRUE(huge.tooLarge);
    EXPECT_TRUE(huge.rows.empty());
}

TEST(MoneyChange, TheSummaryNamesTheFundsLeftOutAndAsksForAmountsOnlyWhenNoneIsFilledIn)
{
    collect::ArchiveReply unreadable;
    // A default archive reply counts as unreadable.
    const FundChange cutOff = fundChangeOfReply("000009", "I", unreadable);
    ASSERT_TRUE(cutOff.unreadable);
    ASSERT_FALSE(cutOff.comparable);
    const FundChange feeder =
        fundChange("000006", "F",
                   {quarter("", {{"510300", "ETF", 5.0F}}), quarter("", {{"600519", "贵州茅台", 90.0F}})});
    const FundChange single = fundChange("000008", "H", {kFundA[0]});
    std::vector<FundChange> many;
    std::map<std::string, Fen> manyAmounts;
    // Seven single-quarter funds, 100000 to 100006, each with an amount, give more names than the
    // summary lists.
    for (int k = 0; k < 7; ++k) {
        many.push_back(fundChange("10000" + std::to_string(k), "S", {kFundA[0]}));
        manyAmounts["10000" + std::to_string(k)] = 100;
    }
    struct Case {
        const char* name;
        std::vector<FundChange> funds;
        std::map<std::string, Fen> amounts;
        const char* summary;
    };
    // For B alone: 600519 is 250050 × −2.13% = −5326.065 → −5326, 601233 is +2525.505 → +2526, and
    // 002415 is −2475.495 → −2475. The result is 25.26 yuan added and 53.26 + 24.75 = 78.01 yuan
    // cut.
    const std::vector<Case> cases = {
        {"no amount anywhere", {feeder, single}, {}, "没有填了持有金额的基金；金额在“我的持仓穿透”中填写"},
        {"an amount for a fund that has not come yet", {}, {{"000006", 500}}, "填了持有金额的基金还没有读到"},
        {"the amount filled in, the fund left out",
         {feeder},
         {{"000006", 500'000}},
         "填了持有金额的基金都未计入：000006 F（两期前十大合计相差三倍以上）"},
        {"a reply that could not be read",
         {cutOff, single},
         {{"000009", 1}, {"000008", 1}},
         "填了持有金额的基金都未计入：000009 I（档案回复无法读取）、000008 H（不足两个季度）"},
        {"a fund without an amount is not named",
         {fundChange("000002", "B", kFundB), feeder},
         {{"000002", 250'050}},
         "增持 25.26 元，减持 78.01 元；新进 1 只，退出 1 只；计入 1 只基金"},
        {"a long list is cut", many, manyAmounts,
         "填了持有金额的基金都未计入：100000 S（不足两个季度）、100001 S（不足两个季度）、100002 "
         "S（不足两个季度）、"
         "100003 S（不足两个季度）、100004 S（不足两个季度） 等 7 只"},
    };
    for (const Case& c : cases) {
        const std::string summary = text::gbkToUtf8(moneyChangeSummary(moneyChange(c.funds, c.amounts)));
        EXPECT_EQ(summary, c.summary) << c.name;
        // The hint about where to enter amounts appears only when no amount is filled in at all.
        EXPECT_TRUE(c.amounts.empty() || summary.find("填写") == std::string::npos) << c.name;
    }
}

TEST(FundChange, AFundWhoseQuartersDoNotCompareSaysSoAboveItsStocks)
{
    // The latest total is 6.40%; the previous one is 40 + 24.03 = 64.03%, ten times as much, so
    // the quarters do not compare.
    const FundChange feeder =
        fundChange("050025", utf8ToGbk("博时标普500ETF联接A"),
                   {quarter("2026-06-30", {{"513500", "标普500ETF", 6.40F}}),
                    quarter("2026-03-31", {{"AAPL", "苹果", 40.0F}, {"MSFT", "微软", 24.03F}})});
    ASSERT_TRUE(feeder.weightsJump);
    EXPECT_EQ(text::gbkToUtf8(fundChangeLine(feeder)),
              "050025 博时标普500ETF联接A：两期前十大合计相差三倍以上（最新一期 6.40%，上一期 64.03%），"
              "多半是转投了联接的 ETF：下表两期不可比，变化不是买卖，不计入我的金额");
    // Its stocks keep both weights but show no change and no mark, here and in the copy.
    EXPECT_EQ(stockChangeCells(feeder.stocks[1], false),
              (std::vector<std::string>{"AAPL", utf8ToGbk("苹果"), "", "40.00%", utf8ToGbk("不可比"), ""}));
    // The copy is tab-separated with one header line; each stock row repeats the fund's code and
    // name, and any missing weight is left empty.
    EXPECT_EQ(text::gbkToUtf8(fundChangesCopyText({feeder})),
              "基金代码\t基金名称\t股票代码\t股票名称\t最新占比\t上期占比\t变化\t标记\n"
              "050025\t博时标普500ETF联接A\t513500\t标普500ETF\t6.40%\t\t不可比\t\n"
              "050025\t博时标普500ETF联接A\tAAPL\t苹果\t\t40.00%\t不可比\t\n"
              "050025\t博时标普500ETF联接A\tMSFT\t微软\t\t24.03%\t不可比\t\n");

    // A fund whose quarters compare gets an empty line, so nothing is shown above its stocks.
    const struct {
        const char* name;
        FundChange fund;
        const char* line;
    } cases[] = {
        {"two quarters that compare", fundChange("000001", "A", kFundA), ""},
        {"a single quarter", fundChange("000004", "D", {kFundB[0]}), "000004 D：不足两个季度，无从比较"},
        {"a reply that could not be read", fundChangeOfReply("000009", "I", collect::ArchiveReply{}),
         "000009 I：档案回复无法读取"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::gbkToUtf8(fundChangeLine(c.fund)), c.line) << c.name;
    EXPECT_EQ(text::gbkToUtf8(fundChangeCells(cases[2].fund)[6]), "档案回复无法读取");
}

TEST(ExactFen, SignedSumsRoundHalfAwayFromZeroOnce)
{
    struct Term {
        Fen fen;
        std::int64_t micro;
    };
    struct Case {
        std::vector<Term> terms;
        Fen expected;
    };
    // A term is an amount in fen times a weight in the units used above, where 100'000'000 is the
    // whole amount; 50'000'000 of 1 fen is half a fen. The sum is rounded once, half away from
    // zero: 0.3 + 0.3 = 0.6 gives 1, where rounding each term would give 0.
    const std::vector<Case> cases = {
        {{{1, 50'000'000}}, 1},                                      // +0.5 fen
        {{{1, -50'000'000}}, -1},                                    // −0.5 fen
        {{{1, -49'999'999}}, 0},                                     // just under half a fen lost
        {{{3, -50'000'000}}, -2},                                    // −1.5
        {{{1, 30'000'000}, {1, 30'000'000}}, 1},                     // 0.3 + 0.3
        {{{1, -30'000'000}, {1, -30'000'000}}, -1},                  // −0.3 − 0.3
        {{{100, 100'000'000}, {100, -100'000'000}}, 0},              // all in, all out
        {{{kMaxAmountFen, -100'000'000}}, -kMaxAmountFen},           // the largest amount, wholly cut
        {{{kMaxAmountFen, 99'999'999}}, kMaxAmountFen - 1'000'000},  // 99.999999 % of it
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ExactFen sum;
        for (const Term& term : cases[k].terms)
            ASSERT_TRUE(sum.addTerm(term.fen, term.micro));
        EXPECT_EQ(sum.rounded(), cases[k].expected) << "case " << k;
    }
}

TEST(HoldingsChangeTexts, WeightsChangesAndCopiedTables)
{
    // Weights always show two decimals.
    EXPECT_EQ(weightText(9'870'000), "9.87%");
    EXPECT_EQ(weightText(0), "0.00%");
    EXPECT_EQ(weightText(100'000'000), "100.00%");
    EXPECT_EQ(changeText(1'370'000), "+1.37%");
    // A change shows as many decimals as it needs, down to the last millionth, and always carries
    // its sign.
    EXPECT_EQ(changeText(-1'125'000), "-1.125%");
    EXPECT_EQ(changeText(-1), "-0.000001%");
    // Money is in fen and shown in yuan; a gain gets a plus sign, and zero gets no sign.
    EXPECT_EQ(moneyChangeText(-19'976), "-199.76");
    EXPECT_EQ(moneyChangeText(5), "+0.05");
    EXPECT_EQ(moneyChangeText(0), "0.00");

    const StockChange added = stock("300750", "宁德时代", 3'330'000, 0, ChangeMark::Added);
    EXPECT_EQ(stockChangeCells(added),
              (std::vector<std::string>{"300750", text::utf8ToGbk("宁德时代"), "3.33%", "", "+3.33%",
                                        text::utf8ToGbk("新进")}));
    const StockChange removed = stock("601233", "桐昆股份", 0, 2'250'000, ChangeMark::Removed);
    EXPECT_EQ(stockChangeCells(removed),
              (std::vector<std::string>{"601233", text::utf8ToGbk("桐昆股份"), "", "2.25%", "-2.25%",
                                        text::utf8ToGbk("退出")}));

    // In the copy, a field starting with = gets a leading apostrophe, so a spreadsheet reads it as
    // text; the fund name and the stock name are both treated this way.
    FundChange hostile = fundChange("000001", "=A", kFundB);
    hostile.stocks[0].name = "=1+1";
    const std::string copied = text::gbkToUtf8(fundChangesCopyText({hostile}));
    EXPECT_EQ(copied, "基金代码\t基金名称\t股票代码\t股票名称\t最新占比\t上期占比\t变化\t标记\n"
                      "000001\t'=A\t600519\t'=1+1\t4.00%\t6.13%\t-2.13%\t\n"
                      "000001\t'=A\t601233\t桐昆股份\t1.01%\t\t+1.01%\t新进\n"
                      "000001\t'=A\t002415\t海康威视\t\t0.99%\t-0.99%\t退出\n");
    // The copied money rows follow the same order, largest change first ignoring sign: −53.26,
    // +25.26, −24.75.
    const MoneyChange money = moneyChange({fundChange("000002", "B", kFundB)}, {{"000002", 250'050}});
    EXPECT_EQ(text::gbkToUtf8(moneyChangeCopyText(money)),
              "股票代码\t股票名称\t我的金额变化（元）\t新进基金数\t退出基金数\n"
              "600519\t贵州茅台\t-53.26\t0\t0\n"
              "601233\t桐昆股份\t+25.26\t1\t0\n"
              "002415\t海康威视\t-24.75\t0\t1\n");
}

}  // namespace
}  // namespace corvelle::windows
