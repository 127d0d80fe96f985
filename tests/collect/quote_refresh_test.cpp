// Asking the quote service again for a run's stocks, against a real HTTP server on 127.0.0.1: one request
// per distinct stock and none for a page, the quotes written back into the records, and a refresh
// stopped while its request is held by the server.
#include "collect/quote_refresh.h"

#include "tests/support/held_response.h"
#include "tests/support/test_limits.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

constexpr const char* kQuotePath = "/api/qt/stock/get";

// The default price of 1.0 is nonzero, so a test can tell a price written back as 0 from one left
// untouched.
HoldingRecord holding(const std::string& name, const std::string& link, float price = 1.0F)
{
    HoldingRecord record;
    record.name = name;
    record.link = link;
    record.price = price;
    record.repeatCount = 1;
    return record;
}

TEST(QuoteKey, LinksToOneStockShareTheirKey)
{
    struct Case {
        const char* link;
        const char* key;
    };
    // Each case pairs a link with the key its quote is stored under. A page link carries a sh, sz
    // or hk prefix in its path, and a unify link carries market.code after /unify/r/. Both must
    // give the same key, and an unknown page folder leaves the market empty before the dot.
    const Case cases[] = {
        {"http://f.test/sh600519.html", "1.600519"},
        {"//f.test/unify/r/1.600519", "1.600519"},  // the same stock in the other link style
        {"http://f.test/sz000858.html", "0.000858"},
        {"http://f.test/hk/00700.html", "116.00700"},
        {"//f.test/unify/r/116.00700", "116.00700"},
        {"//f.test/unify/r/105.AAPL", "105.AAPL"},
        // Only its page gives a US stock's market number: the link stands for the stock.
        {"http://f.test/us/AAPL.html", "http://f.test/us/AAPL.html"},
        {"http://f.test/x/12345.html", ".12345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteKeyOfLink(c.link), c.key) << c.link;
}

class QuoteRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The quote route answers from a fixed table keyed by the secid parameter, and any other
        // secid gets an empty body; the 0.300750 reply sends "-" for both price and change.
        m_server.get(kQuotePath, [](const httplib::Request& request, httplib::Response& response) {
            static const std::map<std::string, std::string> kReplies{
                {"1.600519", R"({"rc":0,"data":{"f43":1600.5,"f57":"600519","f58":"x","f170":2.25}})"},
                {"0.300750", R"({"rc":0,"data":{"f43":"-","f57":"300750","f58":"x","f170":"-"}})"},
                {"116.00700", R"({"rc":0,"data":{"f43":480.2,"f57":"00700","f58":"x","f170":-0.5}})"},
            };
            const auto found = kReplies.find(request.get_param_value("secid"));
            response.set_content(found == kReplies.end() ? std::string() : found->second, "application/json");
        });
        // Every other path answers with a page, so a page asked for by mistake still succeeds and
        // shows up only in the recorded requests.
        m_server.get(R"(/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>a page</html>", "text/html");
        });
        m_server.start();
    }

    // Both service addresses point at this one server, one with a trailing slash and one without,
    // so every request lands in the same record.
    [[nodiscard]] ServiceAddresses addresses() const
    {
        return {m_server.baseUrl() + "/", m_server.baseUrl()};
    }

    // Waits until the server has recorded every request it answered: it records one after its response.
    [[nodiscard]] std::vector<testing::ReceivedRequest> requests(std::size_t expected) const
    {
        // Polls for about 5000 ms at most, in 1 ms steps; on timeout it returns whatever has
        // arrived, so the caller's size checks fail instead of hanging.
        for (int attempt = 0; attempt < 5000; ++attempt) {
            auto received = m_server.requests();
            if (received.size() >= expected)
                return received;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_server.requests();
    }

    testing::TestServer m_server;
};

TEST_F(QuoteRefreshTest, OneRequestPerDistinctStockAndNoPage)
{
    const std::string base = m_server.baseUrl();
    // Strips the scheme so that scheme-relative unify links can be built; these begin with "//".
    const std::string host = base.substr(std::string("http://").size());
    // 贵州茅台 is held under two names and in both link styles, 腾讯控股 twice by the same link.
    const RecordList table{
        holding("贵州茅台", base + "/sh600519.html"), holding("宁德时代", base + "/sz300750.html", 250.0F),
        holding("贵州茅台A", "//" + host + "/unify/r/1.600519"), holding("腾讯控股", base + "/hk/00700.html"),
        holding("腾讯控股-W", base + "/hk/00700.html")};
    // Five records collapse to three links in table order. The unify-style 600519 record and the
    // second 00700 record share keys with earlier rows, and the first link seen for each key is
    // the one kept.
    const std::vector<std::string> links = distinctQuoteLinks(table);
    EXPECT_EQ(links, (std::vector<std::string>{base + "/sh600519.html", base + "/sz300750.html",
                                               base + "/hk/00700.html"}));

    // The flag stays false, so the refresh has to run to its end and report itself complete.
    const std::atomic<bool> abort{false};
    std::vector<std::size_t> started;
    QuoteRefreshProgress progress;
    // The count passed must be the number of distinct links, 3, and the indices must arrive as 0,
    // 1, 2 in that order.
    progress.starting = [&started](std::size_t index, std::size_t count) {
        EXPECT_EQ(count, 3U);
        started.push_back(index);
    };
    const QuoteRefresh refresh = refreshQuotes(addresses(), links, testing::testLimits(), abort, progress);
    EXPECT_TRUE(refresh.complete);
    EXPECT_EQ(started, (std::vector<std::size_t>{0, 1, 2}));

    std::multiset<std::string> asked;
    // Waits for the server's record of all three replies, because the refresh can return before
    // the last one is logged.
    for (const testing::ReceivedRequest& request : requests(3)) {
        EXPECT_EQ(request.path, kQuotePath) << "no page is asked again";
        // Relies on secid being the last parameter in the query; the fields check below requires
        // an "&" after the field list.
        asked.insert(request.query.substr(request.query.find("secid=") + 6));
        EXPECT_NE(request.query.find("fields=f43,f57,f58,f127,f170&"), std::string::npos) << request.query;
    }
    // A multiset makes a stock that was asked for twice show up as a duplicate and fail the check.
    EXPECT_EQ(asked, (std::multiset<std::string>{"1.600519", "0.300750", "116.00700"}));

    ASSERT_EQ(refresh.quotes.size(), 3U);
    EXPECT_EQ(refresh.quotes.at("1.600519").price, 1600.5F);
    EXPECT_EQ(refresh.quotes.at("1.600519").change, 2.25);
    // The "-" change in the 0.300750 reply becomes no value rather than 0.
    EXPECT_EQ(refresh.quotes.at("0.300750").change, std::nullopt) << "suspended";
    EXPECT_EQ(refresh.quotes.at("116.00700").change, -0.5);

    // Every record of a stock takes its quote, whatever its name or link style.
    RecordList updated = table;
    // All five records match one of the three quotes, so the count is 5, including the two records
    // that repeat a stock.
    EXPECT_EQ(applyQuotes(updated, refresh.quotes), 5U);
    EXPECT_EQ(updated[0].price, 1600.5F);
    EXPECT_EQ(updated[2].price, 1600.5F);
    EXPECT_EQ(updated[2].change, 2.25);
    // The "-" price overwrites the record's 250 with 0 because the service did answer; in
    // ApplyQuotes below, an unanswered stock keeps its price.
    EXPECT_EQ(updated[1].price, 0.0F) << "the service answered: no price";
    EXPECT_EQ(updated[1].change, std::nullopt);
    EXPECT_EQ(updated[4].change, -0.5);
    // Applying quotes touches only price and change, so the name stays as it was.
    EXPECT_EQ(updated[0].name, table[0].name);
}

TEST(ApplyQuotes, ARefusedQuoteKeepsWhatTheRecordHad)
{
    RecordList table{holding("贵州茅台", "http://f.test/sh600519.html", 1500.0F),
                     holding("宁德时代", "http://f.test/sz300750.html", 250.0F),
                     holding("五粮液", "http://f.test/sz000858.html", 130.0F)};
    table[0].change = 1.0;
    table[1].change = -1.0;
    RefreshedQuotes quotes;
    // Only the Received quote is applied: the Refused and NotAsked entries leave price and change
    // as they were, which is why the count is 1.
    quotes["1.600519"] = Quote{0.0F, {}, ReplyState::Refused, std::nullopt};
    quotes["0.300750"] = Quote{0.0F, {}, ReplyState::NotAsked, std::nullopt};
    quotes["0.000858"] = Quote{133.5F, {}, ReplyState::Received, 2.7};
    EXPECT_EQ(applyQuotes(table, quotes), 1U);
    EXPECT_EQ(table[0].price, 1500.0F);
    EXPECT_EQ(table[0].change, 1.0);
    EXPECT_EQ(table[1].price, 250.0F);
    EXPECT_EQ(table[1].change, -1.0);
    EXPECT_EQ(table[2].price, 133.5F);
    EXPECT_EQ(table[2].change, 2.7);
}

// The server holds its reply for the first stock until it is released, so the refresh is blocked
// mid-transfer when the flag is set.
TEST(QuoteRefreshStop, TheAbortFlagEndsTheRequestUnderWayAndAsksNoMore)
{
    testing::TestServer server;
    testing::HeldResponse held(R"({"rc":0,"data":{"f43":1.5,"f57":"600519","f58":"x","f170":1.0}})",
                               "application/json");
    held.serveOn(server, kQuotePath);
    server.start();
    const ServiceAddresses addresses{server.baseUrl() + "/", server.baseUrl()};
    const std::vector<std::string> links{server.baseUrl() + "/sh600519.html",
                                         server.baseUrl() + "/sz300750.html"};

    std::atomic<bool> abort{false};
    QuoteRefresh refresh;
    // Presetting complete to true means the assertion below proves that the refresh itself wrote
    // false.
    refresh.complete = true;
    // The refresh runs on its own thread because the held request would otherwise block the test
    // thread.
    std::thread worker([&] { refresh = refreshQuotes(addresses, links, testing::testLimits(), abort); });
    // Setting the flag only after the server has the request makes the abort land during a
    // transfer, not before the first one.
    ASSERT_TRUE(held.waitUntilRequested());
    abort.store(true);
    worker.join();  // without the abort this would wait for the held reply
    EXPECT_FALSE(refresh.complete);
    EXPECT_TRUE(refresh.quotes.empty()) << "a transfer cut short is no answer";
    EXPECT_FALSE(held.answered()) << "ended before the server let the reply go, and asked for no more";
}

}  // namespace
}  // namespace corvelle::collect
