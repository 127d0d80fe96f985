// Today's estimate: each fund's contribution, weighted move and coverage, and the user's money, on a
// hand-computed table of three funds (one holding a suspended stock, one without an amount), exact to
// the fen, and the texts and copied table of the window.
#include "windows/today_estimate.h"

#include "tests/support/gbk.h"
#include "tests/windows/today_fixtures.h"
#include "text/charset.h"
#include "windows/exact_fen.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundShare;
using collect::HoldingRecord;
using collect::RecordList;
using testing::gbk;

// Builds one table row: a stock with its day's change (nullopt when the quote gave none) and each
// fund holding it with its percentage.
HoldingRecord record(const char* code, const char* name, std::optional<double> change,
                     std::vector<FundShare> sources)
{
    return testing::todayRecord(code, name, change, std::move(sources));
}

// Built once on first use and shared by reference, so the tests that take it read the same rows.
const RecordList& threeFunds()
{
    static const RecordList table = testing::todayThreeFundsTable();
    return table;
}

// The three funds' details, passed through lookThroughFunds once, in the form todayEstimate takes.
const std::vector<LookThroughFund>& threeFundsInfo()
{
    static const std::vector<LookThroughFund> funds = lookThroughFunds(testing::todayThreeFundsInfo());
    return funds;
}

// Each fund's money in fen: 甲 (100001) has 1 000 000, 乙 (100002) 2 500 050, and 丙 (100003) has no
// entry, which is the fund without an amount.
const std::map<std::string, Fen>& amounts()
{
    static const std::map<std::string, Fen> held = testing::todayThreeFundsAmounts();
    return held;
}

// todayCells gives GBK texts; converting them lets the expectations be written as UTF-8 literals.
std::vector<std::string> utf8Cells(const FundEstimate& fund, Scaling scaling)
{
    std::vector<std::string> cells;
    for (const std::string& cell : todayCells(fund, scaling))
        cells.push_back(text::gbkToUtf8(cell));
    return cells;
}

TEST(TodayEstimate, ThreeFundsByHand)
{
    // Without a scaling argument the contribution is the weighted sum taken against the whole
    // fund, not against what is covered.
    const TodayEstimate estimate = todayEstimate(threeFunds(), threeFundsInfo(), amounts());
    ASSERT_EQ(estimate.funds.size(), 3U);
    // The largest move of money first: 乙's loss of 9.93 before 甲's gain of 3.38; 丙 has no money.
    const FundEstimate& yi = estimate.funds[0];
    const FundEstimate& jia = estimate.funds[1];
    const FundEstimate& bing = estimate.funds[2];
    EXPECT_EQ(jia.code, "100001");
    EXPECT_EQ(jia.stocks, 2);
    EXPECT_EQ(jia.withoutChange, 0);
    // Millionths of a percent: 16'050'000 is the 16.05 % shown in the coverage cell.
    EXPECT_EQ(jia.coveredMicro, 16'050'000);
    EXPECT_EQ(jia.weightedSum, 3'384'500'000'000);  // 3.3845 %², in millionths of a percent twice
    EXPECT_EQ(jia.money, 338);                      // 1 000 000 fen × 3.3845 ÷ 10 000 = 338.45 fen

    EXPECT_EQ(yi.code, "100002");
    EXPECT_EQ(yi.stocks, 3);
    EXPECT_EQ(yi.withoutChange, 1);  // the suspended stock is left out, and counted
    EXPECT_EQ(yi.coveredMicro, 8'350'000);
    EXPECT_EQ(yi.weightedSum, -3'972'500'000'000);
    EXPECT_EQ(yi.money, -993);  // 2 500 050 × −3.9725 ÷ 10 000 = −993.1448625, rounded as the gain would be

    EXPECT_EQ(bing.code, "100003");
    EXPECT_EQ(bing.weightedSum, -2'680'000'000'000);
    EXPECT_EQ(bing.amount, std::nullopt);
    EXPECT_EQ(bing.money, std::nullopt);

    // The contribution is the weighted sum over 100 % (3.3845 ÷ 100 = 0.034 → +0.03%); the move is
    // that sum over the coverage (3.3845 ÷ 16.05 = 0.21 → +0.21%).
    EXPECT_EQ(utf8Cells(jia, Scaling::None), (std::vector<std::string>{"100001", "甲基金", "16.05%", "+0.03%",
                                                                       "+0.21%", "10000.00", "+3.38"}));
    EXPECT_EQ(utf8Cells(yi, Scaling::None),
              (std::vector<std::string>{"100002", "乙基金", "8.35%（1 只无涨跌）", "-0.04%", "-0.48%",
                                        "25000.50", "-9.93"}));
    // Without an amount the estimate shows, without money.
    EXPECT_EQ(utf8Cells(bing, Scaling::None),
              (std::vector<std::string>{"100003", "丙基金", "19.10%", "-0.03%", "-0.14%", "—", "—"}));

    // The money adds up: the funds' 3.38 and −9.93 make −6.55 of 35000.50.
    EXPECT_EQ(estimate.amount, 3'500'050);
    // 338 − 993 = −655 fen, which over 3 500 050 fen is −0.0187 %, the −0.02% of the total text.
    EXPECT_EQ(estimate.money, -655);
    EXPECT_EQ(*jia.money + *yi.money, estimate.money);
    // Only 甲 and 乙 count, since 丙 has no amount to apply the estimate to.
    EXPECT_EQ(estimate.fundsWithMoney, 2);
    EXPECT_EQ(estimate.amountsWithoutEstimate, 0);
    EXPECT_EQ(text::gbkToUtf8(todayTotalText(estimate)),
              "合计：持有金额 35000.50 元，今日估算 -6.55 元（-0.02%）");
    // Rows follow estimate.funds, so 乙 comes first here as well; the closing 合计 row fills only the
    // two money columns.
    EXPECT_EQ(text::gbkToUtf8(todayCopyText(estimate)),
              "基金代码\t基金名称\t覆盖\t前十大贡献\t前十大涨跌\t我的金额（元）\t今日估算（元）\n"
              "100002\t乙基金\t8.35%（1 只无涨跌）\t-0.04%\t-0.48%\t25000.50\t-9.93\n"
              "100001\t甲基金\t16.05%\t+0.03%\t+0.21%\t10000.00\t+3.38\n"
              "100003\t丙基金\t19.10%\t-0.03%\t-0.14%\t—\t—\n"
              "合计\t\t\t\t\t35000.50\t-6.55\n");
}

TEST(TodayEstimate, ScaledByCoverageTheContributionIsTheWeightedMove)
{
    // With ByCoverage the contribution column repeats the move column, and each fund's money is
    // the covered move applied to its amount.
    const TodayEstimate estimate =
        todayEstimate(threeFunds(), threeFundsInfo(), amounts(), Scaling::ByCoverage);
    ASSERT_EQ(estimate.funds.size(), 3U);
    // 甲: 3.3845 ÷ 16.05 = 0.210872…%, kept as 210872 millionths: 1 000 000 × 0.210872 % = 2108.72 fen.
    // 乙: −3.9725 ÷ 8.35 = −0.4757485…%, kept as −475749: 2 500 050 × −0.475749 % = −11893.96… fen.
    EXPECT_EQ(utf8Cells(estimate.funds[0], Scaling::ByCoverage),
              (std::vector<std::string>{"100002", "乙基金", "8.35%（1 只无涨跌）", "-0.48%", "-0.48%",
                                        "25000.50", "-118.94"}));
    EXPECT_EQ(
        utf8Cells(estimate.funds[1], Scaling::ByCoverage),
        (std::vector<std::string>{"100001", "甲基金", "16.05%", "+0.21%", "+0.21%", "10000.00", "+21.09"}));
    EXPECT_EQ(utf8Cells(estimate.funds[2], Scaling::ByCoverage),
              (std::vector<std::string>{"100003", "丙基金", "19.10%", "-0.14%", "-0.14%", "—", "—"}));
    // Summed exactly, −9785.2428745 fen, rounded once.
    EXPECT_EQ(estimate.money, -9'785);
    EXPECT_EQ(text::gbkToUtf8(todayTotalText(estimate)),
              "合计：持有金额 35000.50 元，今日估算 -97.85 元（-0.28%）");
    const std::string copied = text::gbkToUtf8(todayCopyText(estimate));
    // Only the header line is compared, where the scaled contribution heading gains （放大）.
    EXPECT_EQ(copied.substr(0, copied.find('\n')),
              "基金代码\t基金名称\t覆盖\t前十大贡献（放大）\t前十大涨跌\t我的金额（元）\t今日估算（元）");
}

// Each fund's money is kept exact before the total is rounded; rounding the funds first would give
// 0 + 0 = 0 instead of the 1 fen expected here.
TEST(TodayEstimate, TheTotalIsRoundedOnce)
{
    // 10.00 yuan in each: each fund's money is 0.4 fen, shown as 0.00; together they are 0.8 fen, one fen.
    const RecordList table{record("600519", "贵州茅台", 1.00, {{"100001", 4.00F}, {"100002", 4.00F}})};
    const std::vector<LookThroughFund> funds{{"100001", "A", {}}, {"100002", "B", {}}};
    const TodayEstimate gain = todayEstimate(table, funds, {{"100001", 1'000}, {"100002", 1'000}});
    EXPECT_EQ(gain.funds[0].money, 0);
    EXPECT_EQ(gain.funds[1].money, 0);
    EXPECT_EQ(gain.money, 1);
    // A loss rounds as the equal gain does.
    const RecordList falling{record("600519", "贵州茅台", -1.00, {{"100001", 4.00F}, {"100002", 4.00F}})};
    // −0.8 fen rounds to −1, mirroring the +0.8 fen gain above.
    EXPECT_EQ(todayEstimate(falling, funds, {{"100001", 1'000}, {"100002", 1'000}}).money, -1);
}

TEST(TodayEstimate, FundsWithoutAnEstimate)
{
    // A stock listed under a fund code with no entry in funds is not expected to appear among the
    // estimate's funds: the count below stays four.
    const RecordList table{
        record("300760", "迈瑞医疗", std::nullopt, {{"200001", 8.90F}}),
        record("002752", "昇兴股份", std::nullopt, {{"200001", 2.15F}}),
        // Rows adding up to 120 %: no figure of such a fund can be right.
        record("600519", "贵州茅台", 2.00, {{"200002", 60.00F}, {"200003", 10.00F}}),
        record("000858", "五粮液", 2.00, {{"200002", 60.00F}}),
        // A row with a change but held at 0 %: nothing is covered.
        record("600036", "招商银行", 1.00, {{"200004", 0.0F}}),
    };
    const std::vector<LookThroughFund> funds{
        {"200001", "A", {}}, {"200002", "B", {}}, {"200003", "C", {}}, {"200004", "D", {}}};
    const TodayEstimate estimate =
        todayEstimate(table, funds, {{"200001", 100'000}, {"200002", 100'000}, {"200004", 0}});
    // 200003 holds 10 % of a stock up 2 %, the only fund with a figure; the other three have none
    // for their own reasons.
    ASSERT_EQ(estimate.funds.size(), 4U);
    // C has an estimate and comes first; the three without one follow by code.
    EXPECT_EQ(estimate.funds[0].code, "200003");
    // Neither of 200001's stocks has a change, so nothing is covered and both are counted as
    // without one.
    EXPECT_EQ(utf8Cells(estimate.funds[1], Scaling::None),
              (std::vector<std::string>{"200001", "A", "0.00%（2 只无涨跌）", "—", "—", "1000.00", "—"}));
    EXPECT_EQ(utf8Cells(estimate.funds[2], Scaling::None),
              (std::vector<std::string>{"200002", "B", "比例合计超过 100%", "—", "—", "1000.00", "—"}));
    // An amount of 0 is no amount.
    EXPECT_EQ(utf8Cells(estimate.funds[3], Scaling::None),
              (std::vector<std::string>{"200004", "D", "0.00%", "—", "—", "—", "—"}));
    EXPECT_EQ(estimate.fundsWithMoney, 0);
    // 200001 and 200002 have amounts but no estimate; 200004's amount of 0 is not counted among
    // them.
    EXPECT_EQ(estimate.amountsWithoutEstimate, 2);
    EXPECT_EQ(text::gbkToUtf8(todayTotalText(estimate)),
              "没有填了持有金额的基金可估算；金额在“我的持仓穿透”中填写，填后这里估算您的钱今天的变动；"
              "2 只填了金额的基金今日没有可估的涨跌，未计入");
    // With no fund to estimate, the copied total row still carries zeros rather than dashes.
    EXPECT_TRUE(text::gbkToUtf8(todayCopyText(estimate)).ends_with("\n合计\t\t\t\t\t0.00\t0.00\n"));
}

TEST(TodayEstimate, AmountsBeyondExactSumsAreRefused)
{
    const RecordList table{record("600519", "贵州茅台", 1.00, {{"300001", 5.00F}, {"300002", 5.00F}})};
    const std::vector<LookThroughFund> funds{{"300001", "A", {}}, {"300002", "B", {}}};
    // Each amount is half the limit plus one fen, so each fits on its own but their sum goes past
    // kMaxTotalFen.
    const Fen over = kMaxTotalFen / 2 + 1;
    const TodayEstimate estimate = todayEstimate(table, funds, {{"300001", over}, {"300002", over}});
    // Over the limit no fund gets money, not even the one that would fit alone.
    EXPECT_TRUE(estimate.tooLarge);
    EXPECT_EQ(estimate.funds[0].money, std::nullopt);
    EXPECT_EQ(estimate.funds[1].money, std::nullopt);
    EXPECT_EQ(text::gbkToUtf8(todayTotalText(estimate)), "持有金额合计超过 100000000000000 元，无法估算");
}

TEST(TodayEstimate, ChangesAndPercentagesAsTexts)
{
    // Percentages become millionths of a percent; 0.0000004 % is under half a millionth and reads
    // as 0.
    EXPECT_EQ(changeMicroPercent(-1.23), -1'230'000);
    EXPECT_EQ(changeMicroPercent(0.0), 0);
    EXPECT_EQ(changeMicroPercent(100.0), 100'000'000);
    EXPECT_EQ(changeMicroPercent(0.0000004), 0);
    EXPECT_EQ(changeMicroPercent(std::nullopt), std::nullopt);
    // The argument is in hundredths of a percent; zero takes no sign.
    EXPECT_EQ(signedPercentText(43), "+0.43%");
    EXPECT_EQ(signedPercentText(-120), "-1.20%");
    EXPECT_EQ(signedPercentText(0), "0.00%");
}

TEST(ExactFen, TermsOfTwoPercentagesStayExact)
{
    // fen is an amount; ratio and factor are percentages in millionths, so a term is fen ×
    // ratio/10⁸ × factor/10⁸.
    struct Term {
        Fen fen;
        std::int64_t ratio;
        std::int64_t factor;
    };
    struct Case {
        const char* name;
        std::vector<Term> terms;
        Fen expected;
    };
    const std::vector<Case> cases = {
        {"10000 yuan, 6.20 % moving 0.69 %", {{1'000'000, 6'200'000, 690'000}}, 428},  // 427.8 fen
        {"just under half a fen", {{3, 50'000'000, -33'333'333}}, 0},                  // −0.499999995
        {"just over half a fen", {{3, 50'000'000, -33'333'334}}, -1},                  // −0.50000001
        {"the largest amount, wholly held, wholly lost",
         {{kMaxAmountFen, 100'000'000, -100'000'000}},
         -kMaxAmountFen},
        {"a millionth of a percent of a millionth", {{kMaxAmountFen, 1, 1}}, 0},  // 10^-2 fen
        {"two tiny terms never meet half a fen", {{kMaxAmountFen, 1, 1}, {kMaxAmountFen, 1, 1}}, 0},
        {"as many fifths of a fen",
         {{1, 20'000'000, 100'000'000}, {1, 20'000'000, 100'000'000}, {1, 20'000'000, 100'000'000}},
         1},
        {"one percentage alone reads as before",
         {{kMaxAmountFen, 99'999'999, 100'000'000}},
         kMaxAmountFen - 1'000'000},
    };
    for (const Case& c : cases) {
        // A fresh sum per case, so each case's terms alone decide its rounded result.
        ExactFen sum;
        for (const Term& term : c.terms)
            ASSERT_TRUE(sum.addTerm(term.fen, term.ratio, term.factor)) << c.name;
        EXPECT_EQ(sum.rounded(), c.expected) << c.name;
    }
    // A term with a factor of 100 % is the one-percentage term.
    ExactFen one;
    ExactFen two;
    ASSERT_TRUE(one.addTerm(123'456'789, -12'345'678));
    ASSERT_TRUE(two.addTerm(123'456'789, -12'345'678, 100'000'000));
    EXPECT_EQ(one.rounded(), two.rounded());
}

}  // namespace
}  // namespace corvelle::windows
