// What a hostile page can do through the real HTTP client and a real local server: it cannot steer our
// request paths, reach a refused address by link or redirect, or put oversized, multi-line or infinite
// values into the list. Everything stays on the loopback: the tests serve the fund site on 127.0.0.1 and
// listen on 127.0.0.2, on another port of 127.0.0.1 and on ::1 for what must never arrive.
#include "collect/address_policy.h"
#include "collect/fund_scraper.h"
#include "collect/http_client.h"
#include "results/analysis_session.h"
#include "results/cell_texts.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/support/listening_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::chrono_literals;
using testing::gbk;

constexpr std::string_view kQuotePath = "/api/qt/stock/get";

// A TCP listener on 127.0.0.2 that never answers: it only tells whether anything connected to it. A
// refused address must not see even the connection's first packet.
class SilentListener {
public:
    [[nodiscard]] bool ready() const { return m_socket.ready(); }
    [[nodiscard]] std::string baseUrl() const
    {
        return "http://127.0.0.2:" + std::to_string(m_socket.port());
    }
    [[nodiscard]] int port() const { return m_socket.port(); }
    int acceptedConnections() { return m_socket.acceptedConnections(); }

private:
    corvelle::testing::ListeningSocket m_socket{"127.0.0.2"};
};

ServiceEndpoint loopbackEndpoint(const char* address, int port)
{
    return {*parseIpAddress(address), port};
}

// The limits of a run whose only configured service is the test server on 127.0.0.1.
FetchLimits declaredLimits(const testing::TestServer& server)
{
    FetchLimits limits;
    limits.connectTimeout = 2s;
    limits.totalTimeout = 10s;
    limits.reachableServices = std::vector<ServiceEndpoint>{loopbackEndpoint("127.0.0.1", server.port())};
    return limits;
}

class RefusedAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!listener.ready())
            GTEST_SKIP() << "cannot listen on 127.0.0.2 here";
        server.get("/hop", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(listener.baseUrl() + "/inside");
        });
        server.get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("allowed", "text/plain");
        });
        server.start();
    }

    SilentListener listener;
    testing::TestServer server;
};

TEST_F(RefusedAddressTest, LinksAndRedirectsToARefusedRangeSendNothing)
{
    struct Case {
        const char* name;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"a link straight to the refused address", listener.baseUrl() + "/x"},
        {"a redirect from an allowed server", server.baseUrl() + "/hop"},
        {"a host name that resolves into the refused range",
         "http://localhost:" + listener.baseUrl().substr(listener.baseUrl().rfind(':') + 1) + "/x"},
    };
    for (const Case& c : cases) {
        const FetchLimits limits = declaredLimits(server);
        const FetchResult result = httpGet(c.url, limits);
        EXPECT_EQ(result.failure, FetchFailure::RefusedAddress) << c.name << ": " << toString(result.failure);
        EXPECT_TRUE(result.body.empty()) << c.name;
        EXPECT_EQ(listener.acceptedConnections(), 0) << c.name;
    }
    // The allowed server itself still answers, and the redirect did reach it first.
    EXPECT_EQ(httpGet(server.baseUrl() + "/page", declaredLimits(server)).body, "allowed");
    EXPECT_EQ(server.requestCount("/hop"), 1);
}

TEST_F(RefusedAddressTest, OnlyAConfiguredServicesOwnAddressAndPortIsReachable)
{
    const int port = listener.port();
    FetchLimits limits = declaredLimits(server);
    limits.totalTimeout = 200ms;  // the listener never answers
    // The listener's neighbours configured: its own address on another port, another address on its port.
    limits.reachableServices = std::vector<ServiceEndpoint>{
        loopbackEndpoint("127.0.0.2", port == 65535 ? 1 : port + 1), loopbackEndpoint("127.0.0.1", port)};
    EXPECT_EQ(httpGet(listener.baseUrl() + "/x", limits).failure, FetchFailure::RefusedAddress);
    EXPECT_EQ(listener.acceptedConnections(), 0);
    // The listener itself configured: it is connected to.
    limits.reachableServices = std::vector<ServiceEndpoint>{loopbackEndpoint("127.0.0.2", port)};
    const FetchResult result = httpGet(listener.baseUrl() + "/x", limits);
    EXPECT_EQ(result.failure, FetchFailure::TimedOut) << toString(result.failure);
    EXPECT_EQ(listener.acceptedConnections(), 1);
    // Without a policy nothing is checked.
    limits.reachableServices.reset();
    (void)httpGet(listener.baseUrl() + "/x", limits);
    EXPECT_EQ(listener.acceptedConnections(), 1);
}

// The session as the program builds it, with no reachable services declared: each run finds them from
// the configured addresses. The fund site is the configured service on 127.0.0.1; its page links to
// other ports of the same loopback and to ::1, directly and through a redirect.
TEST(ProgramSession, PageLinksReachNoOtherPortOfTheServicesLoopback)
{
    corvelle::testing::ListeningSocket otherPort{"127.0.0.1"};
    corvelle::testing::ListeningSocket ipv6Loopback{"::1"};
    ASSERT_TRUE(otherPort.ready());
    const std::string otherPortBase = "http://127.0.0.1:" + std::to_string(otherPort.port());
    std::vector<testing::FixtureHolding> holdings = {
        {otherPortBase + "/us/AAPL.html", "甲", "1"},
        {"{base}/us/MOVED.html", "乙", "2"},
    };
    if (ipv6Loopback.ready())
        holdings.push_back(
            {"http://[::1]:" + std::to_string(ipv6Loopback.port()) + "/us/MSFT.html", "丙", "3"});
    testing::TestServer server;
    server.get("/777777.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(testing::fundPage(holdings, server.baseUrl(), server.port()), "text/html");
    });
    server.get("/us/MOVED.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(otherPortBase + "/us/MOVED.html");
    });
    server.get(std::string(kQuotePath), [](const httplib::Request&, httplib::Response& response) {
        response.set_content(testing::quoteReply("3.25"), "application/json");
    });
    server.start();

    // Only the time-outs differ from the program's limits, so a connection that gets through fails the
    // test soon instead of holding it.
    FetchLimits limits = testing::testLimits();
    limits.totalTimeout = 2s;
    ASSERT_FALSE(limits.reachableServices.has_value());
    testing::PlainThreadDispatcher ui;
    testing::RecordingDisplay display{ui};
    {
        results::AnalysisSession session(ui, display, {server.baseUrl() + "/", server.baseUrl()}, limits);
        ASSERT_TRUE(session.startAnalysis("777777"));
        while (session.isRunning())
            std::this_thread::sleep_for(1ms);
        session.waitForWorkers();
        ui.drain();
        EXPECT_EQ(session.tableSnapshot().size(), holdings.size()) << "the run read the page";
    }
    EXPECT_EQ(server.requestCount("/us/MOVED.html"), 1);
    EXPECT_EQ(otherPort.acceptedConnections(), 0) << "a link or redirect reached another loopback port";
    if (ipv6Loopback.ready()) {
        EXPECT_EQ(ipv6Loopback.acceptedConnections(), 0) << "a link reached ::1";
    }
}

// A run opens the loopback only to the fund site and the quote service the user chose: never to the
// archive's address, which a run does not ask, nor to a default that stands in for a missing value.
TEST(ProgramSession, PageLinksReachOnlyTheChosenServicesOfARun)
{
    corvelle::testing::ListeningSocket elsewhere{"127.0.0.1"};
    ASSERT_TRUE(elsewhere.ready());
    const std::string elsewhereBase = "http://127.0.0.1:" + std::to_string(elsewhere.port());
    const std::vector<testing::FixtureHolding> holdings = {{elsewhereBase + "/us/AAPL.html", "甲", "1"}};
    testing::TestServer server;
    server.get("/777777.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(testing::fundPage(holdings, server.baseUrl(), server.port()), "text/html");
    });
    server.start();

    struct Case {
        const char* name;
        ServiceAddresses addresses;
        bool reached;
    };
    ServiceAddresses archiveThere{server.baseUrl() + "/", server.baseUrl(), elsewhereBase};
    ServiceAddresses defaultQuotesThere{server.baseUrl() + "/", elsewhereBase, server.baseUrl()};
    defaultQuotesThere.quoteServiceChosen = false;
    ServiceAddresses chosenQuotesThere{server.baseUrl() + "/", elsewhereBase, server.baseUrl()};
    const std::vector<Case> cases = {
        {"the archive's address", archiveThere, false},
        {"a default quote service beside a given fund site", defaultQuotesThere, false},
        // The listener is reachable at all: a chosen quote service there is connected to.
        {"a chosen quote service", chosenQuotesThere, true},
    };
    for (const Case& c : cases) {
        FetchLimits limits = testing::testLimits();
        limits.totalTimeout = 1s;  // the listener never answers
        testing::PlainThreadDispatcher ui;
        testing::RecordingDisplay display{ui};
        (void)elsewhere.acceptedConnections();  // counts from here
        {
            results::AnalysisSession session(ui, display, c.addresses, limits);
            ASSERT_TRUE(session.startAnalysis("777777"));
            while (session.isRunning())
                std::this_thread::sleep_for(1ms);
            session.waitForWorkers();
            ui.drain();
        }
        EXPECT_EQ(server.requestCount("/777777.html"), 1) << c.name;
        EXPECT_EQ(elsewhere.acceptedConnections() > 0, c.reached) << c.name;
        server.clearRequests();
    }
}

TEST(FundCodePath, EveryByteOutsideLettersAndDigitsIsEncoded)
{
    std::mutex mutex;
    std::vector<std::string> targets;
    testing::TestServer server;
    server.get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex);
        targets.push_back(request.target);
        response.set_content("", "text/html");
    });
    server.start();
    FundScraper scraper({server.baseUrl() + "/", server.baseUrl()},
                        [&server](const std::string& url) { return fetchText(url, declaredLimits(server)); });
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"110011", "/110011.html"},
        {"abcdef", "/abcdef.html"},
        {"../../", "/%2E%2E%2F%2E%2E%2F.html"},
        {"?a=b&c", "/%3Fa%3Db%26c.html"},
        {"#frag ", "/%23frag%20.html"},
        {"\xD6\xD0\xB9\xFA\x31\x32", "/%D6%D0%B9%FA12.html"},
    };
    for (const auto& [code, target] : cases) {
        (void)scraper.fetchFund(code);
        const std::lock_guard lock(mutex);
        ASSERT_FALSE(targets.empty()) << target;
        EXPECT_EQ(targets.back(), target);
        targets.clear();
    }
}

// A fund page written to do harm, and the quote service answering infinities.
class HostilePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!listener.ready())
            GTEST_SKIP() << "cannot listen on 127.0.0.2 here";
        std::string hugeTitle = "A";
        while (hugeTitle.size() < (std::size_t{8} << 20))
            hugeTitle += "股";
        const std::string refused = listener.baseUrl();
        server.get(
            "/666666.html", [this, hugeTitle, refused](const httplib::Request&, httplib::Response& response) {
                const std::string base = server.baseUrl();
                std::string page = "<html><head><title>恶意基金(666666)</title>"
                                   "<script>var label = '持仓截止日期:'; var a = '';</script></head><body>"
                                   "<table><tr><th>股票名称</th><th>持仓占比</th></tr>";
                const auto row = [&page](const std::string& link, const std::string& title,
                                         const std::string& percent) {
                    page += "<tr><td><a href=\"" + link + "\" title=\"" + title + "\">x</a></td><td>" +
                            percent + "%</td></tr>";
                };
                row(base + "/sh600001.html", hugeTitle, "9.5");
                row(base + "/sz000002.html", "甲\t乙\r\n丙\x7F丁", "inf");
                row(base + "/sh600004.html", "丙", "nan");
                row(base + "/x/sh600003&fields=f1.html", "丁", "1e999");
                row(refused + "/us/AAPL.html", "戊", "2");
                row(base + "/us/EVIL.html", "己", "1.5");
                row(base + "/us/MOVED.html", "庚", "0x10");
                // Finite but impossible: two of them would merge into infinity.
                row(base + "/sh600005.html", "辛", "3e38");
                row(base + "/sh600005.html", "辛", "3e38");
                page += "</table><div>持仓截止日期:2024-03-31</div></body></html>";
                response.set_content(page, "text/html; charset=utf-8");
            });
        server.get("/us/EVIL.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<script>var market = \"105&x=1\";</script>", "text/html");
        });
        server.get("/us/MOVED.html", [refused](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(refused + "/us/MOVED.html");
        });
        server.get(std::string(kQuotePath), [](const httplib::Request& request, httplib::Response& response) {
            const std::map<std::string, std::string> prices = {
                {"1.600001", "inf"}, {"0.000002", "nan"}, {"1.600004", "1e999"}, {"105&x=1.EVIL", "12.5"}};
            const auto price = prices.find(request.get_param_value("secid"));
            response.set_content(testing::quoteReply(price == prices.end() ? "3.25" : price->second),
                                 "application/json");
        });
        server.start();
    }

    SilentListener listener;
    testing::TestServer server;
};

TEST_F(HostilePageTest, TheRunShowsCappedCleanFiniteRowsAndSendsNothingItShouldNot)
{
    testing::PlainThreadDispatcher ui;
    testing::RecordingDisplay display{ui};
    {
        results::AnalysisSession session(ui, display, {server.baseUrl() + "/", server.baseUrl()},
                                         declaredLimits(server));
        ASSERT_TRUE(session.startAnalysis("666666"));
        while (session.isRunning())
            std::this_thread::sleep_for(1ms);
        session.waitForWorkers();
        ui.drain();

        const RecordList table = session.tableSnapshot();
        ASSERT_EQ(table.size(), 8U);
        std::map<std::string, const HoldingRecord*> byName;
        for (const HoldingRecord& record : table) {
            byName[record.name] = &record;
            EXPECT_LE(record.name.size(), 256U);
            for (char c : record.name)
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "control byte in a name";
            EXPECT_TRUE(std::isfinite(record.ratio) && std::isfinite(record.price))
                << record.name.substr(0, 20);
        }
        // The 8 MiB title: "A" and 127 two-byte characters, cut before the character that would pass 256.
        std::string capped = "A";
        for (int i = 0; i < 127; ++i)
            capped += gbk("股");
        struct Expected {
            std::string name;
            float ratio;
            float price;
        };
        const std::vector<Expected> expected = {
            {capped, 9.5F, 0.0F},     {gbk("甲 乙  丙 丁"), 0.0F, 0.0F}, {gbk("丙"), 0.0F, 0.0F},
            {gbk("丁"), 0.0F, 3.25F}, {gbk("戊"), 2.0F, 3.25F},          {gbk("己"), 1.5F, 12.5F},
            {gbk("庚"), 0.0F, 3.25F}, {gbk("辛"), 0.0F, 3.25F},
        };
        for (const Expected& e : expected) {
            ASSERT_TRUE(byName.count(e.name)) << text::gbkToUtf8(e.name.substr(0, 20));
            EXPECT_EQ(byName[e.name]->ratio, e.ratio) << text::gbkToUtf8(e.name.substr(0, 20));
            EXPECT_EQ(byName[e.name]->price, e.price) << text::gbkToUtf8(e.name.substr(0, 20));
        }
        // The list shows the same rows, none with a non-finite number.
        ASSERT_EQ(display.rows.size(), table.size());
        for (const results::CellRow& row : display.rows) {
            for (const std::string& cell : row)
                EXPECT_TRUE(cell.find("inf") == std::string::npos && cell.find("nan") == std::string::npos)
                    << cell.substr(0, 20);
        }
        // The decoy in the script does not become the date.
        const std::vector<FundInfo> funds = session.lastRunFunds();
        ASSERT_EQ(funds.size(), 1U);
        EXPECT_EQ(funds[0].asOfDate, "2024-03-31");
    }

    // The server's log: the page, the two US pages on the allowed server, and one quote request per row
    // whose query has exactly the four keys of the service.
    std::multiset<std::string> paths;
    std::multiset<std::string> secids;
    const std::string prefix =
        "ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58,f127,f170&secid=";
    for (const testing::ReceivedRequest& request : server.requests()) {
        paths.insert(request.path);
        if (request.path != kQuotePath)
            continue;
        ASSERT_EQ(request.query.rfind(prefix, 0), 0U) << request.query;
        secids.insert(request.query.substr(prefix.size()));
    }
    EXPECT_EQ(paths, (std::multiset<std::string>{
                         "/666666.html", "/us/EVIL.html", "/us/MOVED.html", std::string(kQuotePath),
                         std::string(kQuotePath), std::string(kQuotePath), std::string(kQuotePath),
                         std::string(kQuotePath), std::string(kQuotePath), std::string(kQuotePath),
                         std::string(kQuotePath), std::string(kQuotePath)}));
    EXPECT_EQ(secids,
              (std::multiset<std::string>{"1.600001", "0.000002", "1.600004", "1.600003%26fields%3Df1",
                                          ".AAPL", "105%26x%3D1.EVIL", ".MOVED", "1.600005", "1.600005"}));
    // Neither the US link nor the redirect reached the refused address.
    EXPECT_EQ(listener.acceptedConnections(), 0);
}

}  // namespace
}  // namespace corvelle::collect
