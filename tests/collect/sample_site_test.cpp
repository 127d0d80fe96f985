// The bundled sample site, served in-process: the real FundScraper reads every fund page to exactly the
// records its data files describe; quote replies, stock pages, 404 pages and the data loader's checks.
#include "collect/fund_scraper.h"
#include "collect/http_client.h"
#include "collect/web_address.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "text/charset.h"
#include "tools/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

using samplesite::Fund;
using samplesite::Holding;
using samplesite::LinkStyle;
using samplesite::PageKind;
using samplesite::SiteData;
using samplesite::Stock;

// expectedScrape starts no record beyond this many rows, which matches a page that lists more
// holdings than that.
constexpr std::size_t kRowsPerFund = 10;

// Loads the data files once per test program, on first use. A load error is reported as a failure
// and an empty SiteData is cached, so later site tests stop at SetUp's emptiness check instead of
// crashing.
const SiteData& siteData()
{
    static const SiteData data = [] {
        samplesite::LoadResult loaded = samplesite::loadSiteData(samplesite::sourceDataFolder());
        if (!loaded.data) {
            ADD_FAILURE() << loaded.error;
            return SiteData{};
        }
        return std::move(*loaded.data);
    }();
    return data;
}

// A number as the scraper reads it from a page or reply: the leading decimal number, 0 when none.
float leadingNumber(const std::string& text)
{
    // For example, "1528.80" gives 1528.8, "9.85" gives 9.85, and "-" or "abc" give 0.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool endsWithPercent(const std::string& cell)
{
    // An empty cell counts as having no percent sign.
    return !cell.empty() && cell.back() == '%';
}

// hasRows is what fetchFund must return, and records are what parseHoldings must leave, in page
// order.
struct ExpectedScrape {
    bool hasRows = false;
    RecordList records;
};

// What reading a fund's page must give, from the data files alone. A row is read from its link up to the
// next cell that ends in "%": a cell without "%" makes the row take the following row's percentage (and,
// were it untitled, the following row's title).
ExpectedScrape expectedScrape(const Fund& fund, const SiteData& data, const std::string& host)
{
    // The scrape is predicted from the data files alone, without reading the served page.
    ExpectedScrape expected;
    // NoTable and DateFirst pages yield no rows at all, so hasRows stays false and no records are
    // expected.
    if (fund.page == PageKind::NoTable || fund.page == PageKind::DateFirst)
        return expected;
    const std::vector<Holding>& rows = fund.holdings;
    // A page counts as having rows if any holding has a percent cell, even if the row limit or a
    // missing title later leaves no record.
    expected.hasRows = std::any_of(rows.begin(), rows.end(),
                                   [](const Holding& h) { return endsWithPercent(h.percentCell); });
    for (std::size_t i = 0; i < rows.size() && i < kRowsPerFund; ++i) {
        // last is the first row at or after i whose cell ends in "%". With cells "3%", "-", "2%",
        // row 0 closes at 0, while rows 1 and 2 both close at 2 and take 2%.
        std::size_t last = i;
        while (last < rows.size() && !endsWithPercent(rows[last].percentCell))
            ++last;
        // With no percent cell left, no later row can close either, so the scan ends here.
        if (last == rows.size())
            break;
        // The title comes from the first titled row between i and last inclusive; if none of them
        // is titled, row i yields no record.
        auto titled = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(i),
                                   rows.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                   [](const Holding& h) { return h.hasTitle; });
        if (titled == rows.begin() + static_cast<std::ptrdiff_t>(last) + 1)
            continue;
        // Code, link, price, industry and change all come from row i's own stock; only the name
        // and the ratio are taken from other rows.
        const Stock& stock = *data.findStock(rows[i].market, rows[i].code);
        const std::string& cell = rows[last].percentCell;
        HoldingRecord record;
        record.code = stock.code;
        // The scraper's records hold GBK text, so expected names and industries are converted to
        // GBK to match.
        record.name = text::utf8ToGbk(data.findStock(titled->market, titled->code)->name);
        // The trailing "%" is dropped before parsing, so "9.85%" gives 9.85 and "-%" gives 0.
        record.ratio = leadingNumber(cell.substr(0, cell.size() - 1));
        record.repeatCount = 1;
        record.link = samplesite::holdingLink(stock, fund.links, host);
        // A "-" price is expected as 0.
        record.price = stock.price == "-" ? 0.0F : leadingNumber(stock.price);
        // A US stock linked by its page is priced through that page, and then has no industry.
        const bool pricedThroughPage = stock.isUs() && fund.links == LinkStyle::Page;
        // A "-" industry is expected as empty, and so is any industry of a US stock that is linked
        // by its page.
        if (stock.industry != "-" && !pricedThroughPage)
            record.industry = text::utf8ToGbk(stock.industry);
        // An absent or "-" change leaves change empty; otherwise "-0.5" gives -0.5.
        if (!stock.change.empty() && stock.change != "-")
            record.change = std::strtod(stock.change.c_str(), nullptr);
        expected.records.push_back(std::move(record));
    }
    return expected;
}

class SampleSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty data set means loading failed; stopping here keeps every site test from passing
        // with nothing checked.
        ASSERT_FALSE(siteData().funds.empty());
        // Each test serves the sample site on its own server from a shared copy of the loaded
        // data, and TearDown stops that server.
        samplesite::registerSampleSite(m_server.server(), std::make_shared<const SiteData>(siteData()));
        m_server.start();
    }
    void TearDown() override { m_server.stop(); }

    // This is the host:port that pages write into their links, so expectedScrape builds its links
    // with the same text.
    [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(m_server.port()); }
    [[nodiscard]] std::string url(const std::string& path) const { return m_server.baseUrl() + path; }

    corvelle::testing::TestServer m_server;
};

TEST_F(SampleSiteTest, ScraperReadsEveryFundAsItsDataSays)
{
    const SiteData& data = siteData();
    const ServiceAddresses addresses{m_server.baseUrl() + "/", m_server.baseUrl()};
    for (const Fund& fund : data.funds) {
        SCOPED_TRACE("fund " + fund.code);
        const ExpectedScrape expected = expectedScrape(fund, data, host());
        // A new scraper for each fund, so no holdings carry over from the fund before.
        FundScraper scraper(addresses, [](const std::string& address) { return fetchText(address); });

        // fetchFund returns whether the page has holding rows, and parseHoldings runs only then;
        // the records are read back either way and must be empty for a page without rows.
        ASSERT_EQ(scraper.fetchFund(fund.code), expected.hasRows);
        if (expected.hasRows)
            scraper.parseHoldings();

        const RecordList& records = scraper.holdings();
        ASSERT_EQ(records.size(), expected.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const HoldingRecord& got = records[i];
            const HoldingRecord& want = expected.records[i];
            SCOPED_TRACE("row " + std::to_string(i + 1) + " " + text::gbkToUtf8(want.name));
            EXPECT_EQ(text::gbkToUtf8(got.name), text::gbkToUtf8(want.name));
            EXPECT_EQ(got.code, want.code);
            EXPECT_FLOAT_EQ(got.ratio, want.ratio);
            // Every record is expected with a repeat count of 1 straight after parsing a single
            // page.
            EXPECT_EQ(got.repeatCount, 1);
            EXPECT_EQ(got.link, want.link);
            EXPECT_FLOAT_EQ(got.price, want.price);
            EXPECT_EQ(text::gbkToUtf8(got.industry), text::gbkToUtf8(want.industry));
        }
    }
}

TEST_F(SampleSiteTest, UnknownFundCodeIsAPlain404)
{
    const ServiceAddresses addresses{m_server.baseUrl() + "/", m_server.baseUrl()};
    FundScraper scraper(addresses, [](const std::string& address) { return fetchText(address); });
    // An unknown code gets a 404 page, which must read as no holdings and leave the list empty.
    EXPECT_FALSE(scraper.fetchFund("999999"));
    EXPECT_TRUE(scraper.holdings().empty());
}

TEST_F(SampleSiteTest, QuoteReplyCarriesEveryStocksPriceBeforeItsCode)
{
    for (const Stock& stock : siteData().stocks) {
        // secid is market.code, the same form QuoteKey gives for links.
        const std::string secid = stock.market + "." + stock.code;
        const std::string reply = fetchText(
            url("/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58&secid=" +
                secid));
        // The price appears exactly as written in the data file, as a bare number, so "1528.80"
        // must keep its trailing zero; a "-" price appears as a JSON string.
        const std::string price = stock.price == "-" ? "\"-\"" : stock.price;
        // f43 holds the price, f57 the code and f58 the name, in that order, and the data object
        // must end right after the name when f127 is not asked for.
        EXPECT_NE(reply.find("\"data\":{\"f43\":" + price + ",\"f57\":\"" + stock.code + "\",\"f58\":\"" +
                             text::utf8ToGbk(stock.name) + "\"}"),
                  std::string::npos)
            << secid << ": " << text::gbkToUtf8(reply);
    }
}

TEST_F(SampleSiteTest, QuoteReplyNamesTheIndustryWhenAskedFor)
{
    for (const Stock& stock : siteData().stocks) {
        const std::string secid = stock.market + "." + stock.code;
        const std::string query = "/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=";
        const std::string asked = fetchText(url(query + "f43,f57,f58,f127&secid=" + secid));
        // Asking for f1270 checks that the field list is matched field by field and not by prefix,
        // so f127 must not appear.
        const std::string notAsked = fetchText(url(query + "f43,f57,f58,f1270&secid=" + secid));
        const std::string member = "\"f127\":\"" + text::utf8ToGbk(stock.industry) + "\"";
        // A stock with no industry in the data has no f127 member, even when f127 is asked for.
        if (stock.industry.empty()) {
            EXPECT_EQ(asked.find("\"f127\""), std::string::npos) << secid << ": " << text::gbkToUtf8(asked);
        } else {
            // f127 follows f58 directly and closes the data object.
            EXPECT_NE(asked.find("\",\"f58\":\"" + text::utf8ToGbk(stock.name) + "\"," + member + "}}"),
                      std::string::npos)
                << secid << ": " << text::gbkToUtf8(asked);
            // A "-" industry reads as empty.
            EXPECT_EQ(industryOfQuoteReply(asked),
                      stock.industry == "-" ? "" : text::utf8ToGbk(stock.industry))
                << secid;
        }
        EXPECT_EQ(notAsked.find("\"f127\""), std::string::npos) << secid;
        // The price read must be the same whether or not the industry was asked for.
        EXPECT_EQ(priceOfQuoteReply(asked), priceOfQuoteReply(notAsked)) << secid;
    }
}

TEST_F(SampleSiteTest, QuoteReplyGivesTheChangeLastWhenAskedFor)
{
    for (const Stock& stock : siteData().stocks) {
        const std::string secid = stock.market + "." + stock.code;
        const std::string query = "/api/qt/stock/get?ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=";
        const std::string asked = fetchText(url(query + "f43,f57,f58,f127,f170&secid=" + secid));
        const std::string before = fetchText(url(query + "f43,f57,f58,f127&secid=" + secid));
        // A stock with no change in the data gives the same reply with or without f170.
        if (stock.change.empty()) {
            EXPECT_EQ(asked, before) << secid;
            continue;
        }
        // The reply asked without f170 is the one asked with it, less the member at its end.
        const std::string member = ",\"f170\":" + (stock.change == "-" ? "\"-\"" : stock.change);
        // The closing "}}" is dropped and the member appended, so a reply ending ..."f127":"X"}}
        // must become ..."f127":"X","f170":2.25}} for a change of 2.25.
        EXPECT_EQ(asked, before.substr(0, before.size() - 2) + member + "}}") << secid;
        // A "-" change, sent as a JSON string, reads as no value.
        EXPECT_EQ(changeOfQuoteReply(asked), stock.change == "-"
                                                 ? std::nullopt
                                                 : std::optional(std::strtod(stock.change.c_str(), nullptr)))
            << secid;
        EXPECT_EQ(priceOfQuoteReply(asked), priceOfQuoteReply(before)) << secid;
        EXPECT_EQ(industryOfQuoteReply(asked), industryOfQuoteReply(before)) << secid;
    }
}

TEST_F(SampleSiteTest, QuoteReplyWithoutAStockHasNoData)
{
    // Covers unknown codes, a code in a market that does not hold it, an empty market or code, no
    // dot, an empty secid, and a code under another market. Each must get rc 0 with null data
    // rather than an error status.
    for (const char* secid : {"1.999999", "1.000858", ".600519", "1.", ".", "", "600519", "105.00700"}) {
        const std::string reply =
            fetchText(url("/api/qt/stock/get?ut=x&fltt=2&fields=f43,f57,f58&secid=" + std::string(secid)));
        EXPECT_NE(reply.find("\"rc\":0"), std::string::npos) << secid;
        EXPECT_NE(reply.find("\"data\":null}"), std::string::npos) << secid << ": " << reply;
        EXPECT_EQ(reply.find("\"f43\":"), std::string::npos) << secid;
    }
}

TEST_F(SampleSiteTest, EveryStockPageNamesItsMarket)
{
    for (const Stock& stock : siteData().stocks) {
        // The marker is checked for both link styles of every stock.
        const std::string marker = "var market = \"" + stock.market + "\";";
        for (LinkStyle style : {LinkStyle::Page, LinkStyle::Unify}) {
            // resolveLink is given the base, so a scheme-relative unify link becomes an address
            // that can be fetched.
            const std::string address =
                resolveLink(samplesite::holdingLink(stock, style, host()), m_server.baseUrl() + "/");
            const FetchResult page = httpGet(address);
            EXPECT_EQ(page.status, 200) << address;
            EXPECT_NE(page.body.find(marker), std::string::npos) << address;
        }
    }
}

TEST_F(SampleSiteTest, UnknownAddressesAreAPlain404)
{
    // No 404 page may contain the holdings column heading.
    const std::string holdingsMarker = text::utf8ToGbk("持仓占比");
    // Covers unknown fund codes, a five-digit code, stock pages that are unknown or under the
    // wrong market, an unknown unify key, a path climbing out toward a data file, and a fund page
    // with an extra segment.
    for (const char* path :
         {"/999999.html", "/00582.html", "/sh999999.html", "/sz600519.html", "/hk/99999.html",
          "/us/ZZZZ.html", "/us/00700.html", "/unify/r/1.000858", "/unify/r/7.600519", "/nothing",
          "/../tools/sample-site/data/funds.tsv", "/005827.html/x"}) {
        const FetchResult result = httpGet(url(path));
        EXPECT_EQ(result.status, 404) << path;
        EXPECT_NE(result.body.find("404"), std::string::npos) << path;
        EXPECT_EQ(text::utf8ToGbk(result.body).find(holdingsMarker), std::string::npos) << path;
    }
}

TEST_F(SampleSiteTest, LinksNameTheHostTheRequestCameTo)
{
    // httplib is used directly so the Host header can be set by hand.
    httplib::Client client("127.0.0.1", m_server.port());
    const auto named = client.Get("/005827.html", {{"Host", "funds.example:8080"}});
    ASSERT_TRUE(named) << httplib::to_string(named.error());
    // The page-style links of fund 005827 carry the Host that the request named.
    EXPECT_NE(named->body.find("href=\"http://funds.example:8080/sh600519.html\""), std::string::npos);

    // A Host that is no plain host[:port] never reaches the page; the address the request reached does.
    const auto odd = client.Get("/110011.html", {{"Host", "a\"><script>x</script>"}});
    ASSERT_TRUE(odd) << httplib::to_string(odd.error());
    EXPECT_EQ(odd->body.find("<script>x"), std::string::npos);
    // The odd Host is dropped and the unify-style link of fund 110011 is built from the address
    // the request actually reached.
    EXPECT_NE(odd->body.find("href=\"//" + host() + "/unify/r/0.000858\""), std::string::npos);
}

TEST_F(SampleSiteTest, LargePagesHideTheHoldingsAmongScriptsAndTables)
{
    const std::string start = "持仓占比";
    const std::string end = "持仓截止日期:";
    int largePages = 0;
    for (const Fund& fund : siteData().funds) {
        if (fund.page != PageKind::Large)
            continue;
        ++largePages;
        const FetchResult page = httpGet(url("/" + fund.code + ".html"));
        const std::string& body = page.body;
        // Large pages must be at least 450 KiB, with the holdings table between its heading and
        // its as-of label, scripts before and after it, and another table's percent cell earlier
        // on the page.
        EXPECT_GE(body.size(), 450U * 1024) << fund.code;
        const std::size_t from = body.find(start);
        // The end label is searched from the heading onward, so it must come after it.
        const std::size_t to = body.find(end, from);
        ASSERT_NE(from, std::string::npos) << fund.code;
        ASSERT_NE(to, std::string::npos) << fund.code;
        EXPECT_NE(body.rfind("<script", from), std::string::npos) << fund.code;
        EXPECT_NE(body.find("<script", to), std::string::npos) << fund.code;
        EXPECT_NE(body.rfind("%</td>", from), std::string::npos) << fund.code << ": no other table before";
    }
    // At least three funds must use the large kind, so this test cannot pass by checking none.
    EXPECT_GE(largePages, 3);
}

// The data set keeps every case the scraper must meet; editing it must not quietly drop one.
TEST(SampleSiteData, CoversEveryCase)
{
    // Walks every fund's rows once to gather link styles, page kinds, markets and cell forms, then
    // checks the stocks that are held.
    const SiteData& data = siteData();
    std::map<std::string, int> fundsHolding;
    std::set<std::string> markets;
    std::set<LinkStyle> styles;
    std::set<PageKind> pages;
    bool moreThanTen = false;
    bool untitled = false;
    bool dashWithPercent = false;
    bool dashAlone = false;
    for (const Fund& fund : data.funds) {
        styles.insert(fund.links);
        pages.insert(fund.page);
        moreThanTen = moreThanTen || fund.holdings.size() > kRowsPerFund;
        for (const Holding& holding : fund.holdings) {
            // Counts one per row, so a stock listed twice in a fund counts twice.
            ++fundsHolding[holding.market + "." + holding.code];
            markets.insert(holding.market);
            untitled = untitled || !holding.hasTitle;
            dashWithPercent = dashWithPercent || holding.percentCell == "-%";
            dashAlone = dashAlone || holding.percentCell == "-";
        }
    }
    EXPECT_GE(data.funds.size(), 15U);
    // At least three stocks must be held by five or more rows, which gives funds that overlap.
    EXPECT_GE(std::count_if(fundsHolding.begin(), fundsHolding.end(),
                            [](const auto& entry) { return entry.second >= 5; }),
              3);
    // Exactly these five markets must appear among the held stocks, no more and no fewer.
    EXPECT_EQ(markets, (std::set<std::string>{"0", "1", "116", "105", "106"}));
    EXPECT_EQ(styles.size(), 2U);
    // Both link styles and four distinct page kinds must each be used by some fund.
    EXPECT_EQ(pages.size(), 4U);
    EXPECT_TRUE(moreThanTen);
    EXPECT_TRUE(untitled);
    EXPECT_TRUE(dashWithPercent);
    EXPECT_TRUE(dashAlone);
    // At least one held stock must have a "-" price.
    EXPECT_TRUE(std::any_of(data.stocks.begin(), data.stocks.end(), [&](const Stock& s) {
        return s.price == "-" && fundsHolding.contains(s.market + "." + s.code);
    }));
    // Held stocks whose quote names an industry (one shared by several of them), one whose quote says "-"
    // and one of the Chinese markets whose quote has no industry at all.
    std::map<std::string, int> heldByIndustry;
    bool dashIndustry = false;
    bool noIndustry = false;
    for (const Stock& s : data.stocks) {
        if (!fundsHolding.contains(s.market + "." + s.code))
            continue;
        ++heldByIndustry[s.industry];
        dashIndustry = dashIndustry || s.industry == "-";
        // A US stock with no industry does not count here; only a non-US one does.
        noIndustry = noIndustry || (s.industry.empty() && !s.isUs());
    }
    EXPECT_TRUE(dashIndustry);
    EXPECT_TRUE(noIndustry);
    // At least five held stocks must share this one industry.
    EXPECT_GE(heldByIndustry["白酒Ⅱ"], 5);
    // Held stocks that rose and fell today, one suspended ("-") and one whose quote has no change at all.
    std::set<std::string> changes;
    for (const Stock& s : data.stocks) {
        if (!fundsHolding.contains(s.market + "." + s.code))
            continue;
        // Each held stock's change falls into one of four classes by its text, and all four must
        // occur.
        changes.insert(s.change.empty()            ? "none"
                       : s.change == "-"           ? "-"
                       : s.change.starts_with('-') ? "fell"
                                                   : "rose");
    }
    EXPECT_EQ(changes, (std::set<std::string>{"none", "-", "fell", "rose"}));
}

TEST(SampleSiteData, LinksHaveTheShapesTheScraperKnows)
{
    // Only market and code vary between these stocks.
    const auto stock = [](const char* market, const char* code) { return Stock{market, code, "x", "1"}; };
    const std::string host = "127.0.0.1:18731";
    // Page links are full http addresses whose folder or prefix follows the market; unify links
    // are scheme-relative, with market.code after /unify/r/.
    EXPECT_EQ(samplesite::holdingLink(stock("1", "600519"), LinkStyle::Page, host),
              "http://127.0.0.1:18731/sh600519.html");
    EXPECT_EQ(samplesite::holdingLink(stock("0", "000858"), LinkStyle::Page, host),
              "http://127.0.0.1:18731/sz000858.html");
    EXPECT_EQ(samplesite::holdingLink(stock("116", "00700"), LinkStyle::Page, host),
              "http://127.0.0.1:18731/hk/00700.html");
    EXPECT_EQ(samplesite::holdingLink(stock("105", "AAPL"), LinkStyle::Page, host),
              "http://127.0.0.1:18731/us/AAPL.html");
    EXPECT_EQ(samplesite::holdingLink(stock("1", "600519"), LinkStyle::Unify, host),
              "//127.0.0.1:18731/unify/r/1.600519");
    EXPECT_EQ(samplesite::holdingLink(stock("106", "LLY"), LinkStyle::Unify, host),
              "//127.0.0.1:18731/unify/r/106.LLY");
}

// One way to break the data: the file replaced, its new content, and the text the loader's error
// must contain, either a file name or file:line.
struct BrokenDataCase {
    const char* name;
    const char* file;  // the file replaced
    std::string content;
    const char* where;  // what the error must name
};

// Lets gtest name a case by its name instead of dumping its bytes.
void PrintTo(const BrokenDataCase& c, std::ostream* out)
{
    *out << c.name;
}

class SampleSiteDataErrors : public ::testing::TestWithParam<BrokenDataCase> {};

TEST_P(SampleSiteDataErrors, NameFileAndLine)
{
    // A minimal valid set is written first and must load, so each failure below comes from the one
    // replaced file.
    const corvelle::testing::TempDir folder;
    corvelle::testing::writeFileBytes(folder.file("stocks.tsv"),
                                      "# market code name price\n1\t600519\t贵州茅台\t1528.80\n");
    corvelle::testing::writeFileBytes(folder.file("funds.tsv"), "005827\t易方达蓝筹精选混合\tpage\tnormal\n");
    corvelle::testing::writeFileBytes(folder.file("holdings.tsv"), "005827\t1.600519\t9.85%\n");
    ASSERT_TRUE(samplesite::loadSiteData(folder.path()).data.has_value());

    const BrokenDataCase& c = GetParam();
    // Empty content means the file is deleted.
    if (c.content.empty())
        std::filesystem::remove(folder.file(c.file));
    else
        corvelle::testing::writeFileBytes(folder.file(c.file), c.content);
    const samplesite::LoadResult loaded = samplesite::loadSiteData(folder.path());

    EXPECT_FALSE(loaded.data.has_value());
    EXPECT_NE(loaded.error.find(c.where), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleSiteDataErrors,
    ::testing::Values(
        BrokenDataCase{"MissingFile", "holdings.tsv", "", "holdings.tsv"},
        BrokenDataCase{"TooFewFields", "stocks.tsv", "1\t600519\t贵州茅台\n", "stocks.tsv:1"},
        BrokenDataCase{"UnknownMarket", "stocks.tsv", "\n7\t600519\t贵州茅台\t1.0\n", "stocks.tsv:2"},
        BrokenDataCase{"CodeInTwoMarkets", "stocks.tsv", "1\t600519\tA\t1\n0\t600519\tB\t2\n",
                       "stocks.tsv:2"},
        BrokenDataCase{"PriceNotANumber", "stocks.tsv", "1\t600519\t贵州茅台\tabc\n", "stocks.tsv:1"},
        BrokenDataCase{"NameNeedsEscaping", "stocks.tsv", "1\t600519\t贵州\"茅台\t1\n", "stocks.tsv:1"},
        BrokenDataCase{"IndustryNeedsEscaping", "stocks.tsv", "1\t600519\t贵州茅台\t1\t白\\酒\n",
                       "stocks.tsv:1"},
        BrokenDataCase{"TooManyFields", "stocks.tsv", "1\t600519\t贵州茅台\t1\t白酒Ⅱ\t1.5\tx\n",
                       "stocks.tsv:1"},
        BrokenDataCase{"ChangeNotANumber", "stocks.tsv", "\n1\t600519\t贵州茅台\t1\t\t+1.5\n",
                       "stocks.tsv:2"},
        BrokenDataCase{"FundCodeNotSixDigits", "funds.tsv", "05827\tX\tpage\tnormal\n", "funds.tsv:1"},
        BrokenDataCase{"UnknownLinkStyle", "funds.tsv", "005827\tX\tframe\tnormal\n", "funds.tsv:1"},
        BrokenDataCase{"UnknownStock", "holdings.tsv", "005827\t0.600519\t9.85%\n", "holdings.tsv:1"},
        BrokenDataCase{"UnknownFund", "holdings.tsv", "# x\n000001\t1.600519\t9.85%\n", "holdings.tsv:2"},
        BrokenDataCase{"PercentCellNotANumber", "holdings.tsv", "005827\t1.600519\tabc%\n", "holdings.tsv:1"},
        BrokenDataCase{"UnknownFlag", "holdings.tsv", "005827\t1.600519\t9.85%\tbold\n", "holdings.tsv:1"}),
    [](const ::testing::TestParamInfo<BrokenDataCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvelle::collect
