// The fund page scraper against a real HTTP server on 127.0.0.1, read through the real fetchText.
#include "collect/fund_scraper.h"

#include "collect/http_client.h"
#include "tests/support/test_server.h"
#include "text/charset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::chrono_literals;
using corvelle::testing::ReceivedRequest;

constexpr const char* kQuotePath = "/api/qt/stock/get";
constexpr const char* kQueryPrefix =
    "ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58,f127,f170&secid=";

// Fixture pages are UTF-8 templates: "{B}" stands for "http://127.0.0.1:<port>", "{H}" for
// "127.0.0.1:<port>".
std::string replaceAllPlain(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One holdings row: the link and the title go into the anchor, and the title is written twice, as
// the attribute and as the visible text. "%" is appended to the percentage in the next cell, so
// "9.87" is served as "9.87%".
std::string row(const std::string& link, const std::string& title, const std::string& percent)
{
    return "<tr><td><a href=\"" + link + "\" title=\"" + title + "\">" + title + "</a></td><td>" + percent +
           "%</td></tr>";
}

// The table part between the percentage heading and the as-of date line, as the scraper keeps it.
std::string section(const std::string& rows)
{
    // FetchFundKeepsTheHoldingsSection compares pageText() byte for byte, after GBK conversion,
    // with this text: it starts at the end of the percentage heading and stops at the "<div>"
    // before the date line.
    return "</th></tr>" + rows + "</table><div>";
}

// A fund page: a decoy row before the holdings heading and one after the date line must never be read.
std::string page(const std::string& rows)
{
    // Both decoys have a title, a stock link (sh688001, sh688002) and a percentage, so they would
    // be read if the scraper looked outside the section. No expected name or secid in the tests
    // includes them.
    return "<html><head><meta charset=\"utf-8\"><title>基金</title></head><body>"
           "<p><a href=\"{B}/sh688001.html\" title=\"诱饵前\">前</a><td>1.00%</td></p>"
           "<table><tr><th>股票名称</th><th>持仓占比" +
           section(rows) +
           "持仓截止日期:2024-03-31</div>"
           "<p><a href=\"{B}/sh688002.html\" title=\"诱饵后\">后</a><td>2.00%</td></p></body></html>";
}

// Row n (1-based) of the generated funds: a Shanghai stock 6000nn priced nn.5.
std::string numbered(int n)
{
    // Pads to two digits: 3 gives "03" and 12 gives "12", so row 3 links to sh600003.html and row
    // 12 to sh600012.html.
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Row n gets the percentage n.25 (row 3: "3.25%") and the title 股票nn; fixtureQuotes prices the
// same stock at n.5.
std::string numberedRows(int count)
{
    std::string rows;
    for (int n = 1; n <= count; ++n)
        rows += row("{B}/sh6000" + numbered(n) + ".html", "股票" + numbered(n), std::to_string(n) + ".25");
    return rows;
}

// Five rows and four usable ones. The untitled row is dropped and never priced. The "-" percentage
// reads as 0. 五粮液's cell lacks "%", and the test expects 3.21, the next row's value. The hk link
// has no quote market letters and maps to 116.
const std::string& edgeRows()
{
    static const std::string rows =
        row("{B}/sh600519.html", "贵州茅台", "9.87") +
        "<tr><td><a href=\"{B}/sh600000.html\">无名</a></td><td>5.00%</td></tr>" +  // no title
        row("{B}/sz000001.html", "平安银行", "-") +
        "<tr><td><a href=\"{B}/sz000858.html\" title=\"五粮液\">五粮液</a></td><td>4.00</td></tr>" +  // no
                                                                                                      // "%"
        row("{B}/hk/00700.html", "腾讯控股", "3.21");
    return rows;
}

// One row per link form the price lookup handles, with percentages 1 to 9 in row order. These are
// absolute sh, sz, hk and us pages, a root-relative us page, and protocol-relative unify links
// whose last segment is market.code.
const std::string& linkFormRows()
{
    static const std::string rows =
        row("{B}/sh600519.html", "贵州茅台", "1") + row("{B}/sz000001.html", "平安银行", "2") +
        row("{B}/hk/00700.html", "腾讯控股", "3") + row("{B}/us/AAPL.html", "苹果", "4") +
        row("/us/MSFT.html", "微软", "5") + row("//{H}/unify/r/1.600036", "招商银行", "6") +
        row("//{H}/unify/r/0.300750", "宁德时代", "7") + row("//{H}/unify/r/116.02331", "李宁", "8") +
        row("//{H}/unify/r/105.AMZN", "亚马逊", "9");
    return rows;
}

const std::map<std::string, std::string>& fixturePages()
{
    // The map is built once, on first use, and is read by every test and by the server's handler
    // thread.
    static const std::map<std::string, std::string> pages = [] {
        std::map<std::string, std::string> p;
        p["/100010.html"] = page(numberedRows(10));
        p["/100012.html"] = page(numberedRows(12));
        p["/100003.html"] = page(numberedRows(3));
        // The edge rows, with the odd cells described at edgeRows.
        p["/200001.html"] = page(edgeRows());
        // Rows 2 and 3 are byte for byte the same.
        p["/200002.html"] =
            page(row("{B}/sh600519.html", "贵州茅台", "1.5") + row("{B}/sh600001.html", "股票01", "2.5") +
                 row("{B}/sh600001.html", "股票01", "2.5") + row("{B}/sz000001.html", "平安银行", "3.5"));
        // The first rows have no title: they use up passes, so row 11 is never reached.
        p["/200003.html"] =
            page("<tr><td><a href=\"{B}/sh600099.html\">x</a></td><td>1%</td></tr>" + numberedRows(10));
        // The link forms, with the US pages below providing the market for the two US rows.
        p["/300001.html"] = page(linkFormRows());
        // The date line comes before the heading, so no section can be found:
        // FetchFundKeepsTheHoldingsSection expects false and an empty pageText.
        p["/400001.html"] = "<p>持仓截止日期:2024-03-31</p><table><tr><th>持仓占比</th></tr>" +
                            row("{B}/sh600519.html", "贵州茅台", "9.87") + "</table>";
        // The heading and date line are both present, but no row links a stock: fetchFund returns
        // false yet still keeps the section text.
        p["/400002.html"] = page("<tr><td>暂无数据</td></tr>");
        // A row opening "<a href=\"" runs straight into the "%</td>" end marker with no link or
        // title between them; fetchFund returns false and keeps the section.
        p["/400003.html"] = page("<tr><td><a href=\"%</td>");
        // Cells the page writes as it likes: control bytes in names and codes, an overlong code, an
        // overlong link, and percentages no fund can hold.
        p["/500001.html"] =
            page(row("{B}/sh60\t0519.html", "甲\t乙", "1") + row("{B}/sz00\r\n0001.html", "丙\r\n丁", "2") +
                 row(std::string("{B}/sh60") + '\x7f' + "0.html", "戊\x7f己", "3") +
                 row("{B}/sh" + std::string(100, '9') + ".html", "庚\x01", "4") +
                 row("{B}/sh600519.html?q=" + std::string(3000, 'a'), "辛", "5") +
                 row("{B}/sh600001.html", "壬", "100") + row("{B}/sh600002.html", "癸", "100.01") +
                 row("{B}/sh600003.html", "子", "3e38"));
        // Each US stock page gives the market only through a script variable. AAPL also states its
        // code, MSFT gives only the market, and EVIL's market value carries query characters that
        // must reach the secid percent-encoded.
        p["/us/AAPL.html"] = "<html><script>var code = \"AAPL\";var market = \"105\";</script></html>";
        p["/us/MSFT.html"] = "<html><script>var market = \"105\";</script></html>";
        p["/us/EVIL.html"] = "<html><script>var market = \"105&x=1\";</script></html>";
        return p;
    }();
    return pages;
}

// A quote reply; an empty industry or change leaves its member out.
std::string quoteReply(const std::string& price, const std::string& code, const std::string& industry = {},
                       const std::string& change = {})
{
    // A member left out, rather than written empty, is what tests the parser's handling of absent
    // members.
    const std::string industryMember = industry.empty() ? std::string() : ",\"f127\":\"" + industry + "\"";
    const std::string changeMember = change.empty() ? std::string() : ",\"f170\":" + change;
    // f43 is written without quotes so it reads as a number unless the caller passes "\"-\"". f57
    // carries the code and f58 a fixed name.
    return "{\"rc\":0,\"data\":{\"f43\":" + price + ",\"f57\":\"" + code + "\",\"f58\":\"名称\"" +
           industryMember + changeMember + "}}";
}

const std::map<std::string, std::string>& fixtureQuotes()
{
    // Keyed by the secid the scraper sends: the market number, a dot, then the code (for example
    // "1.600519"). The handler answers an unknown secid with an empty body.
    static const std::map<std::string, std::string> quotes = [] {
        std::map<std::string, std::string> q;
        // Covers 1.600001 to 1.600012, priced n.5 so each matches its numberedRows row: 1.600003
        // gives 3.5.
        for (int n = 1; n <= 12; ++n)
            q["1.6000" + numbered(n)] = quoteReply(std::to_string(n) + ".5", "6000" + numbered(n));
        // The only sh stock with an industry and a change, so these are checked through the page
        // and merge paths.
        q["1.600519"] = quoteReply("1688.5", "600519", "白酒Ⅱ", "-1.23");
        // This reply has no rc member, and f44/f45 sit between f43 and f57; the price must still
        // read as 10.5.
        q["0.000001"] = "{\"data\":{\"f43\":10.5,\"f44\":11.02,\"f45\":10.1,\"f57\":\"000001\"}}";
        // "0.000858" has no entry: its reply is empty.
        q["116.00700"] = quoteReply("\"-\"", "00700");
        // The US quotes name an industry: only the one reached through a unify link keeps it.
        q["105.AAPL"] = quoteReply("189.25", "AAPL", "消费电子", "0.75");
        q["105.MSFT"] = quoteReply("402.5", "MSFT", "软件开发");
        q["1.600036"] = quoteReply("35.5", "600036");
        q["0.300750"] = quoteReply("200.25", "300750", "电池", "2.5");
        // Both the industry and the change are "-". The test expects an empty industry and no
        // change.
        q["116.02331"] = quoteReply("45.5", "02331", "-", "\"-\"");
        q["105.AMZN"] = quoteReply("178.75", "AMZN", "互联网电商");
        // An empty market number: the reply for links with no market letters, such as
        // /x/12345.html.
        q[".12345"] = quoteReply("7.5", "12345");
        return q;
    }();
    return quotes;
}

// Each test gets its own TestServer with two GET routes. The quote path answers from fixtureQuotes
// by its secid parameter. Every other path answers from fixturePages with the server's address
// filled in, or a 404 page. m_handled counts handler calls so requests() can wait for the server's
// recording to catch up.
class FundScraperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catch-all route below also matches this path; the quote answer depends on this
        // handler taking it.
        m_server.get(kQuotePath, [this](const httplib::Request& request, httplib::Response& response) {
            // The count goes up before the answer is sent. The server records a request only after
            // the response, so requests() waits until the recorded count reaches this number.
            ++m_handled;
            const auto it = fixtureQuotes().find(request.get_param_value("secid"));
            response.set_content(it == fixtureQuotes().end() ? std::string() : it->second,
                                 "application/json; charset=utf-8");
        });
        m_server.get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            ++m_handled;
            const auto it = fixturePages().find(request.path);
            if (it == fixturePages().end()) {
                response.status = 404;
                response.set_content("<html>Not Found</html>", "text/html");
                return;
            }
            // Filled in at answer time, since the port is only known once the server has started.
            response.set_content(expand(it->second), "text/html; charset=utf-8");
        });
        m_server.start();
    }

    // The page template with this server's address filled in.
    [[nodiscard]] std::string expand(const std::string& text) const
    {
        // The port is read from the running server, so this is only valid after SetUp has called
        // start().
        const std::string host = "127.0.0.1:" + std::to_string(m_server.port());
        return replaceAllPlain(replaceAllPlain(text, "{B}", "http://" + host), "{H}", host);
    }

    // A fixture text as the scraper holds it: addresses filled in, converted to GBK.
    [[nodiscard]] std::string gbk(const std::string& utf8Template) const
    {
        // The scraper keeps GBK bytes, so expected names and sections are converted the same way
        // and compared byte for byte.
        return text::utf8ToGbk(expand(utf8Template));
    }

    [[nodiscard]] FundScraper makeScraper() const
    {
        const FetchLimits limits{2000ms, 5000ms, 5, std::size_t{1} << 20};
        // The first address, with a trailing slash, is where fund pages are read:
        // fetchFund("100003") requests /100003.html. The second is the quote address, which
        // QuotePrefixIsBuiltFromTheQuoteAddress checks against quoteUrlPrefix(). Every fetch goes
        // through the real fetchText over HTTP.
        return FundScraper({m_server.baseUrl() + "/", m_server.baseUrl()},
                           [limits](const std::string& url) { return fetchText(url, limits); });
    }

    // The requests received so far. The server records a request only after its response went out, so
    // wait until every request a handler answered is recorded as well.
    [[nodiscard]] std::vector<ReceivedRequest> requests() const
    {
        // After five seconds the recorded list is returned as it stands, so a lost request fails
        // the size checks instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            auto received = m_server.requests();
            if (received.size() >= m_handled.load() || std::chrono::steady_clock::now() > deadline)
                return received;
            std::this_thread::sleep_for(1ms);
        }
    }

    void clearRequests()
    {
        (void)requests();
        m_server.clearRequests();
        // Reset together with the server's list, so the next wait compares counts from the same
        // starting point.
        m_handled = 0;
    }

    [[nodiscard]] int requestCount(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // The secid of every quote request, in the order received.
    [[nodiscard]] std::vector<std::string> requestedSecids() const
    {
        std::vector<std::string> secids;
        for (const auto& request : requests()) {
            if (request.path != kQuotePath)
                continue;
            // rfind with position 0 is a starts-with test: every quote request must begin with the
            // fixed query.
            EXPECT_EQ(request.query.rfind(kQueryPrefix, 0), 0U) << request.query;
            // Whatever follows the fixed prefix is taken as the secid value. Any extra query
            // member would show up here and break the expected list.
            secids.push_back(request.query.substr(std::string(kQueryPrefix).size()));
        }
        return secids;
    }

    [[nodiscard]] std::vector<std::string> names(const RecordList& records) const
    {
        std::vector<std::string> result;
        for (const auto& r : records)
            result.push_back(r.name);
        return result;
    }

    [[nodiscard]] std::vector<std::string> numberedNames(int first, int last) const
    {
        std::vector<std::string> result;
        // Expected names in GBK; numberedNames(1, 3) gives 股票01, 股票02 and 股票03.
        for (int n = first; n <= last; ++n)
            result.push_back(gbk("股票" + numbered(n)));
        return result;
    }

    corvelle::testing::TestServer m_server;
    std::atomic<std::size_t> m_handled{0};
};

TEST_F(FundScraperTest, QuotePrefixIsBuiltFromTheQuoteAddress)
{
    // Building the scraper sends no request and leaves both the page section and the holdings
    // empty.
    const FundScraper scraper = makeScraper();
    EXPECT_EQ(scraper.quoteUrlPrefix(), m_server.baseUrl() + kQuotePath + "?" + kQueryPrefix);
    EXPECT_TRUE(scraper.pageText().empty());
    EXPECT_TRUE(scraper.holdings().empty());
}

struct FetchCase {
    const char* name;
    std::string code;
    bool expected;
    std::string expectedSection;  // UTF-8 template
};

TEST_F(FundScraperTest, FetchFundKeepsTheHoldingsSection)
{
    const std::vector<FetchCase> cases = {
        {"three rows", "100003", true, section(numberedRows(3))},
        {"date line before the heading", "400001", false, ""},
        {"section without a row", "400002", false, section("<tr><td>暂无数据</td></tr>")},
        {"row marker followed at once by the end marker", "400003", false,
         section("<tr><td><a href=\"%</td>")},
        {"unknown fund (404 page)", "999999", false, ""},
    };
    // A fresh scraper per case, and the list is cleared afterwards, so received holds only this
    // case's traffic.
    for (const auto& c : cases) {
        FundScraper scraper = makeScraper();
        clearRequests();
        EXPECT_EQ(scraper.fetchFund(c.code), c.expected) << c.name;
        EXPECT_EQ(scraper.pageText(), gbk(c.expectedSection)) << c.name;
        const auto received = requests();
        // Exactly one request, the fund page: fetchFund never asks for a quote, and the URL
        // carries no query.
        ASSERT_EQ(received.size(), 1U) << c.name;
        EXPECT_EQ(received[0].path, "/" + c.code + ".html") << c.name;
        EXPECT_EQ(received[0].query, "") << c.name;
    }
}

TEST_F(FundScraperTest, FetchFundReplacesTheSectionOfTheLastFund)
{
    FundScraper scraper = makeScraper();
    ASSERT_TRUE(scraper.fetchFund("100003"));
    // A failed fetch clears the previous fund's section, so the parse that follows adds nothing.
    EXPECT_FALSE(scraper.fetchFund("999999"));
    EXPECT_TRUE(scraper.pageText().empty());
    scraper.parseHoldings();
    EXPECT_TRUE(scraper.holdings().empty());
}

struct WalkCase {
    const char* name;
    std::string code;
    std::vector<std::string> expectedNames;  // GBK
};

// Reading stops after ten passes over rows. In 200003 the leading untitled row uses one pass
// without storing a record, so rows 1 to 9 are read and row 10 is not.
TEST_F(FundScraperTest, ParseHoldingsReadsAtMostTenRowsInPageOrder)
{
    const std::vector<WalkCase> cases = {
        {"ten rows", "100010", numberedNames(1, 10)},
        {"twelve rows: the first ten", "100012", numberedNames(1, 10)},
        {"three rows", "100003", numberedNames(1, 3)},
        {"a row without title uses up a pass", "200003", numberedNames(1, 9)},
    };
    for (const auto& c : cases) {
        FundScraper scraper = makeScraper();
        ASSERT_TRUE(scraper.fetchFund(c.code)) << c.name;
        // Cleared after fetchFund so only the quote requests made by parseHoldings are checked.
        clearRequests();
        scraper.parseHoldings();
        EXPECT_EQ(names(scraper.holdings()), c.expectedNames) << c.name;

        // One quote request per stored row, in row order; every record fully filled.
        std::vector<std::string> expectedSecids;
        for (std::size_t i = 0; i < scraper.holdings().size(); ++i) {
            const HoldingRecord& r = scraper.holdings()[i];
            const std::string n = numbered(static_cast<int>(i) + 1);
            expectedSecids.push_back("1.6000" + n);
            EXPECT_EQ(r.code, "6000" + n) << c.name;
            EXPECT_EQ(r.link, m_server.baseUrl() + "/sh6000" + n + ".html") << c.name;
            // Row i+1's percentage is (i+1).25 (i = 0 gives 1.25); it goes through stof so float
            // rounding matches exactly.
            EXPECT_EQ(r.ratio, std::stof(std::to_string(i + 1) + ".25")) << c.name;
            EXPECT_EQ(r.price, std::stof(std::to_string(i + 1) + ".5")) << c.name;
            EXPECT_EQ(r.repeatCount, 1) << c.name;
        }
        EXPECT_EQ(requestedSecids(), expectedSecids) << c.name;
    }
}

TEST_F(FundScraperTest, ParseHoldingsHandlesOddRows)
{
    FundScraper scraper = makeScraper();
    ASSERT_TRUE(scraper.fetchFund("200001"));
    scraper.parseHoldings();
    const RecordList& h = scraper.holdings();
    // The untitled 600000 row yields no record, and the secid list below shows it is never priced
    // either.
    ASSERT_EQ(names(h),
              (std::vector<std::string>{gbk("贵州茅台"), gbk("平安银行"), gbk("五粮液"), gbk("腾讯控股")}));

    EXPECT_EQ(h[0].ratio, 9.87F);
    EXPECT_EQ(h[0].price, 1688.5F);
    EXPECT_EQ(h[1].ratio, 0.0F) << "a \"-\" percentage reads as 0";
    EXPECT_EQ(h[1].price, 10.5F) << "other members between f43 and f57";
    EXPECT_EQ(h[2].ratio, 3.21F) << "a cell without \"%\" takes the next row's percentage";
    EXPECT_EQ(h[2].link, m_server.baseUrl() + "/sz000858.html") << "but keeps its own link";
    EXPECT_EQ(h[2].price, 0.0F) << "an empty quote reply";
    EXPECT_EQ(h[3].ratio, 3.21F);
    // The hk code keeps its leading zeros: "00700", not "700".
    EXPECT_EQ(h[3].code, "00700");
    EXPECT_EQ(h[3].price, 0.0F) << "a quote of \"-\"";
    // 0.000858 is still asked for although its reply is empty. The untitled row's 1.600000 never
    // appears.
    EXPECT_EQ(requestedSecids(), (std::vector<std::string>{"1.600519", "0.000001", "0.000858", "116.00700"}));
}

// Identical rows within one fund are not merged. Each gives its own record and its own quote
// request, as the repeated 1.600001 shows.
TEST_F(FundScraperTest, RepeatedIdenticalRowsAreReadOnceEach)
{
    FundScraper scraper = makeScraper();
    ASSERT_TRUE(scraper.fetchFund("200002"));
    scraper.parseHoldings();
    EXPECT_EQ(names(scraper.holdings()),
              (std::vector<std::string>{gbk("贵州茅台"), gbk("股票01"), gbk("股票01"), gbk("平安银行")}));
    EXPECT_EQ(requestedSecids(), (std::vector<std::string>{"1.600519", "1.600001", "1.600001", "0.000001"}));
}

struct LinkRecordCase {
    std::string name;  // UTF-8
    std::string link;  // template
    std::string code;
    float price;
    std::string industry;  // UTF-8
    // No value means the quote gave no change usable as a number: absent, "-", or rejected.
    std::optional<double> change;
};

TEST_F(FundScraperTest, ParseHoldingsPricesEveryLinkForm)
{
    FundScraper scraper = makeScraper();
    ASSERT_TRUE(scraper.fetchFund("300001"));
    scraper.parseHoldings();
    // Only the sh row and the unify rows whose quotes name an industry keep one. The sz, hk and
    // page-priced US rows have none, even where the quote names one, as with 105.MSFT.
    const std::vector<LinkRecordCase> expected = {
        {"贵州茅台", "{B}/sh600519.html", "600519", 1688.5F, "白酒Ⅱ", -1.23},
        {"平安银行", "{B}/sz000001.html", "000001", 10.5F, "", std::nullopt},
        {"腾讯控股", "{B}/hk/00700.html", "00700", 0.0F, "", std::nullopt},
        // Priced through its page: no industry, but the change is the quote's as for any stock.
        {"苹果", "{B}/us/AAPL.html", "AAPL", 189.25F, "", 0.75},
        {"微软", "/us/MSFT.html", "MSFT", 402.5F, "", std::nullopt},
        {"招商银行", "//{H}/unify/r/1.600036", "600036", 35.5F, "", std::nullopt},
        {"宁德时代", "//{H}/unify/r/0.300750", "300750", 200.25F, "电池", 2.5},
        {"李宁", "//{H}/unify/r/116.02331", "02331", 45.5F, "", std::nullopt},  // the quote says "-" twice
        {"亚马逊", "//{H}/unify/r/105.AMZN", "AMZN", 178.75F, "互联网电商", std::nullopt},
    };
    const RecordList& h = scraper.holdings();
    ASSERT_EQ(h.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(h[i].name, gbk(expected[i].name)) << i;
        // The link is stored as the page gave it, filled in only with the server address:
        // root-relative and protocol-relative forms are not made absolute.
        EXPECT_EQ(h[i].link, expand(expected[i].link)) << "the link stays as the page gave it";
        EXPECT_EQ(h[i].code, expected[i].code) << expected[i].link;
        EXPECT_EQ(h[i].price, expected[i].price) << expected[i].link;
        EXPECT_EQ(h[i].industry, gbk(expected[i].industry)) << expected[i].link;
        EXPECT_EQ(h[i].change, expected[i].change) << expected[i].link;
        // The percentages in linkFormRows are "1" to "9" in row order.
        EXPECT_EQ(h[i].ratio, static_cast<float>(i + 1));
    }
    // One quote per row, in row order. hk maps to 116, the US pages give 105, and the unify links
    // pass their own market.code through unchanged.
    EXPECT_EQ(requestedSecids(),
              (std::vector<std::string>{"1.600519", "0.000001", "116.00700", "105.AAPL", "105.MSFT",
                                        "1.600036", "0.300750", "116.02331", "105.AMZN"}));
    // Both US pages were read for their market number, the root-relative one on the fund site.
    EXPECT_EQ(requestCount("/us/AAPL.html"), 1);
    EXPECT_EQ(requestCount("/us/MSFT.html"), 1);
    // The unify links carry their market number: their own pages are never fetched.
    EXPECT_EQ(requestCount("/unify/r/1.600036"), 0);
}

struct CleanCellCase {
    std::string name;  // UTF-8
    std::string code;
    std::size_t linkBytes;  // 0: the link as the page gave it
    float ratio;
};

TEST_F(FundScraperTest, ParseHoldingsKeepsCellsOnOneLineCappedAndPossible)
{
    FundScraper scraper = makeScraper();
    ASSERT_TRUE(scraper.fetchFund("500001"));
    scraper.parseHoldings();
    // Control bytes, including tab, CR, LF and 0x7f, each become one blank, so "\r\n" gives two
    // blanks. A code of 100 nines is kept at 64, and the 3000-byte query link is cut to 2048
    // bytes.
    const std::vector<CleanCellCase> expected = {
        {"甲 乙", "60 0519", 0, 1.0F},
        {"丙  丁", "00  0001", 0, 2.0F},
        {"戊 己", "60 0", 0, 3.0F},
        {"庚 ", std::string(64, '9'), 0, 4.0F},
        {"辛", "600519", 2048, 5.0F},
        {"壬", "600001", 0, 100.0F},
        // Above 100 % is impossible and reads as 0, as "inf" does; so no sum of rows can overflow.
        {"癸", "600002", 0, 0.0F},
        {"子", "600003", 0, 0.0F},
    };
    const RecordList& h = scraper.holdings();
    ASSERT_EQ(h.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(h[i].name, gbk(expected[i].name)) << i;
        EXPECT_EQ(h[i].code, expected[i].code) << i;
        EXPECT_EQ(h[i].ratio, expected[i].ratio) << i;
        if (expected[i].linkBytes != 0) {
            EXPECT_EQ(h[i].link.size(), expected[i].linkBytes) << i;
            // The kept link is a prefix of the full link, so the cut drops only the tail.
            EXPECT_TRUE(expand("{B}/sh600519.html?q=" + std::string(3000, 'a')).starts_with(h[i].link)) << i;
        }
    }
}

struct PriceCase {
    const char* name;
    std::string link;  // template
    std::string expectedSecid;
    float expectedPrice;
    std::string fetchedPage;  // a page the price needs first, or empty
};

TEST_F(FundScraperTest, FetchPriceChoosesTheMarketNumber)
{
    // sz wins over hk and over sh when both appear. A link with no slash gives secid "." with an
    // empty market and code. A file: link is never fetched, though its code is still used. Query
    // characters are percent-encoded in the code and in the US market, while a unify segment
    // carrying them falls back to the plain rule and yields ".1".
    const std::vector<PriceCase> cases = {
        {"sh link", "{B}/sh600519.html", "1.600519", 1688.5F, ""},
        {"sz link", "{B}/sz000001.html", "0.000001", 10.5F, ""},
        {"sz wins over hk", "{B}/hk/sz000001.html", "0.000001", 10.5F, ""},
        {"sz wins over sh", "{B}/shsz000001.html", "0.000001", 10.5F, ""},
        {"hk link", "{B}/hk/00700.html", "116.00700", 0.0F, ""},
        {"us link reads the market from its page", "{B}/us/AAPL.html", "105.AAPL", 189.25F, "/us/AAPL.html"},
        {"root-relative us link", "/us/MSFT.html", "105.MSFT", 402.5F, "/us/MSFT.html"},
        {"protocol-relative us link", "//{H}/us/MSFT.html", "105.MSFT", 402.5F, "/us/MSFT.html"},
        {"us page without a market", "{B}/us/NOPE.html", ".NOPE", 0.0F, "/us/NOPE.html"},
        {"no market letters", "{B}/x/12345.html", ".12345", 7.5F, ""},
        {"unify Shanghai", "//{H}/unify/r/1.600036", "1.600036", 35.5F, ""},
        {"unify Shenzhen", "//{H}/unify/r/0.300750", "0.300750", 200.25F, ""},
        {"unify Hong Kong", "//{H}/unify/r/116.02331", "116.02331", 45.5F, ""},
        {"unify US", "//{H}/unify/r/105.AMZN", "105.AMZN", 178.75F, ""},
        {"unify with an sh host part", "http://sh.{H}/unify/r/0.300750", "0.300750", 200.25F, ""},
        {"no slash at all", "nolink", ".", 0.0F, ""},
        {"file address is never fetched", "file:///us/x.html", ".x", 0.0F, ""},
        // Whatever a link or a stock page says stays inside the secid value.
        {"page named by digits", "{B}/x/123.html", ".123", 0.0F, ""},
        {"query keys in the code", "{B}/x/sh600519&fields=f1.html", "1.600519%26fields%3Df1", 0.0F, ""},
        {"query keys after a unify code", "//{H}/unify/r/1.600519&fields=f1", ".1", 0.0F, ""},
        {"query keys in the US market variable", "{B}/us/EVIL.html", "105%26x%3D1.EVIL", 0.0F,
         "/us/EVIL.html"},
    };
    for (const auto& c : cases) {
        FundScraper scraper = makeScraper();
        clearRequests();
        // Each case calls fetchPrice directly on the filled-in link, without any fund page having
        // been fetched.
        EXPECT_EQ(scraper.fetchPrice(expand(c.link)), c.expectedPrice) << c.name;
        EXPECT_EQ(requestedSecids(), std::vector<std::string>{c.expectedSecid}) << c.name;
        const auto received = requests();
        // Only US page links fetch their stock page first, so each case sends the quote request
        // alone or after exactly one page request.
        const std::size_t pageRequests = c.fetchedPage.empty() ? 0U : 1U;
        ASSERT_EQ(received.size(), pageRequests + 1) << c.name;
        if (pageRequests == 1) {
            EXPECT_EQ(received[0].path, c.fetchedPage) << c.name;
        }
        EXPECT_EQ(received.back().path, kQuotePath) << c.name;
        // The quote request goes out as HTTP/1.0, as the server recorded it.
        EXPECT_EQ(received.back().version, "HTTP/1.0") << c.name;
    }
}

struct QuoteReplyCase {
    const char* name;
    std::string reply;     // UTF-8, as the service sends it; the test reads its GBK form
    std::string industry;  // UTF-8
    float price;
};

TEST(QuoteReply, TheIndustryBesideThePriceReadAsBefore)
{
    // 150 characters of two bytes each make 300 bytes in GBK. Cut to 64 bytes, that keeps 32
    // characters. With a leading "A", 1 + 31×2 = 63 bytes, and the 32nd character would end at
    // byte 65, so only 31 are kept.
    std::string long150;  // 150 two-byte characters: 300 bytes in GBK
    std::string long32;
    std::string long31;
    for (int i = 0; i < 150; ++i) {
        long150 += "电";
        if (i < 32)
            long32 += "电";
        if (i < 31)
            long31 += "电";
    }
    const std::string rest = ",\"f57\":\"600519\",\"f58\":\"贵州茅台\"";
    // Builds a reply with the given member appended after f58, and with the price fixed at 12.34,
    // so every case also checks that the price still reads.
    const auto after = [&rest](const std::string& member) {
        return "{\"data\":{\"f43\":12.34" + rest + member + "}}";
    };
    const std::vector<QuoteReplyCase> cases = {
        {"present, after f58", after(",\"f127\":\"白酒Ⅱ\""), "白酒Ⅱ", 12.34F},
        {"before f43", "{\"data\":{\"f127\":\"光学光电子\",\"f43\":12.34" + rest + "}}", "光学光电子",
         12.34F},
        {"between f43 and f57", "{\"data\":{\"f43\":12.34,\"f127\":\"航空装备Ⅱ\"" + rest + "}}", "航空装备Ⅱ",
         12.34F},
        // JSON allows blanks around the colon; the price beside it is read as before.
        {"a blank after the colon", after(",\"f127\": \"中药\""), "中药", 12.34F},
        {"blanks on both sides of the colon", after(",\"f127\" : \"中药\""), "中药", 12.34F},
        {"tabs and line breaks around the colon", after(",\"f127\"\t:\r\n \"中药\""), "中药", 12.34F},
        {"before f43, with blanks", "{\"data\":{\"f127\" : \"中药\",\"f43\":12.34" + rest + "}}", "中药",
         12.34F},
        {"blanks and then null", after(",\"f127\" : null"), "", 12.34F},
        {"blanks and then a number", after(",\"f127\": 5,\"f1\":\"x\""), "", 12.34F},
        {"no colon between name and text", after(",\"f127\" \"中药\""), "", 12.34F},
        {"a blank inside the name", after(",\"f127 \": \"中药\""), "", 12.34F},
        {"null first, a string member later", after(",\"f127\" : null,\"x\":{\"f127\": \"中药\"}"), "中药",
         12.34F},
        {"\"-\"", after(",\"f127\":\"-\""), "", 12.34F},
        {"\"-\" between blanks", after(",\"f127\":\" - \""), "", 12.34F},
        {"absent", after(""), "", 12.34F},
        {"empty", after(",\"f127\":\"\""), "", 12.34F},
        {"blanks alone", after(",\"f127\":\"   \""), "", 12.34F},
        {"null", after(",\"f127\":null"), "", 12.34F},
        {"a number", after(",\"f127\":5"), "", 12.34F},
        {"not closed", after(",\"f127\":\"白酒"), "", 12.34F},
        {"a longer member name", after(",\"f1270\":\"白酒\""), "", 12.34F},
        {"escaped quote", after(",\"f127\":\"A\\\"B股\""), "A\"B股", 12.34F},
        {"escaped backslash before the closing quote", after(",\"f127\":\"电子\\\\\""), "电子\\", 12.34F},
        {"escaped slash", after(",\"f127\":\"化工\\/化学\""), "化工/化学", 12.34F},
        // 乗 is 0x81 0x5C in GBK: its second byte is no backslash escaping the closing quote.
        {"a second byte 0x5C", after(",\"f127\":\"乗\",\"f1\":\"x\""), "乗", 12.34F},
        {"\\u escapes", after(",\"f127\":\"\\u767d\\u9152\\u2161\""), "白酒Ⅱ", 12.34F},
        {"a character GBK lacks, as a surrogate pair", after(",\"f127\":\"\\ud83d\\ude00X\""), "?X", 12.34F},
        {"a lone surrogate", after(",\"f127\":\"\\ud83dX\""), "?X", 12.34F},
        {"300 bytes: cut to 64", after(",\"f127\":\"" + long150 + "\""), long32, 12.34F},
        {"300 bytes: the cut never splits a character", after(",\"f127\":\"A" + long150 + "\""), "A" + long31,
         12.34F},
        {"control bytes become blanks", after(",\"f127\":\"电\x01子\t设备\x7F\""), "电 子 设备", 12.34F},
        {"escaped control bytes too", after(",\"f127\":\"\\t半\\r\\n导体\\n\""), "半  导体", 12.34F},
        {"a price of \"-\"", "{\"data\":{\"f43\":\"-\"" + rest + ",\"f127\":\"白酒Ⅱ\"}}", "白酒Ⅱ", 0.0F},
        {"the member in an escaped quote inside another text", after(",\"f14\":\"x\\\"f127\\\":\\\"y\""), "",
         12.34F},
        {"no data", "{\"rc\":0,\"data\":null}", "", 0.0F},
        {"an empty reply", "", "", 0.0F},
    };
    for (const auto& c : cases) {
        // The parsers work on GBK bytes, as the scraper receives them. The industry is converted
        // back to UTF-8 to compare with the case.
        const std::string reply = text::utf8ToGbk(c.reply);
        EXPECT_EQ(text::gbkToUtf8(industryOfQuoteReply(reply)), c.industry) << c.name;
        EXPECT_EQ(priceOfQuoteReply(reply), c.price) << c.name;
    }
}

struct ChangeReplyCase {
    const char* name;
    std::string reply;
    std::optional<double> change;
    float price;
};

TEST(QuoteReply, TheChangeTodayReadFromItsOwnMemberAndThePriceAsBefore)
{
    const std::string rest = ",\"f57\":\"600519\",\"f58\":\"贵州茅台\",\"f127\":\"白酒Ⅱ\"";
    const auto after = [&rest](const std::string& member) {
        return "{\"data\":{\"f43\":12.34" + rest + member + "}}";
    };
    // The change is read as a JSON number only: text, null, a leading zero or plus, a bare point,
    // trailing letters and "inf" are all rejected. -100 is kept, while -100.01, 150 and 1e999 are
    // rejected. The price is read on its own, as 0 whenever it is "-".
    const std::vector<ChangeReplyCase> cases = {
        {"present, after f127", after(",\"f170\":1.23"), 1.23, 12.34F},
        {"negative", after(",\"f170\":-4.56"), -4.56, 12.34F},
        {"zero", after(",\"f170\":0"), 0.0, 12.34F},
        {"zero with decimals", after(",\"f170\":0.00"), 0.0, 12.34F},
        {"a suspended stock's \"-\"", after(",\"f170\":\"-\""), std::nullopt, 12.34F},
        {"absent", after(""), std::nullopt, 12.34F},
        {"empty", after(",\"f170\":"), std::nullopt, 12.34F},
        {"empty, another member behind", after(",\"f170\":,\"f1\":2"), std::nullopt, 12.34F},
        {"beyond a double", after(",\"f170\":1e999"), std::nullopt, 12.34F},
        {"beyond a day's move", after(",\"f170\":150"), std::nullopt, 12.34F},
        {"just beyond", after(",\"f170\":-100.01"), std::nullopt, 12.34F},
        {"a whole fall", after(",\"f170\":-100"), -100.0, 12.34F},
        {"exponent form", after(",\"f170\":1.5e1"), 15.0, 12.34F},
        {"small exponent", after(",\"f170\":-2E-2"), -0.02, 12.34F},
        {"before f43", "{\"data\":{\"f170\":-0.87,\"f43\":12.34" + rest + "}}", -0.87, 12.34F},
        {"between f43 and f57", "{\"data\":{\"f43\":12.34,\"f170\":2.5" + rest + "}}", 2.5, 12.34F},
        {"blanks around the colon", after(",\"f170\" :\t3.21 "), 3.21, 12.34F},
        {"null", after(",\"f170\":null"), std::nullopt, 12.34F},
        {"a number written as text", after(",\"f170\":\"1.5\""), std::nullopt, 12.34F},
        {"a leading zero", after(",\"f170\":01.5"), std::nullopt, 12.34F},
        {"a leading plus", after(",\"f170\":+1.5"), std::nullopt, 12.34F},
        {"a point without digits", after(",\"f170\":1."), std::nullopt, 12.34F},
        {"letters behind the digits", after(",\"f170\":1.5x"), std::nullopt, 12.34F},
        {"infinity spelled out", after(",\"f170\":inf"), std::nullopt, 12.34F},
        {"cut off behind the digits", "{\"data\":{\"f43\":12.34" + rest + ",\"f170\":1.2", std::nullopt,
         12.34F},
        {"a longer member name", after(",\"f1700\":1.5"), std::nullopt, 12.34F},
        {"the member inside another text", after(",\"f14\":\"x\\\"f170\\\":5\""), std::nullopt, 12.34F},
        {"the price \"-\" and a change", "{\"data\":{\"f43\":\"-\"" + rest + ",\"f170\":1.1}}", 1.1, 0.0F},
        {"the price \"-\" and \"-\"", "{\"data\":{\"f43\":\"-\"" + rest + ",\"f170\":\"-\"}}", std::nullopt,
         0.0F},
        {"no data", "{\"rc\":0,\"data\":null}", std::nullopt, 0.0F},
        {"an empty reply", "", std::nullopt, 0.0F},
    };
    for (const auto& c : cases) {
        const std::string reply = text::utf8ToGbk(c.reply);
        // An empty optional means no usable change was found. The tests expect it, not 0, for "-",
        // absent, null and empty members.
        EXPECT_EQ(changeOfQuoteReply(reply), c.change) << c.name;
        EXPECT_EQ(priceOfQuoteReply(reply), c.price) << c.name;
    }
}

struct CodeCase {
    const char* name;
    std::string link;
    std::string expected;
};

// The code comes from the last path segment: market letters are removed, and the text before the
// first dot is kept. A unify segment of the form market.code, with a market of at most three
// digits and a non-empty alphanumeric code not ending in html or htm, gives the code after the
// dot. Anything else falls back to the text before the dot.
TEST_F(FundScraperTest, StockCodeFromLink)
{
    const std::vector<CodeCase> cases = {
        {"sh and six digits", "http://f.test/sh600519.html", "600519"},
        {"sz and six digits", "http://f.test/sz000001.html", "000001"},
        {"five digits", "http://f.test/hk/00700.html", "00700"},
        {"market letters removed anywhere", "http://f.test/shsz600519.html", "600519"},
        {"only the last segment", "http://sh.test/sz/600519.html", "600519"},
        {"letters code", "http://f.test/us/AAPL.html", "AAPL"},
        {"root-relative", "/sh600519.html", "600519"},
        {"no dot in the last segment", "http://f.test/abc", ""},
        {"no slash", "sh600519.html", ""},
        {"empty", "", ""},
        {"trailing slash", "http://f.test/x/", ""},
        {"unify Shanghai", "//q.test/unify/r/1.600519", "600519"},
        {"unify Shenzhen", "//q.test/unify/r/0.000001", "000001"},
        {"unify Hong Kong", "//q.test/unify/r/116.02331", "02331"},
        {"unify US", "//q.test/unify/r/105.AMZN", "AMZN"},
        {"unify, absolute", "http://q.test/unify/r/1.600519", "600519"},
        {"four-digit market keeps the old rule", "//q.test/r/1234.5", "1234"},
        {"html ending keeps the old rule", "//q.test/r/1.600519.html", "1"},
        {"htm ending keeps the old rule", "//q.test/r/1.600519.htm", "1"},
        {"non-alphanumeric code keeps the old rule", "//q.test/r/1.60-05", "1"},
        {"empty code keeps the old rule", "//q.test/r/1.", "1"},
        {"empty market keeps the old rule", "//q.test/r/.600519", ""},
        // A page link is never the newer form, whatever its name looks like.
        {"page named by digits", "http://f.test/123.html", "123"},
        {"page named by digits, htm", "//q.test/r/12.htm", "12"},
        {"page ending in upper-case HTML", "//q.test/r/1.HTML", "1"},
    };
    // One scraper for every case: stockCodeFromLink sends no request.
    const FundScraper scraper = makeScraper();
    for (const auto& c : cases)
        EXPECT_EQ(scraper.stockCodeFromLink(c.link), c.expected) << c.name;
}

TEST_F(FundScraperTest, FundsHoldingTheSameStockMergeIntoOneRecord)
{
    FundScraper scraper = makeScraper();
    // 200001 adds four records, the unknown 999999 adds none, and 300001 adds nine, which gives
    // the thirteen checked next.
    for (const char* code : {"200001", "999999", "300001"}) {
        if (scraper.fetchFund(code))
            scraper.parseHoldings();
    }
    // Each fund gives its own record; the unknown fund adds nothing.
    const RecordList& h = scraper.holdings();
    ASSERT_EQ(h.size(), 13U);
    EXPECT_EQ(h[0].name, gbk("贵州茅台"));
    // Parsing a second fund appends its records: the second 贵州茅台 at index 4 starts with a repeat
    // count of 1, as the first did.
    EXPECT_EQ(h[4].name, gbk("贵州茅台"));
    EXPECT_EQ(h[0].repeatCount, 1);
    EXPECT_EQ(h[4].repeatCount, 1);

    // The table's own entry does not survive the merge, since "old" is missing from the names that
    // follow.
    RecordList table = {HoldingRecord{"old", "old", 1.0F, 1, "http://old.test/", 1.0F}};
    scraper.mergeInto(table);
    // Ten names remain, in the order of their first appearance across the funds.
    EXPECT_EQ(names(table), (std::vector<std::string>{
                                gbk("贵州茅台"), gbk("平安银行"), gbk("五粮液"), gbk("腾讯控股"), gbk("苹果"),
                                gbk("微软"), gbk("招商银行"), gbk("宁德时代"), gbk("李宁"), gbk("亚马逊")}));
    // After merging, the scraper's holdings equal the merged table.
    EXPECT_EQ(table, scraper.holdings());
    ASSERT_EQ(table.size(), 10U);
    EXPECT_EQ(table[0].repeatCount, 2);
    // The two percentages, 9.87 and 1, are summed in double and then rounded once to float.
    EXPECT_EQ(table[0].ratio, static_cast<float>(static_cast<double>(9.87F) + 1.0));
    EXPECT_EQ(table[1].repeatCount, 2);
    // 平安银行 read 0 from its "-" percentage in the first fund and 2 in the second, giving 2.
    EXPECT_EQ(table[1].ratio, 2.0F);
    // 五粮液 was held by the first fund only.
    EXPECT_EQ(table[2].repeatCount, 1);
    // 腾讯控股 was held by both funds, so its two records merge into one.
    EXPECT_EQ(table[3].repeatCount, 2);
}

}  // namespace
}  // namespace corvelle::collect
