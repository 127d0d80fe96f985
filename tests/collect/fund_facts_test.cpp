// What the scraper notes about each fund: as-of date and name read from the page, the outcome of the
// fetch, the fund's own rows, and the fund each record comes from; pages served by a real HTTP server.
#include "collect/fund_scraper.h"
#include "collect/http_client.h"
#include "results/cell_texts.h"
#include "tests/support/test_server.h"
#include "text/charset.h"
#include "tools/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::chrono_literals;

// One row of a table-driven page test; the loop converts the UTF-8 page to GBK before the call and
// the GBK result back to UTF-8, so cases can be written readably while the scraper sees the bytes
// it works on.
struct PageCase {
    const char* name;
    std::string page;      // UTF-8, converted to GBK as the scraper holds pages
    std::string expected;  // UTF-8
};

// The label only counts with an ASCII colon after it. The value is trimmed of half- and full-width
// blanks and runs to the next tag or the end of the page. It is kept only if it is made of
// date-like parts (digits, separators, year/month/day or quarter words, a time); anything else
// gives an empty string. Where the holdings heading appears, the first date line after it wins;
// otherwise the last date line on the page does.
TEST(AsOfDateOfPage, DateShapedTextOfTheLineUnderTheTable)
{
    const std::vector<PageCase> cases = {
        {"date followed by a tag", "<div>持仓截止日期:2026-09-30 <span>来源：季报</span></div>",
         "2026-09-30"},
        {"date at the end of a CRLF line", "<p>\r\n持仓截止日期:2026-06-30\r\n</p>", "2026-06-30"},
        {"date and line break before the tag", "持仓截止日期: 2026-06-30 \n</p>next line", "2026-06-30"},
        {"a line break inside the element does not end it", "持仓截止日期: 2026-06-30 \nnext line", ""},
        {"date on the line after the label", "<p>持仓截止日期:\r\n    2026-06-30\r\n</p>", "2026-06-30"},
        {"date at the end of the page", "持仓截止日期:2026-03-31", "2026-03-31"},
        {"empty date", "<div>持仓截止日期:</div>", ""},
        {"only blanks", "<div>持仓截止日期: \t　 </div>", ""},
        {"full-width blanks around the date", "<div>持仓截止日期:　2026-03-31　　</div>", "2026-03-31"},
        {"no date line", "<table><tr><th>持仓占比</th></tr></table>", ""},
        {"a full-width colon is another text", "<div>持仓截止日期：2026-03-31</div>", ""},
        {"slashes", "持仓截止日期:2026/09/30", "2026/09/30"},
        {"points", "持仓截止日期:2026.09.30", "2026.09.30"},
        {"year, month and day characters", "持仓截止日期:2026年09月30日", "2026年09月30日"},
        {"inner blanks stay", "持仓截止日期: 2026 年 9 月 30 </td>", "2026 年 9 月 30"},
        {"blanks between every part", "<td>持仓截止日期:2025 年 12 月 31 日</td>", "2025 年 12 月 31 日"},
        {"a quarter", "<td>持仓截止日期:2025年第4季度</td>", "2025年第4季度"},
        {"a quarter in words", "<td>持仓截止日期:2025年第四季度</td>", "2025年第四季度"},
        {"a time after the date", "<td>持仓截止日期:2025-12-31 00:00:00</td>", "2025-12-31 00:00:00"},
        {"full-width digits and dashes", "<td>持仓截止日期:２０２５－１２－３１</td>",
         "２０２５－１２－３１"},
        {"full-width slashes, points and colon", "<td>持仓截止日期:２０２５／１２．３１ ２３：５９</td>",
         "２０２５／１２．３１ ２３：５９"},
        {"a range of dates", "持仓截止日期:2026-09-30-2026-12-31", "2026-09-30-2026-12-31"},
        {"words after the date make it no date", "持仓截止日期:2026-09-30（季报数据更新中）</div>", ""},
        {"letters after the date make it no date", "<td>持仓截止日期:2026-09-30 Q3</td>", ""},
        {"half a quarter word is no date", "<td>持仓截止日期:2025年第4季</td>", ""},
        {"a fifth quarter is no date", "<td>持仓截止日期:2025年第五季度</td>", ""},
        {"quarter words without digits are no date", "<td>持仓截止日期:第一季度</td>", ""},
        {"script text is no date", "<script>var s = \"持仓截止日期:\"; var a = 'x';</script>", ""},
        {"words without digits are no date", "持仓截止日期:年月日", ""},
        {"a sentence is no date", "持仓截止日期:见季报 2026-09-30", ""},
        // The line that ends the holdings section wins over decoys in scripts above the table.
        {"decoy before the heading",
         "<script>t='持仓截止日期:'; d='2025-01-01'</script>持仓占比<table></table>持仓截止日期:2026-09-30",
         "2026-09-30"},
        {"dated decoy before the heading",
         "持仓截止日期:2025-01-01 持仓占比<table></table>持仓截止日期:2026-09-30", "2026-09-30"},
        {"the first line after the heading", "持仓占比 持仓截止日期:2026-06-30<br>持仓截止日期:2026-09-30",
         "2026-06-30"},
        {"only lines before the heading: the last of them",
         "持仓截止日期:2025-01-01<br>持仓截止日期:2026-09-30<p>持仓占比</p>", "2026-09-30"},
        {"no heading: the last line", "持仓截止日期:2026-06-30<br>持仓截止日期:2026-09-30", "2026-09-30"},
        {"an empty page", "", ""},
    };
    // Each case's name is streamed into the failure message, so a failing row names itself among
    // the many checked in one test.
    for (const auto& c : cases)
        EXPECT_EQ(text::gbkToUtf8(asOfDateOfPage(text::utf8ToGbk(c.page))), c.expected) << c.name;
}

// The length limit applies to the trimmed value. A value that is too long comes back empty; it is
// not cut down.
TEST(AsOfDateOfPage, ThirtyTwoBytesAtMost)
{
    const std::string marker = "持仓截止日期:";
    // A date followed by a long run of letters is rejected as a whole, not shortened to its date.
    EXPECT_EQ(asOfDateOfPage(text::utf8ToGbk(marker + "2026-09-30 " + std::string(100, 'x'))), "");
    // 32 single-byte digits are exactly at the limit and pass; one more digit on the next line
    // gives an empty string.
    EXPECT_EQ(asOfDateOfPage(text::utf8ToGbk(marker + std::string(32, '1'))), std::string(32, '1'));
    EXPECT_EQ(asOfDateOfPage(text::utf8ToGbk(marker + std::string(33, '1'))), "");
    // Two blanks on each side plus a closing tag still give the 32 digits, since trimming happens
    // before the length is measured.
    EXPECT_EQ(asOfDateOfPage(text::utf8ToGbk(marker + "  " + std::string(32, '1') + "  </p>")),
              std::string(32, '1'))
        << "the blanks around are not counted";
    // Two-byte characters count two bytes each: 30 and 32 bytes fit, 34 do not.
    const std::string fullWidth = "２０２６年０９月３０日";  // 22 bytes in GBK
    // 22 + 4 × 2 = 30 bytes, under the limit.
    EXPECT_EQ(text::gbkToUtf8(asOfDateOfPage(text::utf8ToGbk(marker + fullWidth + "日日日日"))),
              fullWidth + "日日日日");
    // 22 + 5 × 2 = 32 bytes, exactly the limit, so it still passes.
    EXPECT_EQ(text::gbkToUtf8(asOfDateOfPage(text::utf8ToGbk(marker + fullWidth + "日日日日日"))),
              fullWidth + "日日日日日");
    // 22 + 6 × 2 = 34 bytes; like the single-byte case, the whole value is dropped rather than
    // cut.
    EXPECT_EQ(asOfDateOfPage(text::utf8ToGbk(marker + fullWidth + "日日日日日日")), "");
}

// The name comes from the title element. It is cut at a bracketed six-digit code (half- or
// full-width brackets) or at a site suffix introduced by an underscore, an em dash, a bar or a
// spaced hyphen, but only where some text comes before the cut. Line breaks and tabs inside become
// blanks, so "\r\n" yields two blanks, and the ends are trimmed. The tag matches in upper case and
// with attributes, but not as the prefix of a longer tag name. A missing or unclosed title gives
// an empty name.
TEST(FundNameOfPage, TitleWithoutCodeAndSiteSuffix)
{
    const std::vector<PageCase> cases = {
        {"code and site suffix", "<title>易方达蓝筹精选混合(005827)基金净值_估值_行情走势—天天基金网</title>",
         "易方达蓝筹精选混合"},
        {"brackets inside the name stay",
         "<title>易方达优质精选混合(QDII)(110011)基金净值_估值—示例基金网</title>",
         "易方达优质精选混合(QDII)"},
        {"share class after the brackets stays", "<title>富国天惠成长混合(LOF)A(161005)基金净值</title>",
         "富国天惠成长混合(LOF)A"},
        {"full-width brackets around the code", "<title>汇添富消费行业混合（000083）基金档案</title>",
         "汇添富消费行业混合"},
        {"underscore suffix", "<title>汇添富消费行业混合_基金档案_示例</title>", "汇添富消费行业混合"},
        {"em dash suffix", "<title>中欧新蓝筹混合A—示例基金网</title>", "中欧新蓝筹混合A"},
        {"bar suffix, blanks trimmed", "<title>嘉实新兴产业股票 | 示例基金网</title>", "嘉实新兴产业股票"},
        {"full-width bar suffix", "<title>嘉实新兴产业股票｜示例基金网</title>", "嘉实新兴产业股票"},
        {"spaced hyphen suffix", "<title>嘉实新兴产业股票 - 示例基金网</title>", "嘉实新兴产业股票"},
        {"a title over several lines is one line",
         "<title>\n  易方达蓝筹\r\n精选\t混合(005827)_示例\n</title>", "易方达蓝筹  精选 混合"},
        {"a hyphen inside a name stays", "<title>广发纳斯达克100ETF联接人民币(QDII)-A</title>",
         "广发纳斯达克100ETF联接人民币(QDII)-A"},
        {"bare name, blanks trimmed", "<title> \r\n 华夏成长混合　</title>", "华夏成长混合"},
        {"five digits are not a fund code", "<title>某某混合(12345)</title>", "某某混合(12345)"},
        {"upper-case tag with an attribute", "<TITLE lang=\"zh\">招商中证白酒指数(LOF)A</TITLE>",
         "招商中证白酒指数(LOF)A"},
        {"a longer tag name is not a title", "<titlebar>工具栏</titlebar><title>华夏成长混合</title>",
         "华夏成长混合"},
        {"nothing before the code: no cut", "<title>(005827)基金净值</title>", "(005827)基金净值"},
        {"nothing before the suffix: no cut there", "<title>_华夏成长混合_示例</title>", "_华夏成长混合"},
        {"empty title", "<title></title>", ""},
        {"no title", "<html><body><h1>华夏成长混合</h1></body></html>", ""},
        {"unclosed title", "<title>华夏成长混合", ""},
    };
    // Every case is wrapped in html and head tags, so the title sits where a real page puts it.
    for (const auto& c : cases)
        EXPECT_EQ(text::gbkToUtf8(fundNameOfPage(text::utf8ToGbk("<html><head>" + c.page + "</head>"))),
                  c.expected)
            << c.name;
}

// Guards against a search that restarts from the beginning after each near match. The page is
// large enough that such a search would not finish in any useful time.
TEST(FundNameOfPage, ManyFalseStartsAreEachLookedAtOnce)
{
    // Each "<titlex" is a false start; a search that went back to the start of the page for every one
    // would take hours on this page.
    std::string page;
    // 200000 copies of the 7-byte false start, about 1.4 MB of text with no title.
    for (int i = 0; i < 200000; ++i)
        page += "<titlex";
    // A real title after all the false starts is still found.
    EXPECT_EQ(fundNameOfPage(page + "<title>Y</title>"), "Y");
    // With no real title at all, the name is empty.
    EXPECT_EQ(fundNameOfPage(page), "");
}

// The leading one-byte "x" puts every two-byte character at an odd offset, so a plain byte cut can
// fall between a character's two bytes. The name comes out at 255 bytes, 1 + 127 × 2, ending right
// after the 127th character.
TEST(FundNameOfPage, OverlongTitleIsCutOnACharacterBoundary)
{
    std::string title = "x";
    for (int i = 0; i < 200; ++i)
        title += "名";
    const std::string name = fundNameOfPage(text::utf8ToGbk("<title>" + title + "</title>"));
    EXPECT_EQ(name.size(), 255U);
    EXPECT_EQ(name, text::utf8ToGbk(title).substr(0, 255));
}

// Every sample fund page gives the fund's own name and date, and the data set shows funds of two quarters.
TEST(FundFactsOfSampleSite, NameAndDateOfEveryFundPage)
{
    // The ASSERT stops the test with the loader's own error text when the sample data cannot be
    // read.
    const samplesite::LoadResult loaded = samplesite::loadSiteData(samplesite::sourceDataFolder());
    ASSERT_TRUE(loaded.data) << loaded.error;
    std::set<std::string> tableDates;
    for (const samplesite::Fund& fund : loaded.data->funds) {
        SCOPED_TRACE(fund.code);
        // Each page is rendered in UTF-8 and converted to GBK, as the scraper holds pages; it is
        // parsed here directly, without going through HTTP.
        const std::string page =
            text::utf8ToGbk(samplesite::renderFundPage(fund, *loaded.data, "127.0.0.1:1"));
        EXPECT_EQ(text::gbkToUtf8(fundNameOfPage(page)), fund.name);
        const std::string date = text::gbkToUtf8(asOfDateOfPage(page));
        // On DateFirst pages the extracted text only has to begin with the fund's date (rfind at
        // position 0 is a prefix test); every other kind of page must give exactly that date.
        if (fund.page == samplesite::PageKind::DateFirst) {
            EXPECT_EQ(date.rfind(fund.asOfDate, 0), 0U) << date;
        } else {
            EXPECT_EQ(date, fund.asOfDate);
        }
        // Only Normal and Large pages count towards the quarters seen, so the final check demands
        // at least two distinct dates among funds that show holdings tables.
        if (fund.page == samplesite::PageKind::Normal || fund.page == samplesite::PageKind::Large)
            tableDates.insert(fund.asOfDate);
    }
    EXPECT_GE(tableDates.size(), 2U) << "some funds with holdings must show an older quarter";
}

// One holdings table row: a link to base/sh<code>.html whose title attribute and text are both the
// stock name, then the percentage with "%" appended.
std::string holdingRow(const std::string& base, const std::string& code, const std::string& name,
                       const std::string& percent)
{
    return "<tr><td><a href=\"" + base + "/sh" + code + ".html\" title=\"" + name + "\">" + name +
           "</a></td><td>" + percent + "%</td></tr>";
}

// A minimal fund page: the given title, a table with the two heading cells and the given rows, and
// after the table a date line followed by a span, the same shape as the first date case above.
std::string fundPage(const std::string& title, const std::string& table, const std::string& date)
{
    return "<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><table><tr>"
           "<th>股票名称</th><th>持仓占比</th></tr>" +
           table + "</table><div>持仓截止日期:" + date + " <span>来源</span></div></body></html>";
}

// Serves fund pages from a real HTTP server, choosing the page by the six-digit code in the path;
// each test gets a fresh server from SetUp.
class FundFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The regex captures the six digits, so request.matches[1] is the fund code. The base URL
        // is read per request so the row links point back at this server.
        m_server.get(R"(/(\d{6})\.html)", [this](const httplib::Request& request,
                                                 httplib::Response& response) {
            const std::string base = m_server.baseUrl();
            const std::string code = request.matches[1];
            // The second stock appears in two rows (4.5 and 1.25); later tests rely on both rows
            // surviving as separate records and sources.
            if (code == "481010") {
                response.set_content(fundPage("工银瑞信中小盘成长混合(481010)基金净值_示例",
                                              holdingRow(base, "600519", "贵州茅台", "9.87") +
                                                  holdingRow(base, "600036", "招商银行", "4.5") +
                                                  holdingRow(base, "600036", "招商银行", "1.25"),
                                              "2026-09-30"),
                                     "text/html; charset=utf-8");
            } else if (code == "002264") {
                // A second fund with the older date and the same two stocks in the opposite order,
                // so the merge has to fold rows across funds.
                response.set_content(fundPage("华夏乐享健康灵活配置混合(002264)",
                                              holdingRow(base, "600036", "招商银行", "2") +
                                                  holdingRow(base, "600519", "贵州茅台", "3.5"),
                                              "2026-06-30"),
                                     "text/html; charset=utf-8");
            } else if (code == "110017") {
                // A bond fund: the date line, but no stock table.
                response.set_content(
                    "<html><head><title>易方达增强回报债券A(110017)</title></head><body>"
                    "<p>暂无股票持仓数据</p><div>持仓截止日期:2026-09-30</div></body></html>",
                    "text/html; charset=utf-8");
            } else if (code == "400002") {
                // A stock table without a single row.
                response.set_content(fundPage("某某混合(400002)", "<tr><td>暂无数据</td></tr>", "2026-09-30"),
                                     "text/html; charset=utf-8");
            } else if (code == "404404") {
                // A 404 that still carries an HTML page; the outcome test expects this to count as
                // a fetched page without a table, with "404 Not Found" read as its name.
                response.status = 404;
                response.set_content(
                    "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>",
                    "text/html");
            } else {
                // Any other code: a 404 without a body.
                response.status = 404;
            }
        });
        m_server.start();
    }
    void TearDown() override { m_server.stop(); }

    // Static, so the refused-connection test can aim a scraper at another server. The fetch lambda
    // captures the limits by value, so it stays valid after this function returns. The base is
    // given both with and without a trailing slash.
    [[nodiscard]] static FundScraper scraperFor(const std::string& base)
    {
        const FetchLimits limits{2000ms, 5000ms, 5, std::size_t{1} << 20};
        return FundScraper({base + "/", base},
                           [limits](const std::string& url) { return fetchText(url, limits); });
    }

    // Binds to the running server's URL, so it must only be called after SetUp has started the
    // server.
    [[nodiscard]] FundScraper makeScraper() const { return scraperFor(m_server.baseUrl()); }

    corvelle::testing::TestServer m_server;
};

// Expected result for one fund code; the cases are fetched in order, so the i-th case must match
// the i-th recorded fund.
struct OutcomeCase {
    const char* name;
    std::string code;
    FundOutcome outcome;
    std::string fundName;  // UTF-8
    std::string asOfDate;
};

// fetchFund returns true only when table rows were read, and parseHoldings is called only in that
// case, mirroring how holdings are meant to be collected after a successful fetch.
TEST_F(FundFactsTest, OutcomeNameAndDateOfEachFund)
{
    const std::vector<OutcomeCase> cases = {
        {"page with holdings", "481010", FundOutcome::HoldingsRead, "工银瑞信中小盘成长混合", "2026-09-30"},
        {"page without a stock table", "110017", FundOutcome::NoHoldingsTable, "易方达增强回报债券A",
         "2026-09-30"},
        {"table without a row", "400002", FundOutcome::NoHoldingsTable, "某某混合", "2026-09-30"},
        {"404 with an error page: a page came, without a table", "404404", FundOutcome::NoHoldingsTable,
         "404 Not Found", ""},
        {"404 without a body", "999999", FundOutcome::PageNotFetched, "", ""},
    };
    FundScraper scraper = makeScraper();
    for (const auto& c : cases) {
        const bool hasRows = scraper.fetchFund(c.code);
        EXPECT_EQ(hasRows, c.outcome == FundOutcome::HoldingsRead) << c.name;
        if (hasRows)
            scraper.parseHoldings();
    }
    // One FundInfo is recorded per fetch, failures included, which keeps funds()[i] aligned with
    // cases[i].
    ASSERT_EQ(scraper.funds().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const OutcomeCase& c = cases[i];
        const FundInfo& info = scraper.funds()[i];
        EXPECT_EQ(info.code, c.code) << c.name;
        EXPECT_EQ(info.outcome, c.outcome) << c.name;
        // Names are held in GBK and converted here; dates are compared directly.
        EXPECT_EQ(text::gbkToUtf8(info.name), c.fundName) << c.name;
        EXPECT_EQ(info.asOfDate, c.asOfDate) << c.name;
        // Only a fund whose rows were read keeps any holdings; every other outcome leaves the list
        // empty.
        EXPECT_EQ(info.holdings.empty(), c.outcome != FundOutcome::HoldingsRead) << c.name;
    }
}

// Starting and then stopping a server yields a local address where nothing listens, so the
// connection is refused.
TEST_F(FundFactsTest, RefusedConnectionIsAPageNotFetched)
{
    corvelle::testing::TestServer closed;
    closed.start();
    const std::string base = closed.baseUrl();
    closed.stop();

    FundScraper scraper = scraperFor(base);
    // A refused connection yields false, like a 404 without a body.
    EXPECT_FALSE(scraper.fetchFund("481010"));
    ASSERT_EQ(scraper.funds().size(), 1U);
    EXPECT_EQ(scraper.funds()[0].code, "481010");
    EXPECT_EQ(scraper.funds()[0].outcome, FundOutcome::PageNotFetched);
    // Nothing was read, so the name and date stay empty even though the fund is still recorded.
    EXPECT_EQ(scraper.funds()[0].name, "");
    EXPECT_EQ(scraper.funds()[0].asOfDate, "");
}

TEST_F(FundFactsTest, RecordsNameTheirFundAndTheFundKeepsItsRowsThroughTheMerge)
{
    FundScraper scraper = makeScraper();
    // The bond fund 110017 has no table, so parseHoldings is skipped for it and it adds no
    // records.
    for (const char* code : {"481010", "110017", "002264"})
        if (scraper.fetchFund(code))
            scraper.parseHoldings();

    // The stock names are converted to GBK because that is the form the scraper keeps them in.
    const std::string moutai = text::utf8ToGbk("贵州茅台");
    const std::string cmb = text::utf8ToGbk("招商银行");
    // Before the merge every record has one source: the fund whose table listed it.
    std::vector<std::vector<FundShare>> sources;
    // Records come in table order across funds, and each carries the fund it came from along with
    // that row's percentage.
    for (const HoldingRecord& record : scraper.holdings())
        sources.push_back(record.sources);
    EXPECT_EQ(sources, (std::vector<std::vector<FundShare>>{{{"481010", 9.87F}},
                                                            {{"481010", 4.5F}},
                                                            {{"481010", 1.25F}},
                                                            {{"002264", 2.0F}},
                                                            {{"002264", 3.5F}}}));

    RecordList table;
    // The merge folds records by stock name, in order of first appearance. repeatCount counts
    // rows: 2 for the first stock (one row per fund) and 3 for the second (two rows in 481010 and
    // one in 002264). Duplicate rows of one fund stay as separate sources.
    scraper.mergeInto(table);
    ASSERT_EQ(table.size(), 2U);
    EXPECT_EQ(table[0].name, moutai);
    EXPECT_EQ(table[0].repeatCount, 2);
    EXPECT_EQ(table[0].sources, (std::vector<FundShare>{{"481010", 9.87F}, {"002264", 3.5F}}));
    // One line per source, code then percentage, in source order; 3.5 is printed without trailing
    // zeros.
    EXPECT_EQ(results::contributingFundsText(table[0]), "481010 9.87%\n002264 3.5%");
    EXPECT_EQ(table[1].name, cmb);
    EXPECT_EQ(table[1].repeatCount, 3);
    EXPECT_EQ(table[1].sources,
              (std::vector<FundShare>{{"481010", 4.5F}, {"481010", 1.25F}, {"002264", 2.0F}}));

    // The merge folded the holdings in place; each fund's own rows are untouched.
    ASSERT_EQ(scraper.funds().size(), 3U);
    // Each fund's own holdings are left as its table listed them, duplicates included.
    EXPECT_EQ(scraper.funds()[0].holdings,
              (std::vector<FundHolding>{{moutai, 9.87F}, {cmb, 4.5F}, {cmb, 1.25F}}));
    EXPECT_TRUE(scraper.funds()[1].holdings.empty());
    EXPECT_EQ(scraper.funds()[2].holdings, (std::vector<FundHolding>{{cmb, 2.0F}, {moutai, 3.5F}}));
    // The second fund keeps its own date after the merge.
    EXPECT_EQ(scraper.funds()[2].asOfDate, "2026-06-30");
}

}  // namespace
}  // namespace corvelle::collect
