// The archive request against real HTTP servers on 127.0.0.1: its address and headers, the address
// policy and abort it shares with every request, the bundled sample site's archive replies read by the
// real reader (and refused to a request without those headers), and a batch against a service that
// refuses.
#include "collect/archive_fetch.h"

#include "tests/support/fake_pace_clock.h"
#include "tests/support/held_response.h"
#include "tests/support/test_server.h"
#include "text/charset.h"
#include "tools/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

// Loads the sample site's data once, on the first call, and keeps it in a function-local static.
// On failure it records a non-fatal failure and returns empty data, so the tests that need funds
// fail on their own checks.
const samplesite::SiteData& siteData()
{
    static const samplesite::SiteData data = [] {
        samplesite::LoadResult loaded = samplesite::loadSiteData(samplesite::sourceDataFolder());
        if (!loaded.data) {
            ADD_FAILURE() << loaded.error;
            return samplesite::SiteData{};
        }
        return std::move(*loaded.data);
    }();
    return data;
}

// A minimal archive reply: one quarter block dated 2025-12-31 with one holding, and arryear
// listing only 2025, so no earlier year can be asked after it.
const char* const kOneBlock =
    "var apidata={ content:\"<div class='boxitem'>2025年4季度股票投资明细 截止至：2025-12-31<table><tr>"
    "<th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr><tr><td>600519</td><td>贵州茅台</td>"
    "<td>9.87%</td></tr></table>\",arryear:[2025],curyear:2025};";

TEST(ArchiveFetch, AsksWithTheFundCodeAndTheReferer)
{
    corvelle::testing::TestServer server;
    server.serve("/api/FundArchivesDatas.aspx", kOneBlock, "application/javascript; charset=utf-8");
    server.start();
    ServiceAddresses addresses;
    // Because the archive service carries an /api prefix, both the request path and the Referer
    // include it.
    addresses.archiveService = server.baseUrl() + "/api";
    std::atomic<bool> abort{false};
    const FetchLimits limits = archiveLimits(addresses, {}, &abort);

    // One quarter with one holding comes back; the name is compared in GBK, so the UTF-8 reply was
    // converted.
    const std::vector<ArchiveQuarter> quarters = fetchArchive(addresses, "481010", limits, &abort).quarters;
    ASSERT_EQ(quarters.size(), 1U);
    EXPECT_EQ(quarters[0].asOfDate, "2025-12-31");
    ASSERT_EQ(quarters[0].holdings.size(), 1U);
    EXPECT_EQ(quarters[0].holdings[0].name, text::utf8ToGbk("贵州茅台"));

    // A code is any six bytes the user typed: encoded, it stays inside its own query value.
    (void)fetchArchive(addresses, "1&type", limits, &abort);
    // Two calls made exactly two requests: kOneBlock lists no earlier year, so neither call asked
    // a second one.
    const std::vector<corvelle::testing::ReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].path, "/api/FundArchivesDatas.aspx");
    // The query keeps a fixed order, with year and month left empty, which means the newest year.
    EXPECT_EQ(requests[0].query, "type=jjcc&code=481010&topline=10&year=&month=");
    // Asked as the fund's own holdings page asks: from that page, by its script.
    EXPECT_EQ(requests[0].header("Referer"), server.baseUrl() + "/api/ccmx_481010.html");
    EXPECT_EQ(requests[0].header("X-Requested-With"), "XMLHttpRequest");
    // The & in the code is sent as %26, so it cannot start a parameter of its own.
    EXPECT_EQ(requests[1].query, "type=jjcc&code=1%26type&topline=10&year=&month=");
    // (cpp-httplib hands a Referer over decoded; the request carried "ccmx_1%26type.html".)
    EXPECT_EQ(requests[1].header("Referer"), server.baseUrl() + "/api/ccmx_1&type.html");

    // Aborted before the request: nothing is sent.
    abort.store(true);
    // After the abort, the call returns no quarters and the server's count stays at two.
    EXPECT_TRUE(fetchArchive(addresses, "481010", limits, &abort).quarters.empty());
    EXPECT_EQ(server.requests().size(), 2U);
}

TEST(ArchiveFetch, RedirectsReachNoOtherLocalService)
{
    corvelle::testing::TestServer elsewhere;
    elsewhere.serve("/FundArchivesDatas.aspx", kOneBlock);
    elsewhere.start();
    corvelle::testing::TestServer archive;
    archive.get(R"(/FundArchivesDatas\.aspx)", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(elsewhere.baseUrl() + "/FundArchivesDatas.aspx");
    });
    archive.start();
    ServiceAddresses addresses;
    addresses.archiveService = archive.baseUrl();
    const FetchLimits limits = archiveLimits(addresses, {}, nullptr);
    // The redirect is not followed: no quarter comes back, and the other server sees no request.
    EXPECT_TRUE(fetchArchive(addresses, "481010", limits, nullptr).quarters.empty());
    EXPECT_EQ(elsewhere.requestCount("/FundArchivesDatas.aspx"), 0);

    // Once the other server is a configured service, the same redirect is followed.
    addresses.quoteService = elsewhere.baseUrl();
    // The limits are built again from the changed addresses here; the reply read through the
    // redirect holds its one quarter.
    EXPECT_EQ(
        fetchArchive(addresses, "481010", archiveLimits(addresses, {}, nullptr), nullptr).quarters.size(),
        1U);

    // A Referer that could end its header line is never sent.
    FetchLimits broken = limits;
    // The Referer carries CR LF; httpGet gives FetchFailure::Other instead of a status.
    broken.referer = "http://x/\r\nX-Injected: 1";
    EXPECT_EQ(httpGet(addresses.archiveService + "/", broken).failure, FetchFailure::Other);
}

TEST(ArchiveFetch, AnAbortFromAnotherThreadEndsTheRequestUnderWayAndAsksNoMore)
{
    corvelle::testing::TestServer server;
    // The handler waits three seconds before replying, so the first request is still under way
    // when the abort is set.
    server.get(R"(/FundArchivesDatas\.aspx)", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        response.set_content(kOneBlock, "application/javascript");
    });
    server.start();
    ServiceAddresses addresses;
    addresses.archiveService = server.baseUrl();
    std::atomic<bool> abort{false};
    std::atomic<int> started{0};
    std::atomic<int> read{0};
    ArchiveProgress progress;
    progress.starting = [&](std::size_t) { started.fetch_add(1); };
    progress.read = [&](std::size_t, ArchiveReply) { read.fetch_add(1); };
    bool complete = true;
    // The batch of three codes runs on a worker thread while the main thread polls every 5 ms
    // until the first request arrives, and only then raises the abort.
    std::thread worker([&] {
        complete = fetchArchives(addresses, {"000001", "000002", "000003"}, {}, abort, progress);
    });
    while (server.requestCount("/FundArchivesDatas.aspx") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    abort.store(true);
    worker.join();
    // The batch reports that it did not finish: only the first code started, and the other two
    // were never asked.
    EXPECT_FALSE(complete);
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(read.load(), 0) << "an aborted request reports nothing";
    EXPECT_EQ(server.requestCount("/FundArchivesDatas.aspx"), 1);
}

// An archive reply (UTF-8, as the service sends it) of the given quarters' blocks, whose dates are all
// that matters here, and envelope members.
std::string yearReply(const std::vector<std::string>& dates, const std::string& members)
{
    // Each block holds one holding whose ratio is the day of its date, so "2025-09-30" gives
    // 30.00%. The blocks follow the order of the dates passed in.
    std::string content;
    for (const std::string& date : dates)
        content += "<div class='boxitem'>股票投资明细 截止至：" + date +
                   "<table><tr><th>股票代码</th><th>股票名称</th><th>占净值比例</th></tr>"
                   "<tr><td>600519</td><td>贵州茅台</td><td>" +
                   date.substr(8) + ".00%</td></tr></table>";
    return "var apidata={ content:\"" + content + "\"," + members + "};";
}

TEST(ArchiveFetch, AsksTheYearBeforeOnceWhenTheNewestYearHoldsFewerThanTwoQuarters)
{
    // askedYears lists the year parameter of each request in order; an empty string is the request
    // for the newest year.
    struct Case {
        const char* name;
        std::string newest;                   // the reply to year= (UTF-8)
        std::string earlier;                  // the reply to year=2025
        std::vector<std::string> askedYears;  // the year= values sent, in order
        bool readable;
        std::vector<std::string> dates;  // the quarters handed on, newest first
    };
    // q1 is the first quarter of its year, so on its own it leaves fewer than two quarters.
    const std::string q1 = "2026-03-31";
    // The 2025 quarters are given oldest first, so the expected dates show that fetchArchive puts
    // the newest first.
    const std::vector<std::string> year2025 = {"2025-09-30", "2025-12-31"};  // oldest first
    // A second request is made only when the newest reply holds fewer than two quarters, and it
    // asks the nearest year listed in arryear below curyear, or below the quarter's own year when
    // curyear is absent. For arryear [2024,2026,2025] with curyear 2026, the year asked is 2025.
    // An unreadable earlier year keeps q1 but marks the reply unreadable.
    const std::vector<Case> cases = {
        {"the year's first quarter",
         yearReply({q1}, "arryear:[2026,2025],curyear:2026"),
         yearReply(year2025, "arryear:[2026,2025],curyear:2025"),
         {"", "2025"},
         true,
         {q1, "2025-12-31", "2025-09-30"}},
        {"no earlier year", yearReply({q1}, "arryear:[2026],curyear:2026"), "", {""}, true, {q1}},
        {"two quarters already",
         yearReply({q1, "2026-06-30"}, "arryear:[2026,2025],curyear:2026"),
         "",
         {""},
         true,
         {"2026-06-30", q1}},
        {"nothing yet this year",
         yearReply({}, "arryear:[2026,2025],curyear:2026"),
         yearReply(year2025, "arryear:[2026,2025],curyear:2025"),
         {"", "2025"},
         true,
         {"2025-12-31", "2025-09-30"}},
        {"only a later year listed",
         yearReply({q1}, "arryear:[2027,2026],curyear:2026"),
         "",
         {""},
         true,
         {q1}},
        {"years in any order, the nearest earlier one asked",
         yearReply({q1}, "arryear:[2024,2026,2025],curyear:2026"),
         yearReply(year2025, "arryear:[2026,2025,2024],curyear:2025"),
         {"", "2025"},
         true,
         {q1, "2025-12-31", "2025-09-30"}},
        {"no curyear: the quarter's own year",
         yearReply({q1}, "arryear:[2026,2025]"),
         yearReply(year2025, "arryear:[2026,2025]"),
         {"", "2025"},
         true,
         {q1, "2025-12-31", "2025-09-30"}},
        {"a newest year that cannot be read",
         "var apidata={ content:\"<div class='boxitem'>",
         "",
         {""},
         false,
         {}},
        {"an earlier year that cannot be read",
         yearReply({q1}, "arryear:[2026,2025],curyear:2026"),
         "var apidata={ content:\"",
         {"", "2025"},
         false,
         {q1}},
        {"a service that ignores the year",
         yearReply({q1}, "arryear:[2026,2025],curyear:2026"),
         yearReply({q1}, "arryear:[2026,2025],curyear:2026"),
         {"", "2025"},
         true,
         {q1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvelle::testing::TestServer server;
        // A year parameter of 2025 gets c.earlier; any other value, including the empty one, gets
        // c.newest. c.earlier is empty only in cases where no second request is expected.
        server.get(R"(/FundArchivesDatas\.aspx)",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       const bool earlier = request.get_param_value("year") == "2025";
                       response.set_content(earlier ? c.earlier : c.newest, "application/javascript");
                   });
        server.start();
        ServiceAddresses addresses;
        addresses.archiveService = server.baseUrl();
        std::atomic<bool> abort{false};
        // Each case uses a new server, so requests() holds only that case's requests.
        const ArchiveReply reply =
            fetchArchive(addresses, "100001", archiveLimits(addresses, {}, &abort), &abort);

        // When the service ignores the year and sends q1 again, the result still holds q1 only
        // once.
        EXPECT_EQ(reply.readable, c.readable);
        std::vector<std::string> dates;
        for (const ArchiveQuarter& quarter : reply.quarters)
            dates.push_back(quarter.asOfDate);
        EXPECT_EQ(dates, c.dates);
        const std::vector<corvelle::testing::ReceivedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), c.askedYears.size());
        // The second request differs from the first only in its year: its headers are the same.
        for (std::size_t k = 0; k < requests.size(); ++k) {
            // The same request but for its year, with the same headers.
            EXPECT_EQ(requests[k].query,
                      "type=jjcc&code=100001&topline=10&year=" + c.askedYears[k] + "&month=");
            EXPECT_EQ(requests[k].header("Referer"), server.baseUrl() + "/ccmx_100001.html");
            EXPECT_EQ(requests[k].header("X-Requested-With"), "XMLHttpRequest");
        }
    }
}

TEST(ArchiveFetch, TheYearBeforeIsAskedUnderTheSameAbortAndBorder)
{
    // The earlier year's reply is held: an abort ends that request at once.
    corvelle::testing::TestServer server;
    // HeldResponse holds the reply until it is released; only the request for year 2025 is routed
    // to it.
    corvelle::testing::HeldResponse held(yearReply({"2025-12-31"}, "arryear:[2026,2025]"));
    const auto holdEarlier = held.handler();
    server.get(R"(/FundArchivesDatas\.aspx)",
               [&](const httplib::Request& request, httplib::Response& response) {
                   if (request.get_param_value("year") == "2025")
                       return holdEarlier(request, response);
                   response.set_content(yearReply({"2026-03-31"}, "arryear:[2026,2025],curyear:2026"),
                                        "application/javascript");
               });
    server.start();
    ServiceAddresses addresses;
    addresses.archiveService = server.baseUrl();
    std::atomic<bool> abort{false};
    const FetchLimits limits = archiveLimits(addresses, {}, &abort);
    ArchiveReply reply;
    // The worker is blocked on the held request for the earlier year when the main thread raises
    // the abort.
    std::thread worker([&] { reply = fetchArchive(addresses, "100001", limits, &abort); });
    ASSERT_TRUE(held.waitUntilRequested());
    abort.store(true);
    worker.join();
    // The held reply was never sent, and the newest year's single quarter does not make the reply
    // readable.
    EXPECT_FALSE(held.answered()) << "the earlier year's request went on after the abort";
    EXPECT_FALSE(reply.readable);
    // Releasing the hold lets the held handler return.
    held.release();

    // The earlier year's reply redirects to a local service nobody configured: nothing reaches it.
    corvelle::testing::TestServer elsewhere;
    elsewhere.serve("/FundArchivesDatas.aspx", yearReply({"2025-12-31"}, "arryear:[2025]"));
    elsewhere.start();
    corvelle::testing::TestServer redirecting;
    redirecting.get(R"(/FundArchivesDatas\.aspx)",
                    [&](const httplib::Request& request, httplib::Response& response) {
                        if (request.get_param_value("year") == "2025")
                            return response.set_redirect(elsewhere.baseUrl() + "/FundArchivesDatas.aspx");
                        response.set_content(yearReply({"2026-03-31"}, "arryear:[2026,2025],curyear:2026"),
                                             "application/javascript");
                    });
    redirecting.start();
    addresses.archiveService = redirecting.baseUrl();
    const ArchiveReply redirected =
        fetchArchive(addresses, "100001", archiveLimits(addresses, {}, nullptr), nullptr);
    // Both years were asked, the redirect for the earlier one was not followed, and only the
    // newest year's one quarter is kept.
    EXPECT_EQ(redirecting.requests().size(), 2U);
    EXPECT_EQ(elsewhere.requestCount("/FundArchivesDatas.aspx"), 0);
    EXPECT_EQ(redirected.quarters.size(), 1U);
}

TEST(ArchiveFetch, AnArchiveNobodyChoseIsNeverAsked)
{
    corvelle::testing::TestServer server;
    server.serve("/FundArchivesDatas.aspx", kOneBlock, "application/javascript; charset=utf-8");
    server.start();
    ServiceAddresses addresses;
    addresses.archiveService = server.baseUrl();
    // An archive service that was not chosen is never contacted: the batch still reports that it
    // finished, and nothing is read.
    addresses.archiveServiceChosen = false;
    std::atomic<bool> abort{false};
    std::size_t read = 0;
    ArchiveProgress progress;
    progress.read = [&](std::size_t, ArchiveReply reply) { read += reply.quarters.size(); };
    EXPECT_TRUE(fetchArchives(addresses, {"481010", "002264"}, {}, abort, progress));
    EXPECT_EQ(read, 0U);
    EXPECT_TRUE(server.requests().empty());
}

TEST(ArchiveFetch, SampleSiteServesEveryFundsQuartersYearByYear)
{
    const samplesite::SiteData& data = siteData();
    ASSERT_FALSE(data.funds.empty());
    corvelle::testing::TestServer server;
    // The same site answers as fund page service, quote service and archive service; the third
    // address is the archive.
    samplesite::registerSampleSite(server.server(), std::make_shared<const samplesite::SiteData>(data));
    server.start();
    ServiceAddresses addresses{server.baseUrl() + "/", server.baseUrl(), server.baseUrl()};
    const FetchLimits limits = archiveLimits(addresses, {}, nullptr);
    // Makes one raw request for a single year, with the Referer for the given code, and reads the
    // reply without fetchArchive's choice of years; year 0 is used for the newest year's reply.
    const auto ask = [&](const std::string& code, int year) {
        FetchLimits asked = limits;
        asked.referer = archiveReferer(addresses.archiveService, code);
        return readArchiveReply(
            fetchText(archiveAddress(addresses.archiveService, code, year), asked, nullptr));
    };

    // Holds the number of quarters of each fund; at the end it must be exactly {1,2,3,4}, so the
    // site covers every count.
    std::set<std::size_t> counts;
    bool crossesAYear = false;
    for (const samplesite::Fund& fund : data.funds) {
        SCOPED_TRACE("fund " + fund.code);
        // The newest year's reply, then every year it lists: one year's quarters each.
        const ArchiveReply newestYear = ask(fund.code, 0);
        ASSERT_TRUE(newestYear.readable);
        ASSERT_FALSE(newestYear.years.empty());
        EXPECT_EQ(newestYear.currentYear, newestYear.years.front());
        std::vector<ArchiveQuarter> quarters;
        // Each year listed must answer with that year's quarters alone, shown by the year of each
        // date.
        for (const int year : newestYear.years) {
            const ArchiveReply ofYear = ask(fund.code, year);
            EXPECT_EQ(ofYear.currentYear, year);
            EXPECT_FALSE(ofYear.quarters.empty());
            for (const ArchiveQuarter& quarter : ofYear.quarters) {
                EXPECT_EQ(yearOfDate(quarter.asOfDate), year);
                quarters.push_back(quarter);
            }
        }
        // After ordering, the newest quarter comes first, as the check that each date is below the
        // one before it confirms.
        orderQuartersByDate(quarters);
        counts.insert(quarters.size());
        // kSingleQuarterFund is the fund expected to have exactly one quarter; every other fund
        // has at least two.
        if (fund.code == samplesite::kSingleQuarterFund)
            EXPECT_EQ(quarters.size(), 1U);
        else
            EXPECT_GE(quarters.size(), 2U);
        EXPECT_LE(quarters.size(), 4U);
        ASSERT_FALSE(quarters.empty());
        EXPECT_EQ(quarters[0].asOfDate, fund.asOfDate);
        // The newest quarter holds the fund's own holdings, in page order (the nine-column block).
        ASSERT_EQ(quarters[0].holdings.size(), fund.holdings.size());
        for (std::size_t k = 0; k < fund.holdings.size(); ++k)
            EXPECT_EQ(quarters[0].holdings[k].code, fund.holdings[k].code);
        // Older quarters (seven columns, page links) lack the newest's first stock and hold one it does not.
        for (std::size_t q = 1; q < quarters.size() && !fund.holdings.empty(); ++q) {
            EXPECT_LT(quarters[q].asOfDate, quarters[q - 1].asOfDate);
            EXPECT_EQ(quarters[q].holdings.size(), fund.holdings.size());
            for (const ArchiveHolding& holding : quarters[q].holdings)
                EXPECT_TRUE(holding.ratio > 0.0F && !holding.code.empty() && !holding.name.empty());
        }

        // What 持仓变化 is handed: the latest quarter and the one before it, across a year when need be.
        const ArchiveReply fetched = fetchArchive(addresses, fund.code, limits, nullptr);
        EXPECT_TRUE(fetched.readable);
        ASSERT_EQ(fetched.quarters.size() >= 2, quarters.size() >= 2);
        for (std::size_t q = 0; q < 2 && q < quarters.size(); ++q)
            EXPECT_EQ(fetched.quarters[q], quarters[q]) << "quarter " << q;
        // Set when the newest year alone holds one quarter and fetchArchive still returns two,
        // which means it asked the year before.
        crossesAYear = crossesAYear || (newestYear.quarters.size() == 1 && fetched.quarters.size() >= 2);
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{1, 2, 3, 4}));
    EXPECT_TRUE(crossesAYear) << "no fund's comparison reaches into the year before";
    // The newest-year reply for kYearsFirstQuarterFund holds exactly one quarter.
    EXPECT_EQ(ask(std::string(samplesite::kYearsFirstQuarterFund), 0).quarters.size(), 1U);
}

TEST(ArchiveFetch, SampleSiteAnswersOnlyRequestsAskedAsTheFundsPageAsks)
{
    corvelle::testing::TestServer server;
    samplesite::registerSampleSite(server.server(), std::make_shared<const samplesite::SiteData>(siteData()));
    server.start();
    const std::string own = server.baseUrl() + "/ccmx_481010.html";
    struct Case {
        const char* name;
        std::string referer;
        bool xmlHttpRequest;
        bool answered;
    };
    const std::vector<Case> cases{
        {"both headers", own, true, true},
        {"neither header", "", false, false},
        {"the Referer alone", own, false, false},
        {"X-Requested-With alone", "", true, false},
        {"the service's root as Referer", server.baseUrl() + "/", true, false},
        {"another fund's page as Referer", server.baseUrl() + "/ccmx_002264.html", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FetchLimits limits;
        limits.referer = c.referer;
        limits.xmlHttpRequest = c.xmlHttpRequest;
        // Only the headers set in the case are sent. The status is 200 even when a request is
        // refused; a refused request gets the site's empty archive reply.
        const FetchResult reply = httpGet(archiveAddress(server.baseUrl(), "481010"), limits);
        EXPECT_EQ(reply.status, 200);
        // An answered request parses into at least two blocks for fund 481010.
        EXPECT_EQ(parseArchiveReply(bodyText(reply)).size() >= 2, c.answered);
        if (!c.answered) {
            EXPECT_EQ(reply.body, samplesite::emptyArchiveReply());
        }
    }
}

TEST(ArchiveFetch, ABatchWaitsForARefusingServiceAndStopsAskingItAfterEightRefusals)
{
    // The fake clock records each wait instead of sleeping. It is shared by both cases, so before
    // marks where the current case's waits begin.
    auto clock = std::make_shared<corvelle::testing::FakePaceClock>();
    corvelle::testing::TestServer refusing;
    // Every archive request is refused with status 503.
    refusing.get(R"(/FundArchivesDatas\.aspx)", [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("<html>busy</html>", "text/html");
    });
    refusing.start();
    corvelle::testing::TestServer sample;
    samplesite::registerSampleSite(sample.server(), std::make_shared<const samplesite::SiteData>(siteData()));
    sample.start();

    struct Case {
        const char* name;
        std::string archiveService;
        std::vector<ReplyState> states;
        std::vector<std::chrono::milliseconds> waits;
        int refused;
        bool gaveUp;
    };
    using enum ReplyState;
    using namespace std::chrono_literals;
    // The refusing service gets eight attempts with five waits between them: 2 s, doubling to 16
    // s, then 30 s. After the eighth refusal the last two codes are reported NotAsked, and the
    // tally marks that the batch gave up.
    const std::vector<Case> cases{
        {"a service that answers", sample.baseUrl(), std::vector<ReplyState>(10, Received), {}, 0, false},
        {"a service that refuses",
         refusing.baseUrl(),
         {Refused, Refused, Refused, Refused, Refused, Refused, Refused, Refused, NotAsked, NotAsked},
         {2s, 4s, 8s, 16s, 30s},
         8,
         true},
    };
    // The first ten sample funds, so the batch has more codes than the eight refusals allowed.
    std::vector<std::string> codes;
    for (std::size_t k = 0; k < 10; ++k)
        codes.push_back(siteData().funds.at(k).code);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = clock->waits().size();
        // The fund and quote services are always the sample site; only the archive service changes
        // from case to case.
        ServiceAddresses addresses{sample.baseUrl() + "/", sample.baseUrl(), c.archiveService};
        FetchLimits limits;
        limits.pacing.clock = clock;
        std::atomic<bool> abort{false};
        std::vector<ReplyState> states;
        std::vector<std::string> events;
        std::optional<ServiceTally> tally;
        ArchiveProgress progress;
        progress.replyState = [&](std::size_t, ReplyState state) { states.push_back(state); };
        // read is called for every code; a reply whose state is not Received must carry no
        // quarters.
        progress.read = [&](std::size_t index, ArchiveReply reply) {
            if (states.at(index) != Received) {
                EXPECT_TRUE(reply.quarters.empty()) << index;
            }
        };
        // waiting reports whole seconds, so the expected events divide the milliseconds by 1000,
        // and each wait is followed by "waited".
        progress.waiting = [&](std::chrono::seconds wait) {
            events.push_back("wait " + std::to_string(wait.count()));
        };
        progress.waited = [&] { events.push_back("waited"); };
        // tallied receives the tally for the service and a budget that must be ten minutes.
        progress.tallied = [&](const ServiceTally& seen, std::chrono::minutes budget) {
            tally = seen;
            EXPECT_EQ(budget, std::chrono::minutes(10));
        };
        // Even the batch that gave up returns true, since no abort was raised.
        EXPECT_TRUE(fetchArchives(addresses, codes, limits, abort, progress));
        EXPECT_EQ(states, c.states);
        const std::vector<std::chrono::milliseconds> all = clock->waits();
        EXPECT_EQ(std::vector<std::chrono::milliseconds>(all.begin() + static_cast<std::ptrdiff_t>(before),
                                                         all.end()),
                  c.waits);
        std::vector<std::string> expectedEvents;
        for (std::chrono::milliseconds wait : c.waits) {
            expectedEvents.push_back("wait " + std::to_string(wait.count() / 1000));
            expectedEvents.push_back("waited");
        }
        EXPECT_EQ(events, expectedEvents);
        ASSERT_TRUE(tally.has_value());
        EXPECT_EQ(tally->refused, c.refused);
        EXPECT_EQ(tally->gaveUp, c.gaveUp);
    }
    // Across both cases the refusing server saw exactly eight requests: the two codes marked
    // NotAsked never reached it.
    EXPECT_EQ(refusing.requestCount("/FundArchivesDatas.aspx"), 8);
}

}  // namespace
}  // namespace corvelle::collect
