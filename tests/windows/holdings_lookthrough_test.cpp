// The user's amounts and the look-through: which texts are amounts, how money is written, and the
// weighting on a hand-computed table of three funds, exact to the fen.
#include "windows/holdings_lookthrough.h"

#include "tests/support/gbk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::windows {
namespace {

using collect::FundOutcome;
using collect::HoldingRecord;
using collect::RecordList;
using testing::gbk;

TEST(ParseAmount, ReadsPlainDecimalsInWholeFen)
{
    struct Case {
        const char* name;
        const char* utf8;
        Fen fen;
    };
    const Case cases[] = {
        {"whole yuan", "50000", 5'000'000},
        {"two decimals", "12345.67", 1'234'567},
        {"one decimal", "0.5", 50},
        {"zero", "0", 0},
        {"zero with decimals", "0.00", 0},
        {"leading zeros", "007.10", 710},
        {"point first", ".05", 5},
        {"point last", "12.", 1200},
        {"blanks around", " \t 88.8  ", 8880},
        {"full-width digits and point", "１２３４５．６７", 1'234'567},
        {"ideographic space around",
         "\xE3\x80\x80"
         "100\xE3\x80\x80",
         10'000},
        {"the largest amount", "1000000000000", kMaxAmountFen},
        {"the largest amount with zero decimals", "1000000000000.00", kMaxAmountFen},
        {"many leading zeros", "0000000000000000000000001", 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseAmount(gbk(c.utf8)), (AmountInput{c.fen, AmountError::None})) << c.name;
}

// Blanks are the program's one blank rule: a pasted amount may bring its line break along.
TEST(ParseAmount, LineBreaksAndOtherWhiteSpaceAroundAreBlanks)
{
    const std::pair<const char*, Fen> cases[] = {{"88.8\r\n", 8880}, {"\n100\f", 10'000}, {"\v0.5\r", 50}};
    for (const auto& [text, fen] : cases)
        EXPECT_EQ(parseAmount(text), (AmountInput{fen, AmountError::None})) << text;
    EXPECT_EQ(parseAmount("12\n345"), (AmountInput{0, AmountError::InvalidCharacter})) << "only around";
}

TEST(ParseAmount, RefusesEverythingElseWithAReason)
{
    struct Case {
        const char* name;
        const char* utf8;
        AmountError error;
    };
    const Case cases[] = {
        {"empty", "", AmountError::Empty},
        {"only blanks", "  \t ", AmountError::Empty},
        {"only an ideographic space", "\xE3\x80\x80", AmountError::Empty},
        {"minus", "-5", AmountError::Negative},
        {"full-width minus", "－5", AmountError::Negative},
        {"minus zero", "-0", AmountError::Negative},
        {"exponent", "1e5", AmountError::Exponent},
        {"capital exponent with sign", "2.5E+3", AmountError::Exponent},
        {"full-width exponent", "１ｅ５", AmountError::Exponent},
        {"letters", "abc", AmountError::InvalidCharacter},
        {"trailing letter", "100a", AmountError::InvalidCharacter},
        {"plus sign", "+5", AmountError::InvalidCharacter},
        {"infinity", "inf", AmountError::InvalidCharacter},
        {"not a number", "nan", AmountError::InvalidCharacter},
        {"hexadecimal", "0x10", AmountError::InvalidCharacter},
        {"currency sign", "¥100", AmountError::InvalidCharacter},
        {"unit", "100元", AmountError::InvalidCharacter},
        {"ideographic full stop as point", "12。5", AmountError::InvalidCharacter},
        {"thousands separator", "12,345", AmountError::Separator},
        {"full-width comma", "12，345", AmountError::Separator},
        {"blank inside", "12 345", AmountError::Separator},
        {"two points", "1.2.3", AmountError::ExtraPoint},
        {"only a point", ".", AmountError::NoDigits},
        {"three decimals", "12.345", AmountError::TooManyDecimals},
        {"three decimals even when zero", "12.500", AmountError::TooManyDecimals},
        {"a fen above the largest", "1000000000000.01", AmountError::TooLarge},
        {"ten times the largest", "10000000000000", AmountError::TooLarge},
        {"beyond any integer", "99999999999999999999999999999", AmountError::TooLarge},
    };
    for (const Case& c : cases) {
        const AmountInput input = parseAmount(gbk(c.utf8));
        EXPECT_EQ(input, (AmountInput{0, c.error})) << c.name;
        EXPECT_FALSE(amountErrorText(c.error).empty()) << c.name << ": the user is told why";
    }
    EXPECT_EQ(amountErrorText(AmountError::TooManyDecimals), gbk("金额最多两位小数（精确到分）"));
    EXPECT_EQ(amountErrorText(AmountError::None), "");
}

TEST(AmountTexts, WholeYuanPlainOtherwiseTwoDecimals)
{
    struct Case {
        Fen fen;
        const char* setting;
        const char* shown;
    };
    const Case cases[] = {
        {0, "0", "0.00"},
        {5, "0.05", "0.05"},
        {50, "0.50", "0.50"},
        {5'000'000, "50000", "50000.00"},
        {1'234'567, "12345.67", "12345.67"},
        {1'234'560, "12345.60", "12345.60"},
        {kMaxAmountFen, "1000000000000", "1000000000000.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amountText(c.fen), c.setting) << c.fen;
        EXPECT_EQ(yuanText(c.fen), c.shown) << c.fen;
        // What is saved reads back as the same amount.
        EXPECT_EQ(parseAmount(amountText(c.fen)), (AmountInput{c.fen, AmountError::None})) << c.fen;
    }
    EXPECT_EQ(yuanText(-5), "-0.05");
    EXPECT_EQ(yuanText(std::numeric_limits<Fen>::min()), "-92233720368547758.08");
}

HoldingRecord stock(const char* code, const char* utf8Name, std::vector<collect::FundShare> sources)
{
    HoldingRecord record{code, gbk(utf8Name), 0.0F, static_cast<std::int32_t>(sources.size()), "", 0.0F};
    record.sources = std::move(sources);
    return record;
}

// The merged table of three funds: 000001 holds ¥50,000.00, 000002 ¥12,345.67 and 000003 nothing.
//   贵州茅台 in all three:       50000 × 9.87% + 12345.67 × 5.5% + 0 × 3.25%
//                               = 4935 + 679.01185                       = 5614.01185 → 5614.01
//   宁德时代 in 000001 only:     50000 × 4.25%                            = 2125.00
//   腾讯控股 in 000002 only:     12345.67 × 7.01% = 865.431467            → 865.43
//   招商银行 in two rows of 000001 (two share classes): 50000 × (1.5% + 0.75%) = 1125.00, one fund
//   苹果 only in 000003, which holds nothing: not reached
// Total 62345.67; shares of the rounded amounts over it, half up: 5614.01 → 9.00465…% → 9.00%,
// 2125 → 3.40841…% → 3.41%, 1125 → 1.80445…% → 1.80%, 865.43 → 1.38811…% → 1.39%.
// Covered: 4935 + 679.01185 + 2125 + 865.431467 + 1125 = 9729.443317 → 9729.44, 15.60563…% → 15.61%.
RecordList threeFundTable()
{
    return {
        stock("600519", "贵州茅台", {{"000001", 9.87F}, {"000002", 5.5F}, {"000003", 3.25F}}),
        stock("300750", "宁德时代", {{"000001", 4.25F}}),
        stock("00700", "腾讯控股", {{"000002", 7.01F}}),
        stock("600036", "招商银行", {{"000001", 1.5F}, {"000001", 0.75F}}),
        stock("AAPL", "苹果", {{"000003", 0.5F}}),
    };
}

TEST(LookThrough, WeighsTheHandComputedThreeFundTable)
{
    const std::map<std::string, Fen> amounts{{"000001", 5'000'000}, {"000002", 1'234'567}, {"000003", 0}};
    const LookThrough result = lookThrough(threeFundTable(), amounts);
    EXPECT_EQ(result.rows, (std::vector<LookThroughRow>{
                               {"600519", gbk("贵州茅台"), 561'401, 900, 2},
                               {"300750", gbk("宁德时代"), 212'500, 341, 1},
                               {"600036", gbk("招商银行"), 112'500, 180, 1},
                               {"00700", gbk("腾讯控股"), 86'543, 139, 1},
                           }));
    EXPECT_EQ(result.total, 6'234'567);
    EXPECT_EQ(result.covered, 972'944);
    EXPECT_EQ(result.coveredBasis, 1561);
    EXPECT_FALSE(result.tooLarge);

    EXPECT_EQ(
        lookThroughCells(result.rows[0]),
        (std::vector<std::string>{"600519", gbk("贵州茅台"), "5614.01", "9.00%", "2", gbk("—"), gbk("—")}));
    EXPECT_EQ(totalText(result), gbk("持有金额合计 62345.67 元"));
    EXPECT_EQ(coverageText(result), gbk("前十大持仓覆盖 9729.44 元，占总额 15.61%"));
    EXPECT_EQ(lookThroughCopyText(result),
              gbk("股票代码\t股票名称\t我的金额（元）\t占总额\t持有基金数\t今日涨跌\t今日变动（元）\n"
                  "600519\t贵州茅台\t5614.01\t9.00%\t2\t—\t—\n"
                  "300750\t宁德时代\t2125.00\t3.41%\t1\t—\t—\n"
                  "600036\t招商银行\t1125.00\t1.80%\t1\t—\t—\n"
                  "00700\t腾讯控股\t865.43\t1.39%\t1\t—\t—\n"));
}

TEST(LookThrough, CopiedFormulaLikeCodesAndNamesArePastedAsText)
{
    LookThrough result;
    result.rows = {{"=1+2", "-5+6", 100, 5000, 1}, {"600519", "@x", 100, 5000, 1}};
    EXPECT_EQ(lookThroughCopyText(result),
              gbk("股票代码\t股票名称\t我的金额（元）\t占总额\t持有基金数\t今日涨跌\t今日变动（元）\n"
                  "'=1+2\t'-5+6\t1.00\t50.00%\t1\t—\t—\n"
                  "600519\t'@x\t1.00\t50.00%\t1\t—\t—\n"));
}

// The same table on a day when 贵州茅台 fell 1.23 %, 宁德时代 rose 2.50 %, 腾讯控股 fell 0.40 % and
// 招商银行 was suspended. By hand, in fen:
//   贵州茅台  5 000 000 × 9.87% × −1.23% + 1 234 567 × 5.5% × −1.23% = −6070.05 − 835.1845755 → −6905
//   宁德时代  5 000 000 × 4.25% × 2.50% = 5312.5 → 5313 (half a fen up)
//   腾讯控股  1 234 567 × 7.01% × −0.40% = −346.1725868 → −346
TEST(LookThrough, TodaysChangeOfTheMoneyInEachStock)
{
    RecordList table = threeFundTable();
    table[0].change = -1.23;
    table[1].change = 2.50;
    table[2].change = -0.40;
    const std::map<std::string, Fen> amounts{{"000001", 5'000'000}, {"000002", 1'234'567}, {"000003", 0}};
    const LookThrough result = lookThrough(table, amounts);
    ASSERT_EQ(result.rows.size(), 4U);
    EXPECT_EQ(result.rows[0].changeMicro, -1'230'000);
    EXPECT_EQ(result.rows[0].moneyChange, -6'905);
    EXPECT_EQ(result.rows[1].moneyChange, 5'313);
    EXPECT_EQ(result.rows[2].code, "600036");
    EXPECT_EQ(result.rows[2].changeMicro, std::nullopt);
    EXPECT_EQ(result.rows[2].moneyChange, std::nullopt);
    EXPECT_EQ(result.rows[3].moneyChange, -346);
    // The amounts and shares are what they were without the changes.
    EXPECT_EQ(result.rows[0].amount, 561'401);
    EXPECT_EQ(result.covered, 972'944);
    EXPECT_EQ(lookThroughCopyText(result),
              gbk("股票代码\t股票名称\t我的金额（元）\t占总额\t持有基金数\t今日涨跌\t今日变动（元）\n"
                  "600519\t贵州茅台\t5614.01\t9.00%\t2\t-1.23%\t-69.05\n"
                  "300750\t宁德时代\t2125.00\t3.41%\t1\t+2.50%\t+53.13\n"
                  "600036\t招商银行\t1125.00\t1.80%\t1\t—\t—\n"
                  "00700\t腾讯控股\t865.43\t1.39%\t1\t-0.40%\t-3.46\n"));
}

TEST(LookThrough, NoAmountsReachNoStock)
{
    const LookThrough result = lookThrough(threeFundTable(), {{"000001", 0}});
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.total, 0);
    EXPECT_EQ(totalText(result), gbk("持有金额合计 0.00 元"));
    EXPECT_EQ(coverageText(result), gbk("前十大持仓覆盖 0.00 元")) << "no share of nothing";
    EXPECT_EQ(lookThroughCopyText(result),
              gbk("股票代码\t股票名称\t我的金额（元）\t占总额\t持有基金数\t今日涨跌\t今日变动（元）\n"));
}

TEST(LookThrough, RoundsEachStockOnceHalfAFenUp)
{
    struct Case {
        const char* name;
        Fen amount;
        float ratio;
        Fen expected;
    };
    const Case cases[] = {
        // ¥1 × 0.5% is exactly half a fen.
        {"half a fen rounds up", 100, 0.5F, 1},
        {"just under half a fen rounds down", 99, 0.5F, 0},
        // 0.35f is 0.3499999940…: computed in binary floating point ¥10 × 0.35% gives 3.4999999 fen and
        // rounds to 0.03; the shown percentage 0.35 gives exactly 3.5 fen.
        {"a float just below the shown percentage", 1000, 0.35F, 4},
        // 99.99f is 99.98999786…; the largest amount must still come out exact.
        {"the largest amount at the shown percentage", kMaxAmountFen, 99.99F, 99'990'000'000'000},
        {"a percentage with six significant digits", 1'000'000'000, 12.3457F, 123'457'000},
        // ¥100,000 is exactly the split point: 1 × 123457 in the high half leaves 0.7 fen that must
        // reach the rounding (12345.7 fen).
        {"the high half's sub-fen remainder", 10'000'000, 0.123457F, 12'346},
    };
    for (const Case& c : cases) {
        const RecordList table{stock("1", "股票", {{"F", c.ratio}})};
        const LookThrough result = lookThrough(table, {{"F", c.amount}});
        ASSERT_EQ(result.rows.size(), 1U) << c.name;
        EXPECT_EQ(result.rows[0].amount, c.expected) << c.name;
    }

    // Two funds' halves add up before the one rounding: 0.5 + 0.5 fen is one fen, not two.
    const RecordList table{stock("1", "股票", {{"A", 0.5F}, {"B", 0.5F}})};
    EXPECT_EQ(lookThrough(table, {{"A", 100}, {"B", 100}}).rows.at(0).amount, 1);
}

TEST(LookThrough, OrdersByAmountThenNameThenCode)
{
    const RecordList table{
        stock("3", "乙", {{"F", 1.0F}}), stock("2", "甲", {{"F", 1.0F}}), stock("1", "甲", {{"F", 1.0F}}),
        stock("4", "丙", {{"F", 2.0F}}), stock("5", "丁", {{"F", 0.0F}}),
    };
    std::vector<std::string> order;
    for (const LookThroughRow& row : lookThrough(table, {{"F", 10'000}}).rows)
        order.push_back(row.code);
    // 甲 sorts before 乙 in GBK byte order; a stock the fund holds at 0% is reached with 0.00.
    EXPECT_EQ(order, (std::vector<std::string>{"4", "1", "2", "3", "5"}));
}

TEST(LookThrough, LeavesOutFundsWhosePercentagesAddUpToMoreThanAWhole)
{
    struct Case {
        const char* name;
        std::vector<collect::FundShare> firstStock;
        std::vector<collect::FundShare> secondStock;
        std::vector<std::string> overfull;
        Fen covered;
    };
    // Fund B always holds 10 % of the first stock with ¥100; fund A holds ¥1000.
    const std::vector<Case> cases = {
        {"A at exactly 100 % counts", {{"A", 60.0F}, {"B", 10.0F}}, {{"A", 40.0F}}, {}, 101'000},
        {"A above 100 % over two stocks", {{"A", 60.0F}, {"B", 10.0F}}, {{"A", 40.01F}}, {"A"}, 1'000},
        {"A repeating one stock", {{"A", 60.0F}, {"A", 60.0F}, {"B", 10.0F}}, {}, {"A"}, 1'000},
        {"A with ten rows at 100 %",
         {{"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}, {"B", 10.0F}},
         {{"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}, {"A", 100.0F}},
         {"A"},
         1'000},
        {"both above 100 %", {{"A", 60.0F}, {"B", 60.0F}}, {{"A", 60.0F}, {"B", 60.0F}}, {"A", "B"}, 0},
    };
    for (const Case& c : cases) {
        RecordList table{stock("1", "甲", c.firstStock)};
        if (!c.secondStock.empty())
            table.push_back(stock("2", "乙", c.secondStock));
        const LookThrough result = lookThrough(table, {{"A", 100'000}, {"B", 10'000}});
        EXPECT_EQ(result.overfullFunds, c.overfull) << c.name;
        EXPECT_EQ(result.covered, c.covered) << c.name;
        const bool aCounts = c.overfull.empty();
        const bool bCounts = c.overfull.size() < 2;
        EXPECT_EQ(result.total, (aCounts ? 100'000 : 0) + (bCounts ? 10'000 : 0)) << c.name;
        for (const LookThroughRow& row : result.rows)
            EXPECT_LE(row.shareBasis, 10'000) << c.name << ": no stock holds more than all of the money";
    }
}

HoldingRecord inIndustry(HoldingRecord record, const char* utf8Industry)
{
    record.industry = gbk(utf8Industry);
    return record;
}

// Three funds by industry: 000001 holds ¥10,000.00, 000002 ¥3,333.33 and 000003 ¥1,234.56; 000004 nothing.
//   贵州茅台 白酒Ⅱ:  10000 × 9.87% + 3333.33 × 5.53% = 987 + 184.333149 = 1171.333149 → 1171.33
//   五粮液   白酒Ⅱ:  10000 × 4.44% + 1234.56 × 3.31% = 444 + 40.863936  = 484.863936  → 484.86
//   宁德时代 电池:    3333.33 × 7.77%                  = 258.999741                   → 259.00
//   腾讯控股 none:    1234.56 × 6.66%                  = 82.221696                    → 82.22
//   苹果     none:    10000 × 1.11%                    = 111                          → 111.00
//   招商银行 股份制银行Ⅱ, only in 000004: not reached, so no row for its industry either.
// By industry, each sum of exact amounts rounded once, shares over the total 14567.89, half up:
//   白酒Ⅱ  1171.333149 + 484.863936 = 1656.197085 → 1656.20 (the two stock rows give 1656.19), 11.37%
//   电池    259.00, 1.78%
//   未分类  82.221696 + 111 = 193.221696 → 193.22, 1.33%
// The rows add up to the covered total: 1656.20 + 259.00 + 193.22 = 2108.42, which is 2108.418522
// rounded once (the stock rows add up to 2108.41 here).
RecordList threeFundIndustryTable()
{
    return {
        inIndustry(stock("600519", "贵州茅台", {{"000001", 9.87F}, {"000002", 5.53F}}), "白酒Ⅱ"),
        inIndustry(stock("000858", "五粮液", {{"000001", 4.44F}, {"000003", 3.31F}}), "白酒Ⅱ"),
        inIndustry(stock("300750", "宁德时代", {{"000002", 7.77F}}), "电池"),
        stock("00700", "腾讯控股", {{"000003", 6.66F}}),
        stock("AAPL", "苹果", {{"000001", 1.11F}}),
        inIndustry(stock("600036", "招商银行", {{"000004", 2.0F}}), "股份制银行Ⅱ"),
    };
}

const std::map<std::string, Fen>& threeFundIndustryAmounts()
{
    static const std::map<std::string, Fen> amounts{
        {"000001", 1'000'000}, {"000002", 333'333}, {"000003", 123'456}, {"000004", 0}};
    return amounts;
}

TEST(LookThrough, WeighsTheHandComputedThreeFundsByIndustry)
{
    const LookThrough result = lookThrough(threeFundIndustryTable(), threeFundIndustryAmounts());
    ASSERT_FALSE(result.tooLarge);
    EXPECT_EQ(result.total, 1'456'789);
    EXPECT_EQ(result.covered, 210'842);
    EXPECT_EQ(result.industries, (std::vector<IndustryRow>{
                                     {gbk("白酒Ⅱ"), 165'620, 1137, 2},
                                     {gbk("电池"), 25'900, 178, 1},
                                     {"", 19'322, 133, 2},
                                 }));
    Fen rows = 0;
    for (const IndustryRow& row : result.industries)
        rows += row.amount;
    EXPECT_EQ(rows, result.covered) << "the money adds up";
    EXPECT_EQ(result.rows.at(0), (LookThroughRow{"600519", gbk("贵州茅台"), 117'133, 804, 2}));
    EXPECT_EQ(result.rows.at(1), (LookThroughRow{"000858", gbk("五粮液"), 48'486, 333, 2}));

    EXPECT_EQ(industryCells(result.industries[0]),
              (std::vector<std::string>{gbk("白酒Ⅱ"), "1656.20", "11.37%", "2"}));
    EXPECT_EQ(industryCopyText(result), gbk("行业\t我的金额（元）\t占总额\t股票数\n"
                                            "白酒Ⅱ\t1656.20\t11.37%\t2\n"
                                            "电池\t259.00\t1.78%\t1\n"
                                            "未分类\t193.22\t1.33%\t2\n"));
}

TEST(LookThrough, IndustriesByAmountThenNameWithTheUnclassifiedLast)
{
    // 甲 and 乙 tie; the stocks without an industry hold the most, yet their row comes last; a stock held
    // at 0% is reached with 0.00 and counts among its industry's stocks.
    const RecordList table{
        inIndustry(stock("1", "A", {{"F", 1.0F}}), "乙"),
        inIndustry(stock("2", "B", {{"F", 1.0F}}), "甲"),
        inIndustry(stock("3", "C", {{"F", 2.0F}}), "丙"),
        inIndustry(stock("4", "D", {{"F", 0.0F}}), "丙"),
        stock("5", "E", {{"F", 9.0F}}),
    };
    std::vector<std::pair<std::string, int>> order;
    for (const IndustryRow& row : lookThrough(table, {{"F", 10'000}}).industries)
        order.emplace_back(industryName(row), row.stockCount);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{
                         {gbk("丙"), 2}, {gbk("甲"), 1}, {gbk("乙"), 1}, {gbk("未分类"), 1}}));

    // Without amounts nothing is reached, by stock or by industry.
    const LookThrough none = lookThrough(table, {{"F", 0}});
    EXPECT_TRUE(none.industries.empty());
    EXPECT_EQ(industryCopyText(none), gbk("行业\t我的金额（元）\t占总额\t股票数\n"));
}

// Quotes spell one board in many ways: each spelling made a row of its own, so the largest industry read
// a fraction of what it holds. One row, spelt as the table first spells it, even when that stock holds no
// money of the user's.
TEST(LookThrough, SpellingsOfOneIndustryAreOneRow)
{
    const std::vector<const char*> spellings = {"白酒Ⅱ",    "白酒II",  "白酒ⅱ",     "白酒ii",   "白酒ＩＩ",
                                                "白酒ｉｉ", "白酒 Ⅱ",  "白酒　Ⅱ",   "白 酒 II", "白酒Ii",
                                                "白酒ｉI",  "白酒\tⅡ", "白酒 Ｉ Ｉ"};
    RecordList table{inIndustry(stock("0", "未持有", {{"G", 3.0F}}), "白酒 ＩＩ")};
    for (std::size_t i = 0; i < spellings.size(); ++i)
        table.push_back(inIndustry(stock(std::to_string(i + 1).c_str(), "酒", {{"F", 1.0F}}), spellings[i]));
    table.push_back(inIndustry(stock("14", "电", {{"F", 5.0F}}), "电池"));
    table.push_back(inIndustry(stock("15", "电二", {{"F", 1.0F}}), "电 池"));
    table.push_back(stock("16", "无", {{"F", 2.0F}}));

    const LookThrough result = lookThrough(table, {{"F", 1'000'000}, {"G", 0}});
    EXPECT_EQ(result.industries, (std::vector<IndustryRow>{
                                     {gbk("白酒 ＩＩ"), 130'000, 1300, 13},
                                     {gbk("电池"), 60'000, 600, 2},
                                     {"", 20'000, 200, 1},
                                 }));
    const Concentration figures = concentration(result);
    EXPECT_EQ(figures.largestIndustry, gbk("白酒 ＩＩ"));
    EXPECT_EQ(figures.largestIndustryBasis, 6190) << "130000 of the covered 210000";
    EXPECT_EQ(result.otherIndustries, IndustryRow{}) << "three rows fit the chart";
}

TEST(Concentration, HandComputedForTheThreeFunds)
{
    // Over the covered 2108.42: 贵州茅台 1171.33 is 55.55%, 白酒Ⅱ 1656.20 is 78.55%; the index is
    // (1171.33² + 484.86² + 259² + 111² + 82.22²) / 2108.42² = 0.380900, and 1 / 0.380900 = 2.625.
    const LookThrough result = lookThrough(threeFundIndustryTable(), threeFundIndustryAmounts());
    EXPECT_EQ(concentration(result),
              (Concentration{false, gbk("贵州茅台"), 5555, gbk("白酒Ⅱ"), 7855, 3809, 26}));
    EXPECT_EQ(concentrationText(result),
              gbk("按前十大持仓覆盖部分计算：最大个股 贵州茅台 占 55.55%，最大行业 白酒Ⅱ "
                  "占 78.55%；赫芬达尔指数 0.3809，相当于 2.6 只等权股票"));
}

TEST(Concentration, ReadsAsTheNumberOfEquallyWeightedStocks)
{
    struct Case {
        const char* name;
        std::vector<float> ratios;  // one stock each, all in one fund of ¥10,000
        std::int64_t index;
        std::int64_t equalTenths;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"one stock", {5.0F}, 10'000, 10, "1.0000" + gbk("，相当于 ") + "1.0"},
        {"two alike", {5.0F, 5.0F}, 5'000, 20, "0.5000" + gbk("，相当于 ") + "2.0"},
        {"ten alike", std::vector<float>(10, 1.0F), 1'000, 100, "0.1000" + gbk("，相当于 ") + "10.0"},
        // Shares 3/4 and 1/4: 0.5625 + 0.0625 = 0.625, and 1 / 0.625 = 1.6.
        {"three to one", {3.0F, 1.0F}, 6'250, 16, "0.6250" + gbk("，相当于 ") + "1.6"},
    };
    for (const Case& c : cases) {
        RecordList table;
        for (std::size_t i = 0; i < c.ratios.size(); ++i)
            table.push_back(stock(std::to_string(i).c_str(), "股票", {{"F", c.ratios[i]}}));
        const LookThrough result = lookThrough(table, {{"F", 1'000'000}});
        const Concentration figures = concentration(result);
        EXPECT_FALSE(figures.none) << c.name;
        EXPECT_EQ(figures.herfindahlTenThousandths, c.index) << c.name;
        EXPECT_EQ(figures.equalStocksTenths, c.equalTenths) << c.name;
        EXPECT_TRUE(figures.largestIndustry.empty()) << c.name;
        const std::string text = concentrationText(result);
        EXPECT_NE(text.find(gbk("，行业均未知；赫芬达尔指数 ") + c.text + gbk(" 只等权股票")),
                  std::string::npos)
            << c.name;
    }

    // Nothing covered: no amounts, or only a stock held at 0%; and a total too large to count.
    const RecordList table{stock("1", "股票", {{"F", 0.0F}})};
    for (const LookThrough& nothing : {lookThrough(table, {{"F", 0}}), lookThrough(table, {{"F", 10'000}})}) {
        EXPECT_TRUE(concentration(nothing).none);
        EXPECT_EQ(concentrationText(nothing), "");
    }
    LookThrough tooLarge;
    tooLarge.tooLarge = true;
    EXPECT_EQ(concentrationText(tooLarge), "");
}

TEST(ChartBars, TheTenLargestStocksAndEveryIndustryInTheTablesOrder)
{
    const LookThrough three = lookThrough(threeFundIndustryTable(), threeFundIndustryAmounts());
    const ChartBars bars = chartBars(three);
    EXPECT_EQ(bars.stocks, (std::vector<ChartBar>{{gbk("贵州茅台"), 117'133, 804},
                                                  {gbk("五粮液"), 48'486, 333},
                                                  {gbk("宁德时代"), 25'900, 178},
                                                  {gbk("苹果"), 11'100, 76},
                                                  {gbk("腾讯控股"), 8'222, 56}}));
    EXPECT_EQ(bars.industries,
              (std::vector<ChartBar>{
                  {gbk("白酒Ⅱ"), 165'620, 1137}, {gbk("电池"), 25'900, 178}, {gbk("未分类"), 19'322, 133}}));
    EXPECT_EQ(chartValueText(bars.stocks[0]), gbk("1171.33 元  8.04%"));

    // Twelve stocks: the bars stop at ten, the largest ones.
    RecordList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(
            stock(std::to_string(i).c_str(), std::to_string(i).c_str(), {{"F", static_cast<float>(i)}}));
    const ChartBars many = chartBars(lookThrough(twelve, {{"F", 10'000}}));
    ASSERT_EQ(many.stocks.size(), kChartStocks);
    EXPECT_EQ(many.stocks.front().label, "12");
    EXPECT_EQ(many.stocks.back().label, "3");
    EXPECT_EQ(many.industries, (std::vector<ChartBar>{{gbk("未分类"), 7'800, 7800}}));
    EXPECT_EQ(chartBars(lookThrough(twelve, {{"F", 0}})), ChartBars{});
}

// However many industries the quotes name, the chart draws the largest fifteen, one row 其他 for the rest
// and the stocks without an industry, while the table lists them all. 其他 is summed exactly and rounded
// once: two stocks of half a fen each make 1 fen, not the 2 their rounded rows add up to.
TEST(ChartBars, TheLargestIndustriesAndOneRowForAllTheOthers)
{
    // ¥100.00 in F; industry k (1 to 15) holds (16 - k) × 0.5 %, so 750 fen down to 50 fen.
    RecordList table;
    std::vector<ChartBar> expected;
    for (int k = 1; k <= 15; ++k) {
        const std::string name = gbk("行业") + std::to_string(k);
        const std::string code = std::to_string(k);
        table.push_back(stock(code.c_str(), "股", {{"F", static_cast<float>(16 - k) * 0.5F}}));
        table.back().industry = name;
        const Fen amount = (16 - k) * 50;
        expected.push_back({name, amount, amount});  // a fen of ¥100.00 is 0.01 %
    }
    const LookThrough fifteen = lookThrough(table, {{"F", 10'000}});
    EXPECT_EQ(chartBars(fifteen).industries, expected) << "fifteen fit: no 其他";
    EXPECT_EQ(fifteen.otherIndustries, IndustryRow{});

    table.push_back(inIndustry(stock("101", "小甲", {{"F", 0.005F}}), "小行业甲"));
    table.push_back(inIndustry(stock("102", "小乙", {{"F", 0.005F}}), "小行业乙"));
    table.push_back(stock("103", "无", {{"F", 1.0F}}));
    const LookThrough more = lookThrough(table, {{"F", 10'000}});
    ASSERT_EQ(more.industries.size(), 18U) << "the table lists every industry";
    EXPECT_EQ(more.industries[15], (IndustryRow{gbk("小行业甲"), 1, 1, 1}));
    EXPECT_EQ(more.industries[16], (IndustryRow{gbk("小行业乙"), 1, 1, 1}));
    EXPECT_EQ(more.otherIndustries, (IndustryRow{"", 1, 1, 2}));
    expected.push_back({gbk("其他"), 1, 1});
    expected.push_back({gbk("未分类"), 100, 100});
    EXPECT_EQ(chartBars(more).industries, expected);

    // Thousands of industries: still seventeen bars.
    RecordList thousands;
    for (int i = 0; i < 3000; ++i) {
        thousands.push_back(stock(std::to_string(i).c_str(), "股", {{"F", 0.01F}}));
        thousands.back().industry = gbk("板块") + std::to_string(i);
    }
    thousands.push_back(stock("x", "无", {{"F", 1.0F}}));
    const ChartBars bounded = chartBars(lookThrough(thousands, {{"F", 1'000'000}}));
    ASSERT_EQ(bounded.industries.size(), kChartIndustries + 2);
    EXPECT_EQ(bounded.industries[kChartIndustries].label, gbk("其他"));
    EXPECT_EQ(bounded.industries[kChartIndustries].amount, (3000 - 15) * 100);
    EXPECT_EQ(bounded.industries.back().label, gbk("未分类"));
}

TEST(RatioMicroPercent, TheShownPercentageClampedToWhatAFundCanHold)
{
    EXPECT_EQ(ratioMicroPercent(9.87F), 9'870'000);
    EXPECT_EQ(ratioMicroPercent(0.125F), 125'000);
    EXPECT_EQ(ratioMicroPercent(0.000012F), 12);
    EXPECT_EQ(ratioMicroPercent(0.0F), 0);
    EXPECT_EQ(ratioMicroPercent(-3.0F), 0);
    EXPECT_EQ(ratioMicroPercent(std::nanf("")), 0);
    EXPECT_EQ(ratioMicroPercent(100.0F), 100'000'000);
    EXPECT_EQ(ratioMicroPercent(250.0F), 100'000'000);
    EXPECT_EQ(ratioMicroPercent(std::numeric_limits<float>::infinity()), 100'000'000);
}

TEST(LookThrough, RefusesTotalsBeyondExactArithmetic)
{
    // 101 funds at the largest amount, each holding one stock at 100%: 1.01 × 10^14 yuan.
    std::map<std::string, Fen> amounts;
    std::vector<collect::FundShare> shares;
    for (int i = 0; i < 101; ++i) {
        amounts[std::to_string(i)] = kMaxAmountFen;
        shares.push_back({std::to_string(i), 100.0F});
    }
    const RecordList table{stock("1", "股票", shares)};
    const LookThrough refused = lookThrough(table, amounts);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_TRUE(refused.industries.empty());
    EXPECT_EQ(totalText(refused), gbk("持有金额合计超过 100000000000000 元，无法计算"));

    // One fund fewer is 10^14 yuan exactly, which is still counted to the fen.
    amounts.erase("100");
    const LookThrough counted = lookThrough(table, amounts);
    ASSERT_FALSE(counted.tooLarge);
    ASSERT_EQ(counted.rows.size(), 1U);
    EXPECT_EQ(counted.rows[0].amount, kMaxTotalFen);
    EXPECT_EQ(counted.rows[0].shareBasis, 10'000);
    EXPECT_EQ(counted.rows[0].fundCount, 100);
    EXPECT_EQ(coverageText(counted), gbk("前十大持仓覆盖 100000000000000.00 元，占总额 100.00%"));
}

TEST(LookThroughFunds, OnlyTheFundsThatYieldedHoldingsInAnalysisOrder)
{
    const std::vector<collect::FundInfo> funds{
        {"481010", gbk("工银中小盘"), "2026-09-30", FundOutcome::HoldingsRead, {}},
        {"519999", gbk("债券"), "", FundOutcome::NoHoldingsTable, {}},
        {"000000", "", "", FundOutcome::PageNotFetched, {}},
        {"002264", gbk("华夏乐享"), "", FundOutcome::HoldingsRead, {}},
    };
    EXPECT_EQ(lookThroughFunds(funds),
              (std::vector<LookThroughFund>{{"481010", gbk("工银中小盘"), "2026-09-30"},
                                            {"002264", gbk("华夏乐享"), ""}}));
}

TEST(LookThroughHints, SayWhichFundAndWhy)
{
    const LookThroughFund fund{"481010", gbk("工银中小盘"), "2026-09-30"};
    EXPECT_EQ(invalidAmountHint(fund, AmountError::Exponent),
              gbk("481010 工银中小盘：请直接写出数字，不要用科学计数法（如 1e5）；改正前此基金不计入"));
    EXPECT_EQ(invalidAmountHint({"002264", "", ""}, AmountError::Negative),
              gbk("002264：金额不能为负数；改正前此基金不计入"));
    EXPECT_EQ(overfullFundHint(fund), gbk("481010 工银中小盘：前十大持仓比例合计超过 100%，此基金不计入"));
    EXPECT_EQ(overfullFundHint({"002264", "", ""}), gbk("002264：前十大持仓比例合计超过 100%，此基金不计入"));
    EXPECT_EQ(ignoredSettingHint(fund),
              gbk("配置.ini 中基金 481010 的持有金额无效，已按 0 显示；改动后会重新保存"));
}

}  // namespace
}  // namespace corvelle::windows
