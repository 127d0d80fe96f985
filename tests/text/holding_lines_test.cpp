// Lines of holdings as fund apps, brokers and spreadsheets give them: which code, amount and name each
// line gives, which lines are skipped and why, and which lists are refused.
#include "text/holding_lines.h"

#include "tests/support/gbk.h"
#include "text/amount_text.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle::text {
namespace {

using testing::gbk;

// Maps each SkipReason to the words used in the expected lines; "?" is returned only for a value
// outside the listed enumerators.
std::string reasonName(SkipReason reason)
{
    switch (reason) {
    case SkipReason::NoCode:
        return "no code";
    case SkipReason::NotPlainAmount:
        return "not a plain amount";
    case SkipReason::NotPositive:
        return "not positive";
    case SkipReason::TotalTooLarge:
        return "total too large";
    }
    return "?";
}

// What a reading gave, one readable line per fund ("110011 易方达 12345.67 @1,2") and per skipped line
// ("skip 3: no code").
std::vector<std::string> described(const HoldingLines& read)
{
    std::vector<std::string> lines;
    for (const ImportedHolding& holding : read.holdings) {
        // The name goes back from GBK to UTF-8 to compare with UTF-8 literals; a missing amount
        // shows as "-", and yuanText gives two decimals, so 5000 reads "5000.00".
        std::string line = holding.code + " " + gbkToUtf8(holding.name) + " " +
                           (holding.amount ? yuanText(*holding.amount) : std::string("-")) + " @";
        for (std::size_t number : holding.lines)
            line += std::to_string(number) + (number == holding.lines.back() ? "" : ",");
        lines.push_back(line);
    }
    // Skipped lines are listed after every fund, so the expected vectors name funds first whatever
    // the line order of the input.
    for (const SkippedLine& skipped : read.skipped)
        lines.push_back("skip " + std::to_string(skipped.lineNumber) + ": " + reasonName(skipped.reason));
    return lines;
}

TEST(ReadHoldingLines, TakesCodesAmountsAndNames)
{
    // The text is written in UTF-8 for readability and passed through gbk(), since
    // readHoldingLines reads GBK.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tab-separated, code first",
         "110011\t易方达中小盘混合\t12345.67",
         {"110011 易方达中小盘混合 12345.67 @1"}},
        {"amount first, blanks", "5000   161005", {"161005  5000.00 @1"}},
        {"name holding digits",
         "易方达沪深300ETF联接A 110020 8000",
         {"110020 易方达沪深300ETF联接A 8000.00 @1"}},
        {"name of digits only around letters", "沪深300 110020 8000", {"110020 沪深300 8000.00 @1"}},
        {"thousands commas between blanks", "110011 易方达 12,345.67", {"110011 易方达 12345.67 @1"}},
        {"thousands commas, several groups", "110011 1,234,567.8", {"110011  1234567.80 @1"}},
        {"quoted CSV amount", "110011,易方达,\"12,345.67\"", {"110011 易方达 12345.67 @1"}},
        {"quoted CSV name with a comma", "\"易方达,蓝筹\",110011,500", {"110011 易方达,蓝筹 500.00 @1"}},
        {"quote inside quotes", "110011,\"易方达\"\"A\"\"\",500", {"110011 易方达\"A\" 500.00 @1"}},
        {"bare CSV commas cut columns", "110011,易方达,100,200", {"110011 易方达 100.00 @1"}},
        {"tab line keeps its commas", "110011\t易方达\t12,345", {"110011 易方达 12345.00 @1"}},
        {"leading full-width yen", "110011 ￥1,000.50", {"110011  1000.50 @1"}},
        {"yen with a blank", "110011 ￥ 1000", {"110011  1000.00 @1"}},
        {"trailing yuan", "110011 易方达 2000元", {"110011 易方达 2000.00 @1"}},
        {"full-width digits and commas", "１１００１１，易方达，２０００．５", {"110011 易方达 2000.50 @1"}},
        {"full-width semicolons", "１１００１１；易方达；３０００", {"110011 易方达 3000.00 @1"}},
        {"ideographic space", "110011　易方达　3000", {"110011 易方达 3000.00 @1"}},
        {"semicolons", "110011;易方达;3000", {"110011 易方达 3000.00 @1"}},
        {"blanks around CSV columns", "110011 , 易方达 蓝筹 , 3000", {"110011 易方达 蓝筹 3000.00 @1"}},
        {"name in words cut at blanks",
         "110011 易方达 蓝筹精选 混合 1000",
         {"110011 易方达 蓝筹精选 混合 1000.00 @1"}},
        {"six-digit amount after the code", "110011 100000", {"110011  100000.00 @1"}},
        {"date and percentage are no amount", "2024-05-01 110011 12.5% 3000", {"110011  3000.00 @1"}},
        {"code alone", "110011", {"110011  - @1"}},
        {"code and name only", "110011 易方达", {"110011 易方达 - @1"}},
        {"same code twice is summed", "110011 1000\n110011 易方达 2000.5", {"110011 易方达 3000.50 @1,2"}},
        {"same code, one line without amount", "110011 1000\n110011", {"110011  1000.00 @1,2"}},
        {"blank lines, CR and CR LF", "\r\n110011 1\r\r002264 2\n\n", {"110011  1.00 @2", "002264  2.00 @4"}},
        {"first code on the line counts", "110011 002264 5", {"110011  2264.00 @1"}},
    };
    for (const Case& c : cases) {
        const HoldingLines read = readHoldingLines(gbk(c.text));
        // Every case here yields at least one fund, so each reading must be accepted.
        EXPECT_TRUE(read.ok()) << c.name;
        EXPECT_EQ(described(read), c.expected) << c.name;
    }
}

TEST(ReadHoldingLines, SkipsLinesWithTheirReason)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"five-digit code", "000001 1\n11001 5000", {"000001  1.00 @1", "skip 2: no code"}},
        {"seven-digit code", "000001 1\n1100111 5000", {"000001  1.00 @1", "skip 2: no code"}},
        {"code inside a name", "000001 1\n沪深300指数 5000", {"000001  1.00 @1", "skip 2: no code"}},
        {"a total line", "000001 1\n合计 5000", {"000001  1.00 @1", "skip 2: no code"}},
        {"three decimals", "110011 12.345", {"skip 1: not a plain amount"}},
        {"exponent", "110011 1e5", {"skip 1: not a plain amount"}},
        {"commas out of place", "110011\t1,23,456", {"skip 1: not a plain amount"}},
        {"two points", "110011 1.2.3", {"110011  - @1"}},  // no number shape: the code alone
        {"beyond the largest amount", "110011 10000000000000", {"skip 1: not a plain amount"}},
        {"zero", "110011 0", {"skip 1: not positive"}},
        {"zero with decimals", "110011 0.00", {"skip 1: not positive"}},
        {"negative", "110011 -500", {"skip 1: not positive"}},
        {"negative after yen", "110011 ￥-500", {"skip 1: not positive"}},
        {"total passes the largest amount",
         "110011 1000000000000\n110011 0.01",
         {"110011  1000000000000.00 @1", "skip 2: total too large"}},
        {"the skipped line of a fund leaves its others",
         "110011 100\n110011 -1\n110011 1",
         {"110011  101.00 @1,3", "skip 2: not positive"}},
    };
    // Only the described result is compared; whether the reading counts as accepted is left to the
    // other tests.
    for (const Case& c : cases) {
        const HoldingLines read = readHoldingLines(gbk(c.text));
        EXPECT_EQ(described(read), c.expected) << c.name;
    }
}

// headerLine counts from 1; a header line appears neither as a fund nor among the skipped lines.
TEST(ReadHoldingLines, HeaderNamesTheColumns)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
        std::size_t headerLine;
    };
    const Case cases[] = {
        {"amount column behind another number",
         "基金代码,基金名称,持有份额,持有金额(元)\n110011,易方达,5000.00,12000",
         {"110011 易方达 12000.00 @2"},
         1},
        {"full-width brackets, tabs",
         "代码\t份额\t持仓金额（元）\n110011\t5000\t12000",
         {"110011  12000.00 @2"},
         1},
        {"市值", "名称 代码 份额 市值\n易方达 110011 5000 12000", {"110011 易方达 12000.00 @2"}, 1},
        {"参考市值", "代码;参考市值;份额\n110011;12000;5000", {"110011  12000.00 @2"}, 1},
        {"English names",
         "Code,Name,Shares,Amount\n110011,E Fund,5000,12000",
         {"110011 E Fund 12000.00 @2"},
         1},
        {"no amount column: first number",
         "代码 名称 份额\n110011 易方达 5000",
         {"110011 易方达 5000.00 @2"},
         1},
        {"empty amount cell gives the code alone", "代码,金额,份额\n110011,,5000", {"110011  - @2"}, 1},
        {"text in the amount cell", "代码,金额\n110011,--", {"skip 2: not a plain amount"}, 1},
        {"code column holds no code: first code elsewhere",
         "代码,名称,金额\n-,110011,300",
         {"110011  300.00 @2"},
         1},
        {"a later header is skipped too",
         "代码,金额\n110011,1\n代码,份额,金额\n002264,2",
         {"110011  1.00 @2", "002264  2.00 @4"},
         1},
    };
    for (const Case& c : cases) {
        const HoldingLines read = readHoldingLines(gbk(c.text));
        EXPECT_EQ(described(read), c.expected) << c.name;
        EXPECT_EQ(read.headerLine, c.headerLine) << c.name;
    }
}

TEST(ReadHoldingLines, RefusesWhatIsNoList)
{
    std::string tenThousand;
    // Ten thousand lines is the most accepted: exactly 10,000 pass and one more line is refused.
    // The text is ASCII, so it needs no gbk() conversion.
    for (int i = 0; i < 10'000; ++i)
        tenThousand += "110011 1\n";
    struct Case {
        const char* name;
        std::string text;
        LinesRefusal expected;
    };
    // A list whose only code line is skipped is refused as having no code, the same as a list with
    // no code at all.
    const Case cases[] = {
        {"empty", "", LinesRefusal::NoCode},
        {"no line with a code", gbk("沪深300 5000\n11001 3\n合计 5003"), LinesRefusal::NoCode},
        {"header alone", gbk("基金代码,持有金额\r\n"), LinesRefusal::NoCode},
        {"every code line skipped", gbk("110011 -1"), LinesRefusal::NoCode},
        {"ten thousand lines", tenThousand, LinesRefusal::None},
        {"one more", tenThousand + "110011 1", LinesRefusal::TooManyLines},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readHoldingLines(c.text).refusal, c.expected) << c.name;
}

TEST(ReadHoldingLines, SkippedLinesAreCutOnACharacter)
{
    std::string longLine;
    // 150 characters, each three bytes in UTF-8, so the first 300 bytes of the UTF-8 text are
    // exactly its first 100 characters.
    for (int i = 0; i < 150; ++i)
        longLine += "基";
    const HoldingLines read = readHoldingLines(gbk("110011 1\n" + longLine));
    ASSERT_EQ(read.skipped.size(), 1u);
    // The stored text equals those 100 characters converted whole, so the cut falls between
    // two-byte GBK characters and never leaves half of one.
    EXPECT_EQ(read.skipped[0].text, gbk(std::string(longLine, 0, 3 * 100)));
}

}  // namespace
}  // namespace corvelle::text
