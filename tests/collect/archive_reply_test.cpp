// The holdings archive reply: the envelope, its quarter blocks and their columns, over the quirks the
// service shows (header order, nine and seven columns, two link forms, reflowed script, stray tags) and
// hostile sizes.
#include "collect/archive_reply.h"

#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

struct Stock {
    std::string code;
    std::string name;  // UTF-8
    std::string ratio;
};

// Builds the heading every block in these tests starts with: the fund link and entities come
// before the quarter, and the date sits in a font tag after the colon. The expected titles hold
// only the quarter plus the fixed suffix (for example "2025年4季度股票投资明细"), so the parser must leave
// out the fund link's text and the entities.
std::string head(const std::string& quarter, const std::string& date)
{
    return "<div class='box'><div class='boxitem w790'><h4 class='t'><label class='left'>"
           "<a href='http://fund.test/000001.html'>华夏成长混合</a>&nbsp;&nbsp;" +
           quarter +
           "股票投资明细</label><label class='right lab2 xq505'>&nbsp;&nbsp;来源：天天基金&nbsp;&nbsp;"
           "截止至：<font class='px12'>" +
           date + "</font>&nbsp;&nbsp;</label></h4><div class='space0'></div>";
}

// Footer that closes each block after its table. It carries a link and two closing divs, and the
// expected quarters show neither an extra row nor an extra block for it.
const char* const kFoot = "<div class='tfoot'><font class='px12'><a href='http://fund.test/ccmx_000001.html'>"
                          "显示全部持仓明细>></a></font></div></div></div>";

// The newest quarter's block: nine columns, links of the unify form.
std::string newestBlock(const std::string& quarter, const std::string& date, const std::vector<Stock>& stocks)
{
    // The weight header is split by a <br />, and here the weight is the seventh of nine columns.
    // The rows below are still read, so the header match sees through the break and finds the
    // weight by position.
    std::string block =
        head(quarter, date) +
        "<table class='w782 comm tzxq'><thead><tr><th class='first'>序号</th><th>股票代码</th>"
        "<th>股票名称</th><th>最新价</th><th>涨跌幅</th><th class='xglj'>相关资讯</th>"
        "<th class='tor'>占净值<br />比例</th><th class='tor'>持股数<br />（万股）</th>"
        "<th class='tor'>持仓市值<br />（万元）</th></tr></thead><tbody>";
    // Counts rows from 1 into the first cell. The expected holdings never hold this number, so the
    // code is taken from the link or the code column.
    int number = 1;
    for (const Stock& stock : stocks) {
        // Unify link form: the code follows a numeric prefix and a dot. The shuffled case uses a
        // different prefix, and both must give the bare code.
        const std::string link = "//quote.test/unify/r/1." + stock.code;
        // The price and change spans and the forum link fill columns between the name and the
        // weight, so the parser must skip cells by header position rather than take the next one.
        block += "<tr><td>" + std::to_string(number++) + "</td><td><a href='" + link + "'>" + stock.code +
                 "</a></td><td class='tol'><a href='" + link + "'>" + stock.name +
                 "</a></td><td class='tor'><span id='dq" + stock.code +
                 "'></span></td><td class='tor'><span></span></td><td class='xglj'><a href='/gb'>股吧</a>"
                 "</td><td class='tor'>" +
                 stock.ratio + "</td><td class='tor'>12.34</td><td class='tor'>20,000.00</td></tr>";
    }
    // Closes the table and appends the shared footer, so each block ends the way a real one does.
    return block + "</tbody></table>" + kFoot;
}

// An older quarter's block: seven columns, links of the page form.
std::string olderBlock(const std::string& quarter, const std::string& date, const std::vector<Stock>& stocks)
{
    // Seven columns: no price or change, so the weight moves to the fifth column while its header
    // text stays the same.
    std::string block =
        head(quarter, date) +
        "<table class='w782 comm tzxq'><thead><tr><th class='first'>序号</th><th>股票代码</th>"
        "<th>股票名称</th><th class='xglj'>相关资讯</th><th class='tor'>占净值<br />比例</th>"
        "<th class='tor'>持股数<br />（万股）</th><th class='tor'>持仓市值<br />（万元）</th>"
        "</tr></thead><tbody>";
    // Every row gets 1 in its first cell, which is harmless because that number is never read.
    for (const Stock& stock : stocks) {
        // Page link form: the code sits between "sh" and ".html".
        const std::string link = "http://quote.test/sh" + stock.code + ".html";
        block += "<tr><td class='toc'>1</td><td class='toc'><a href='" + link + "'>" + stock.code +
                 "</a></td><td class='tol'><a href='" + link + "'>" + stock.name +
                 "</a></td><td class='xglj'></td><td class='tor'>" + stock.ratio +
                 "</td><td class='tor'>1.00</td><td class='tor'>2.00</td></tr>";
    }
    return block + "</tbody></table>" + kFoot;
}

// Wraps content in the script-style reply and converts all of it to GBK, the parser's input
// encoding. Content is pasted in unescaped, so the builders use only single quotes in their HTML.
// A bare double quote would end the content string early.
std::string envelope(const std::string& content)
{
    // Year members are included so the envelope is whole. Only the content member matters to
    // parseArchiveReply.
    return text::utf8ToGbk("var apidata={ content:\"" + content + "\",arryear:[2025,2024],curyear:2025};");
}

// Builds an expected quarter. Title and names are converted to GBK because the parser returns them
// in the reply's own encoding. Codes and dates are ASCII and equal in both encodings.
ArchiveQuarter quarter(const std::string& title, const std::string& date,
                       const std::vector<ArchiveHolding>& rows)
{
    ArchiveQuarter expected{text::utf8ToGbk(title), date, {}};
    for (const ArchiveHolding& row : rows)
        expected.holdings.push_back({row.code, text::utf8ToGbk(row.name), row.ratio});
    return expected;
}

// Both quarters share the code 600519 with different weights, so reading a row into the wrong
// quarter would make the comparison fail.
const std::vector<Stock> kLatest = {{"600519", "贵州茅台", "9.87%"}, {"000858", "五粮液", "5.10%"}};
const std::vector<Stock> kPrevious = {{"600519", "贵州茅台", "8.50%"}, {"601233", "桐昆股份", "2.25%"}};

// The ratio cell text "9.87%" must come back as 9.87F. The percent sign is dropped and the value
// is not divided by a hundred.
const ArchiveQuarter kLatestRead = quarter("2025年4季度股票投资明细", "2025-12-31",
                                           {{"600519", "贵州茅台", 9.87F}, {"000858", "五粮液", 5.10F}});
const ArchiveQuarter kPreviousRead = quarter("2025年3季度股票投资明细", "2025-09-30",
                                             {{"600519", "贵州茅台", 8.50F}, {"601233", "桐昆股份", 2.25F}});

// One reply and the quarters the parser must return for it, newest first. The name labels any
// failing expectation.
struct ReplyCase {
    const char* name;
    std::string reply;  // GBK
    std::vector<ArchiveQuarter> expected;
};

TEST(ParseArchiveReply, QuartersOfTheShapesTheServiceWrites)
{
    const std::string twoBlocks = newestBlock("2025年4季度", "2025-12-31", kLatest) +
                                  olderBlock("2025年3季度", "2025-09-30", kPrevious);
    // The header's columns in another order: name first, the weight before the code.
    const std::string shuffled =
        head("2025年4季度", "2025-12-31") +
        "<table><tr><th>股票名称</th><th>占净值比例</th><th>序号</th><th>股票代码</th></tr>"
        "<tr><td>贵州茅台</td><td>9.87%</td><td>1</td><td><a href='/sh600519.html'>600519</a></td></tr>"
        "<tr><td>五粮液</td><td>5.10%</td><td>2</td><td><a "
        "href='//q.test/unify/r/0.000858'>000858</a></td></tr>"
        "</table></div></div>";
    // The later cases cover failure shapes: a reply with no content member, content left unclosed,
    // or content only as a suffix of another member's name gives no quarters at all. A block with
    // no header row, title or valid date still yields a quarter, with empty fields.
    const std::vector<ReplyCase> cases = {
        {"nine columns, then seven", envelope(twoBlocks), {kLatestRead, kPreviousRead}},
        {"header order",
         envelope(shuffled + olderBlock("2025年3季度", "2025-09-30", kPrevious)),
         {kLatestRead, kPreviousRead}},
        {"reflowed envelope",
         text::utf8ToGbk("var apidata = {\r\n  content : \"" + twoBlocks +
                         "\" ,\n  arryear : [2025, 2024],\n  curyear : 2025\n};"),
         {kLatestRead, kPreviousRead}},
        {"escaped quotes and slashes",
         envelope(
             "<div class=\\\"boxitem\\\">2025年4季度股票投资明细 截止至：2025-12-31<table>"
             "<tr><th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr><tr><td>"
             "<a href=\\\"\\/sh600519.html\\\">600519</a></td><td>贵州茅台</td><td>9.87%</td></tr></table>"),
         {quarter("2025年4季度股票投资明细", "2025-12-31", {{"600519", "贵州茅台", 9.87F}})}},
        {"stray closing tags between blocks",
         envelope(newestBlock("2025年4季度", "2025-12-31", kLatest) + "</div></div></td>" +
                  olderBlock("2025年3季度", "2025-09-30", kPrevious) + "</div>"),
         {kLatestRead, kPreviousRead}},
        {"one block", envelope(newestBlock("2025年4季度", "2025-12-31", kLatest)), {kLatestRead}},
        {"no block", envelope(""), {}},
        {"no content member", text::utf8ToGbk("var apidata={ arryear:[],curyear:2025};"), {}},
        {"content never closed", text::utf8ToGbk("var apidata={ content:\"" + twoBlocks), {}},
        {"a member that only ends in content",
         text::utf8ToGbk("var apidata={ mycontent:\"" + twoBlocks + "\"};"),
         {}},
        {"a block without a header row",
         envelope(head("2025年4季度", "2025-12-31") + "<table><tr><td>1</td><td>贵州茅台</td></tr></table>"),
         {quarter("2025年4季度股票投资明细", "2025-12-31", {})}},
        {"a block without title or date",
         envelope("<div class='boxitem'><table></table></div>"),
         {quarter("", "", {})}},
        {"a date that is no date",
         envelope(head("2025年4季度", "即将更新") + "<table></table>"),
         {quarter("2025年4季度股票投资明细", "", {})}},
    };
    // The case name is streamed into each expectation, so a failure points to its case.
    for (const ReplyCase& c : cases)
        EXPECT_EQ(parseArchiveReply(c.reply), c.expected) << c.name;
}

struct RowCase {
    const char* name;
    // The row is appended inside a table whose header is fixed by the loop below, so only the
    // cells vary between cases.
    std::string rowHtml;  // UTF-8, one <tr> under the header 股票代码 股票名称 占净值比例
    std::vector<ArchiveHolding> expected;
};

TEST(ParseArchiveReply, CellsAreCleanedAndNumbersKeptFinite)
{
    // Weights that are missing, infinite, NaN, above 100 or below zero all read as 0.0F and keep
    // the row. A row missing its name or its weight cell is dropped instead.
    const std::vector<RowCase> cases = {
        {"code from the cell when no link",
         "<tr><td>600519</td><td>贵州茅台</td><td>9.87%</td></tr>",
         {{"600519", "贵州茅台", 9.87F}}},
        {"code from the name's link",
         "<tr><td></td><td><a href='/sz000858.html'>五粮液</a></td><td>5%</td></tr>",
         {{"000858", "五粮液", 5.0F}}},
        {"a row without a name is skipped", "<tr><td>600519</td><td> &nbsp; </td><td>9.87%</td></tr>", {}},
        {"a short row is skipped", "<tr><td>600519</td><td>贵州茅台</td></tr>", {}},
        {"blanks and entities around cells",
         "<tr><td> 600519 </td><td>&nbsp;A&amp;B\t</td><td> 1.5% </td></tr>",
         {{"600519", "A&B", 1.5F}}},
        {"control bytes become blanks",
         "<tr><td>6005\x01\x31\x39</td><td>贵州\x02茅台</td><td>1%</td></tr>",
         {{"6005 19", "贵州 茅台", 1.0F}}},
        {"no number", "<tr><td>1</td><td>甲</td><td>---</td></tr>", {{"1", "甲", 0.0F}}},
        {"beyond float", "<tr><td>1</td><td>甲</td><td>1e999%</td></tr>", {{"1", "甲", 0.0F}}},
        {"not a number", "<tr><td>1</td><td>甲</td><td>nan</td></tr>", {{"1", "甲", 0.0F}}},
        {"above a hundred", "<tr><td>1</td><td>甲</td><td>120%</td></tr>", {{"1", "甲", 0.0F}}},
        {"below zero", "<tr><td>1</td><td>甲</td><td>-3%</td></tr>", {{"1", "甲", 0.0F}}},
        {"full-width digits", "<tr><td>1</td><td>甲</td><td>３.５%</td></tr>", {{"1", "甲", 3.5F}}},
        {"cells without closing tags",
         "<tr><td>1<td>甲<td>2.5%<tr><td>2<td>乙<td>1%",
         {{"1", "甲", 2.5F}, {"2", "乙", 1.0F}}},
    };
    // The block has no heading, so every expected quarter has an empty title and an empty date.
    for (const RowCase& c : cases) {
        const std::string reply =
            envelope("<div class='boxitem'><table><tr><th>股票代码</th><th>股票名称</th>"
                     "<th>占净值比例</th></tr>" +
                     c.rowHtml + "</table>");
        const std::vector<ArchiveQuarter> quarters = parseArchiveReply(reply);
        // Assert before indexing, so quarters[0] is never read from an empty result.
        ASSERT_EQ(quarters.size(), 1U) << c.name;
        EXPECT_EQ(quarters[0], quarter("", "", c.expected)) << c.name;
    }
}

// The parser sorts quarters newest first by their date. An undated quarter goes last. Anything
// inside an HTML comment, whether a date, a row or a whole block, is not read.
TEST(ParseArchiveReply, QuartersGoByTheirDatesNotByWhereTheyStand)
{
    const ArchiveQuarter june =
        quarter("2026年2季度股票投资明细", "2026-06-30", {{"600519", "贵州茅台", 8.50F}});
    const ArchiveQuarter september =
        quarter("2026年3季度股票投资明细", "2026-09-30", {{"600519", "贵州茅台", 9.87F}});
    const std::vector<Stock> juneRows = {{"600519", "贵州茅台", "8.50%"}};
    const std::vector<Stock> septemberRows = {{"600519", "贵州茅台", "9.87%"}};
    // A table in a cell, as a page might carry a small chart in one: the rows after it still count.
    const std::string nested =
        head("2026年3季度", "2026-09-30") +
        "<table><tr><th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr>"
        "<tr><td>600519</td><td>贵州茅台<table><tr><td>走势</td></tr></table></td><td>9.87%</td></tr>"
        "<tr><td>000858</td><td>五粮液</td><td>5.10%</td></tr></table>";
    // With slash dates, 2026/09/30 still sorts ahead of 2026/06/30. An unclosed comment hides
    // everything after it, so only the September block survives.
    const std::vector<ReplyCase> cases = {
        {"oldest first",
         envelope(olderBlock("2026年2季度", "2026-06-30", juneRows) +
                  newestBlock("2026年3季度", "2026-09-30", septemberRows)),
         {september, june}},
        {"dates written with slashes",
         envelope(olderBlock("2026年2季度", "2026/06/30", juneRows) +
                  olderBlock("2026年3季度", "2026/09/30", septemberRows)),
         {quarter("2026年3季度股票投资明细", "2026/09/30", {{"600519", "贵州茅台", 9.87F}}),
          quarter("2026年2季度股票投资明细", "2026/06/30", {{"600519", "贵州茅台", 8.50F}})}},
        {"an undated quarter after the dated ones",
         envelope(olderBlock("2026年1季度", "即将更新", juneRows) +
                  olderBlock("2026年2季度", "2026-06-30", juneRows)),
         {june, quarter("2026年1季度股票投资明细", "", {{"600519", "贵州茅台", 8.50F}})}},
        {"a date inside a comment",
         envelope(
             "<!-- 截止至：<font>2099-12-31</font> --><div class='boxitem'><!-- 截止至：2099-12-31 -->"
             "2026年3季度股票投资明细 截止至：<font>2026-09-30</font><table><tr><th>股票代码</th>"
             "<th>股票名称</th><th>占净值比例</th></tr><!-- <tr><td>1</td><td>假</td><td>50%</td></tr> -->"
             "<tr><td>600519</td><td>贵州茅台</td><td>9.87%</td></tr></table>"),
         {quarter("2026年3季度股票投资明细", "2026-09-30", {{"600519", "贵州茅台", 9.87F}})}},
        {"a block inside a comment",
         envelope("<!-- " + olderBlock("2099年4季度", "2099-12-31", juneRows) + " -->" +
                  newestBlock("2026年3季度", "2026-09-30", septemberRows)),
         {september}},
        {"a comment that never closes hides the rest",
         envelope(newestBlock("2026年3季度", "2026-09-30", septemberRows) + "<!-- " +
                  olderBlock("2026年2季度", "2026-06-30", juneRows)),
         {september}},
        {"rows past a nested table",
         envelope(nested),
         {quarter("2026年3季度股票投资明细", "2026-09-30",
                  {{"600519", "贵州茅台走势", 9.87F}, {"000858", "五粮液", 5.10F}})}},
    };
    for (const ReplyCase& c : cases)
        EXPECT_EQ(parseArchiveReply(c.reply), c.expected) << c.name;
}

TEST(ReadArchiveReply, TellsAReplyThatCannotBeReadAndReadsTheYears)
{
    // readable is false when no closed content member is found. currentYear is 0 when the curyear
    // member is absent or rejected, and quarters counts the blocks found.
    struct Case {
        const char* name;
        std::string reply;  // UTF-8
        bool readable;
        std::vector<int> years;
        int currentYear;
        std::size_t quarters;
    };
    const std::string block = olderBlock("2026年1季度", "2026-03-31", kLatest);
    // The "years that are no years" case shows that only four-digit years without a leading zero
    // are kept: 26, 20255, x and 0025 are dropped, and curyear 0999 reads as 0. Year-like text
    // inside the content is never taken as a member.
    const std::vector<Case> cases = {
        {"one year",
         "var apidata={ content:\"" + block + "\",arryear:[2026,2025],curyear:2026};",
         true,
         {2026, 2025},
         2026,
         1},
        {"reflowed, quoted years",
         "var apidata = {\n content : \"\" ,\n arryear : [ \"2026\" , '2025', 2024 ] ,\n curyear : "
         "\"2026\"\n};",
         true,
         {2026, 2025, 2024},
         2026,
         0},
        {"years inside the content are no years",
         "var apidata={ content:\"arryear:[1999] curyear:1999\",arryear:[2026],curyear:2026};",
         true,
         {2026},
         2026,
         0},
        {"no years", "var apidata={ content:\"" + block + "\"};", true, {}, 0, 1},
        {"years that are no years",
         "var apidata={ content:\"\",arryear:[26,20255,x,0025,2025],curyear:0999};",
         true,
         {2025},
         0,
         0},
        {"an empty content", "var apidata={ content:\"\",arryear:[],curyear:2026};", true, {}, 2026, 0},
        {"cut off inside the content", "var apidata={ content:\"" + block, false, {}, 0, 0},
        {"cut off at once", "var apidata={ content:\"", false, {}, 0, 0},
        {"no content member", "var apidata={ arryear:[2026],curyear:2026};", false, {}, 0, 0},
        {"a page instead of a reply", "<html><body>请稍后再试</body></html>", false, {}, 0, 0},
        {"nothing", "", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // Cases are written in UTF-8 for readability and converted to GBK here, as the service
        // sends.
        const ArchiveReply read = readArchiveReply(text::utf8ToGbk(c.reply));
        EXPECT_EQ(read.readable, c.readable) << c.name;
        EXPECT_EQ(read.years, c.years) << c.name;
        EXPECT_EQ(read.currentYear, c.currentYear) << c.name;
        EXPECT_EQ(read.quarters.size(), c.quarters) << c.name;
    }
    // From 1900 through 2099 is 200 years, and 2100 makes 201. The trailing commas and the missing
    // curyear must not stop the list from being read up to the cap.
    std::string manyYears = "var apidata={ content:\"\",arryear:[";
    for (int year = 1900; year < 2100; ++year)
        manyYears += std::to_string(year) + ",";
    EXPECT_EQ(readArchiveReply(manyYears + "2100]};").years.size(), kMaxArchiveYears);
}

TEST(ParseArchiveReply, HostileSizesAreCapped)
{
    // Twenty identical blocks, more than the cap allows.
    std::string manyBlocks;
    for (int k = 0; k < 20; ++k)
        manyBlocks += olderBlock("2020年1季度", "2020-03-31", kPrevious);
    EXPECT_EQ(parseArchiveReply(envelope(manyBlocks)).size(), kMaxArchiveQuarters);
    // Oldest first: the newest are kept, whatever their place.
    std::string rising;
    // Twenty years, 2001 to 2020, written oldest first. Sorting newest first and then capping
    // keeps 2020 down to 2013, eight quarters, so this expects kMaxArchiveQuarters to be 8.
    for (int year = 2001; year <= 2020; ++year)
        rising += olderBlock(std::to_string(year) + "年4季度", std::to_string(year) + "-12-31", kPrevious);
    const std::vector<ArchiveQuarter> newest = parseArchiveReply(envelope(rising));
    ASSERT_EQ(newest.size(), kMaxArchiveQuarters);
    EXPECT_EQ(newest.front().asOfDate, "2020-12-31");
    EXPECT_EQ(newest.back().asOfDate, "2013-12-31");

    // Two hundred rows in one block, cut to kMaxArchiveRows.
    std::vector<Stock> manyRows(200, Stock{"600519", "贵州茅台", "0.5%"});
    const std::vector<ArchiveQuarter> rows =
        parseArchiveReply(envelope(newestBlock("2025年4季度", "2025-12-31", manyRows)));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].holdings.size(), kMaxArchiveRows);

    // A code, a name, a link and a title far beyond what any cell holds, and a row of a thousand cells.
    const std::string longName(100'000, 'N');
    const std::string longCode(100'000, '7');
    const std::string longQuarter(10'000, 'Q');
    // The link runs past its cap, so the code comes from the code cell, itself far too long.
    std::string wideRow = "<tr><td>" + longCode + "</td><td><a href='/sh" + longCode + ".html'>" + longName +
                          "</a></td><td>1%</td>";
    for (int k = 0; k < 1000; ++k)
        wideRow += "<td>9</td>";
    const std::vector<ArchiveQuarter> capped = parseArchiveReply(envelope(
        head(longQuarter, "2025-12-31") +
        "<table><tr><th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr>" + wideRow + "</tr></table>"));
    ASSERT_EQ(capped.size(), 1U);
    ASSERT_EQ(capped[0].holdings.size(), 1U);
    // The code is cut to 64 bytes, the name to 256, and the title to 64. In the title, the cap
    // falls inside the run of Qs before the suffix.
    EXPECT_EQ(capped[0].holdings[0].code, std::string(64, '7'));
    EXPECT_EQ(capped[0].holdings[0].name, std::string(256, 'N'));
    EXPECT_EQ(capped[0].holdings[0].ratio, 1.0F);
    EXPECT_EQ(capped[0].title, std::string(64, 'Q'));

    // A cap never cuts a two-byte character in half.
    const std::vector<ArchiveQuarter> boundary =
        parseArchiveReply(envelope("<div "
                                   "class='boxitem'><table><tr><th>股票代码</th><th>股票名称</"
                                   "th><th>占净值比例</th></tr><tr><td>1</td><td>" +
                                   std::string(255, 'N') + "贵州</td><td>1%</td></tr></table>"));
    ASSERT_EQ(boundary.size(), 1U);
    ASSERT_EQ(boundary[0].holdings.size(), 1U);
    EXPECT_EQ(boundary[0].holdings[0].name, std::string(255, 'N'));
}

}  // namespace
}  // namespace corvelle::collect
