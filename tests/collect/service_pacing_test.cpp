// Refusals told from answers against real HTTP servers on 127.0.0.1 (every way a service pushes back, and
// answers with and without data), the backoff and the time budget against a fake clock, stopping during a
// wait, and the texts that tell the user.
#include "collect/service_pacing.h"

#include "collect/pushback_texts.h"
#include "tests/support/closing_server.h"
#include "tests/support/fake_pace_clock.h"
#include "tests/support/gbk.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::chrono_literals;
using testing::gbk;

// A 200 quote reply with rc 0 and a data object.
const char* const kQuote = R"({"rc":0,"data":{"f43":1800.5,"f57":"600519","f58":"x"}})";
// JSON that reports failure through Success false and a nonzero ErrCode.
const char* const kBusyReply =
    R"({"Datas":null,"ErrCode":61136403,"Success":false,"ErrMsg":"网络繁忙，请稍后重试！","TotalCount":0})";
// A 200 HTML page asking for a slider check; where JSON or a script is expected, it must count as
// the wrong kind.
const char* const kCaptchaPage =
    "<!DOCTYPE html><html><head><title>验证</title></head><body><div id=\"captcha\">请拖动滑块完成验证</div>"
    "</body></html>";
// Script text of the shape the archive service returns.
const char* const kArchiveScript = "var apidata={ content:\"\",arryear:[],curyear:0};";

struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    ExpectedReply expected;
    Refusal refusal;
};

TEST(RefusalOf, EveryReplyOfARealServerIsTold)
{
    // By these cases, 403, 429, 500 and 503 are refusals whatever the body, and 404 is not. A 200
    // is judged by whether its body fits the expected kind, by a false success flag or an error
    // code, and by being empty or blank for JSON and scripts. An empty 200 page is no refusal.
    const std::vector<ReplyCase> cases{
        {"a quote", 200, kQuote, ExpectedReply::Json, Refusal::None},
        {"a quote without a price", 200, R"({"rc":0,"data":null})", ExpectedReply::Json, Refusal::None},
        {"a quote after a byte-order mark and blanks", 200, "\xEF\xBB\xBF \r\n" + std::string(kQuote),
         ExpectedReply::Json, Refusal::None},
        {"a page", 200, "<html><body>no holdings</body></html>", ExpectedReply::Page, Refusal::None},
        {"an empty page", 200, "", ExpectedReply::Page, Refusal::None},
        {"a page not found", 404, "<html>404</html>", ExpectedReply::Page, Refusal::None},
        {"a quote not found", 404, "", ExpectedReply::Json, Refusal::None},
        {"an archive script", 200, kArchiveScript, ExpectedReply::Script, Refusal::None},
        {"an answer that says it succeeded", 200, R"({"Datas":[1],"ErrCode":0,"Success":true})",
         ExpectedReply::Json, Refusal::None},
        {"403", 403, "<html>Forbidden</html>", ExpectedReply::Json, Refusal::Status},
        {"429", 429, "", ExpectedReply::Page, Refusal::Status},
        {"503", 503, "<html>busy</html>", ExpectedReply::Script, Refusal::Status},
        {"500 with a quote's body", 500, kQuote, ExpectedReply::Json, Refusal::Status},
        {"a captcha page for a quote", 200, kCaptchaPage, ExpectedReply::Json, Refusal::WrongKind},
        {"a captcha page for the archive", 200, kCaptchaPage, ExpectedReply::Script, Refusal::WrongKind},
        {"JSON for a page", 200, R"({"data":{}})", ExpectedReply::Page, Refusal::WrongKind},
        {"JSON for the archive", 200, R"({"data":{}})", ExpectedReply::Script, Refusal::WrongKind},
        {"plain text for a quote", 200, "Forbidden", ExpectedReply::Json, Refusal::WrongKind},
        {"Success:false for a quote", 200, kBusyReply, ExpectedReply::Json, Refusal::ServiceError},
        {"Success:false for a page", 200, kBusyReply, ExpectedReply::Page, Refusal::ServiceError},
        {"success : false, spaced and in lower case", 200, R"({ "success" : false })", ExpectedReply::Json,
         Refusal::ServiceError},
        {"an error code alone", 200, R"({"Datas":null,"ErrCode":61136403})", ExpectedReply::Json,
         Refusal::ServiceError},
        {"an empty 200 for a quote", 200, "", ExpectedReply::Json, Refusal::Empty},
        {"an empty 200 for the archive", 200, " \n", ExpectedReply::Script, Refusal::Empty},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so no handler carries over between cases.
        corvelle::testing::TestServer server;
        server.get("/reply", [&c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            // The same content type is sent for every case, so the verdict cannot rest on the
            // header.
            response.set_content(c.body, "text/html; charset=utf-8");
        });
        server.start();
        const FetchResult fetched = httpGet(server.baseUrl() + "/reply");
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_STREQ(toString(refusalOf(fetched, c.expected)), toString(c.refusal));
    }

    // A service that closes the connection without a word gave no reply at all.
    corvelle::testing::ClosingServer closing;
    ASSERT_TRUE(closing.ready());
    const FetchResult closed = httpGet(closing.baseUrl() + "/api/qt/stock/get?secid=1.600519");
    EXPECT_EQ(closing.stop(), 1);
    // A dropped connection is NoReply, whatever kind of reply was expected.
    for (ExpectedReply expected : {ExpectedReply::Page, ExpectedReply::Json, ExpectedReply::Script})
        EXPECT_STREQ(toString(refusalOf(closed, expected)), toString(Refusal::NoReply));

    // Our own stop and a limit of ours are no refusal of the service.
    FetchResult stopped;
    stopped.failure = FetchFailure::Aborted;
    EXPECT_EQ(refusalOf(stopped, ExpectedReply::Json), Refusal::None);
    FetchResult tooLarge;
    tooLarge.failure = FetchFailure::TooLarge;
    EXPECT_EQ(refusalOf(tooLarge, ExpectedReply::Page), Refusal::None);
}

TEST(BackoffBefore, NothingBeforeThreeRefusalsThenDoublingFromTwoSecondsUpToThirty)
{
    // From three refusals in a row on, the wait is 2^(n-2) seconds capped at 30: n = 6 gives 16,
    // and n = 7 would give 32, so it is 30.
    const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 0},  {2, 0},  {3, 2},  {4, 4},
                                                 {5, 8}, {6, 16}, {7, 30}, {8, 30}, {100, 30}};
    for (const auto& [inARow, seconds] : cases)
        EXPECT_EQ(backoffBefore(inARow), std::chrono::seconds(seconds)) << inARow << " in a row";
}

// A quote service that answers or refuses (503) each request as its script says ('a' or 'r'; answers
// after the script's end), each request taking a given time on the fake clock.
class ScriptedService {
public:
    // Each request moves the fake clock first, so its time is already spent when the pacer judges
    // the reply. The n parameter is logged under the mutex because the server answers on its own
    // threads.
    ScriptedService(std::string script, std::chrono::milliseconds took,
                    std::shared_ptr<corvelle::testing::FakePaceClock> clock)
        : m_script(std::move(script))
    {
        m_server.get("/api/qt/stock/get",
                     [this, took, clock](const httplib::Request& request, httplib::Response& response) {
                         clock->advance(took);
                         const std::lock_guard lock(m_mutex);
                         m_asked.push_back(request.get_param_value("n"));
                         // The script is read by order of arrival, not by n.
                         const std::size_t index = m_asked.size() - 1;
                         // Past the script's end, every request is answered.
                         if (index < m_script.size() && m_script[index] == 'r') {
                             response.status = 503;
                             response.set_content("<html>busy</html>", "text/html");
                         } else {
                             response.set_content(kQuote, "application/json");
                         }
                     });
        m_server.start();
    }
    [[nodiscard]] std::string url(int n) const
    {
        return m_server.baseUrl() + "/api/qt/stock/get?n=" + std::to_string(n);
    }
    [[nodiscard]] std::vector<std::string> asked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    std::string m_script;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_asked;
    corvelle::testing::TestServer m_server;  // last: stopped before the rest goes
};

// asked, refused and notAsked are the expected tally counts, and gaveUp and budgetSpent are its
// two stop reasons.
struct PacingCase {
    const char* name;
    std::string script;
    int requests;
    std::chrono::minutes budget;
    std::chrono::milliseconds took;  // per request
    std::vector<int> waits;          // seconds, in order
    int asked;
    int refused;
    int notAsked;
    bool gaveUp;
    bool budgetSpent;
};

TEST(ServicePacer, WaitsAfterThreeRefusalsInARowStopsAfterEightAndKeepsToItsBudget)
{
    // In "rrrrarrra", three refusals bring a 2 s wait and a fourth a 4 s wait, then the answer
    // resets the count and three more refusals bring 2 s again. At 4 min per request, 8 min are
    // spent after two and a third is still made. In the last case, 2+4+8+16 = 30 s are spent, so
    // the next 30 s would reach the 60 s budget and is not waited.
    const std::vector<PacingCase> cases{
        {"answers never wait", "aaaaa", 5, 10min, 0ms, {}, 5, 0, 0, false, false},
        {"two refusals in a row do not wait", "rrarra", 6, 10min, 0ms, {}, 6, 4, 0, false, false},
        {"three in a row wait 2 s", "rrra", 4, 10min, 0ms, {2}, 4, 3, 0, false, false},
        {"an answer starts the count again", "rrrrarrra", 9, 10min, 0ms, {2, 4, 2}, 9, 7, 0, false, false},
        {"the waits double up to 30 s and the eighth refusal in a row ends the asking",
         std::string(12, 'r'),
         12,
         10min,
         0ms,
         {2, 4, 8, 16, 30},
         8,
         8,
         4,
         true,
         false},
        {"slow answers spend the budget", "aaaaa", 5, 10min, 4min, {}, 3, 0, 2, false, true},
        {"a wait that would spend the budget is not waited",
         std::string(12, 'r'),
         12,
         1min,
         0ms,
         {2, 4, 8, 16},
         7,
         7,
         5,
         false,
         true},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<corvelle::testing::FakePaceClock>();
        ScriptedService service(c.script, c.took, clock);
        std::atomic<bool> stop{false};
        std::vector<std::string> events;
        PacingEvents pacingEvents;
        // Events carry the service's number and the wait, so their order can be checked against
        // the waits the clock recorded.
        pacingEvents.waitStarts = [&events](Service service, std::chrono::seconds wait) {
            events.push_back(std::to_string(static_cast<int>(service)) + " waits " +
                             std::to_string(wait.count()));
        };
        pacingEvents.waitEnds = [&events](Service service) {
            events.push_back(std::to_string(static_cast<int>(service)) + " waited");
        };
        // The pacer takes the fake clock from its rules, so its waits can be read back from the
        // clock.
        ServicePacer pacer(PacingRules{c.budget, clock}, stop, pacingEvents);

        std::vector<std::string> expectedAsked;
        std::vector<ReplyState> states;
        for (int n = 0; n < c.requests; ++n) {
            const ServiceText reply =
                pacer.request(Service::Quotes, ExpectedReply::Json, [&] { return httpGet(service.url(n)); });
            states.push_back(reply.state);
            // A NotAsked reply never reached the server, so only the other requests are expected
            // in its log.
            if (reply.state != ReplyState::NotAsked)
                expectedAsked.push_back(std::to_string(n));
        }

        std::vector<std::chrono::milliseconds> waits;
        std::vector<std::string> expectedEvents;
        for (int seconds : c.waits) {
            waits.push_back(std::chrono::seconds(seconds));
            // Each wait must be announced as started and then ended; the quote service's number
            // here is 1.
            expectedEvents.push_back("1 waits " + std::to_string(seconds));
            expectedEvents.push_back("1 waited");
        }
        EXPECT_EQ(clock->waits(), waits);
        EXPECT_EQ(events, expectedEvents);
        // Every request made is a new one, in order: nothing that got a reply is asked again.
        EXPECT_EQ(service.asked(), expectedAsked);
        const ServiceTally& tally = pacer.tally(Service::Quotes);
        EXPECT_EQ(tally.asked, c.asked);
        EXPECT_EQ(tally.refused, c.refused);
        EXPECT_EQ(tally.notAsked, c.notAsked);
        EXPECT_EQ(tally.gaveUp, c.gaveUp);
        EXPECT_EQ(tally.budgetSpent, c.budgetSpent);
        for (int n = 0; n < c.requests; ++n) {
            const std::size_t at = static_cast<std::size_t>(n);
            // Requests from index asked onward are expected NotAsked; before that the script
            // decides, and requests past the script's end are answered.
            const ReplyState expected = n >= c.asked                                  ? ReplyState::NotAsked
                                        : at < c.script.size() && c.script[at] == 'r' ? ReplyState::Refused
                                                                                      : ReplyState::Received;
            EXPECT_EQ(states[at], expected) << "request " << n;
        }
        // The other services were not touched.
        EXPECT_EQ(pacer.tally(Service::FundSite).asked, 0);
        EXPECT_EQ(pacer.tally(Service::Archive).asked, 0);
    }
}

TEST(ServicePacer, EachServiceIsPacedOnItsOwn)
{
    auto clock = std::make_shared<corvelle::testing::FakePaceClock>();
    // Three refusals bring the quote service to its waiting point. The fund-site request made
    // right after must not wait, while the fourth quote request waits 2 s.
    ScriptedService refusing(std::string(4, 'r'), 0ms, clock);
    ScriptedService answering("aaaa", 0ms, clock);
    std::atomic<bool> stop{false};
    ServicePacer pacer(PacingRules{10min, clock}, stop);
    for (int n = 0; n < 3; ++n)
        (void)pacer.request(Service::Quotes, ExpectedReply::Json, [&] { return httpGet(refusing.url(n)); });
    // The quote service's refusals make the fund site wait for nothing.
    EXPECT_EQ(pacer.request(Service::FundSite, ExpectedReply::Json, [&] { return httpGet(answering.url(0)); })
                  .state,
              ReplyState::Received);
    EXPECT_TRUE(clock->waits().empty());
    EXPECT_EQ(
        pacer.request(Service::Quotes, ExpectedReply::Json, [&] { return httpGet(refusing.url(3)); }).state,
        ReplyState::Refused);
    EXPECT_EQ(clock->waits(), (std::vector<std::chrono::milliseconds>{2s}));
}

TEST(ServicePacer, StopEndsAWaitAtOnceAndNothingMoreIsAsked)
{
    auto clock = std::make_shared<corvelle::testing::FakePaceClock>();
    // The clock's next wait is held open so the stop can land during it.
    clock->holdWaits();
    ScriptedService service(std::string(5, 'r'), 0ms, clock);
    std::atomic<bool> stop{false};
    ServicePacer pacer(PacingRules{10min, clock}, stop);
    std::vector<ReplyState> states;
    std::thread run([&] {
        for (int n = 0; n < 5; ++n)
            states.push_back(
                pacer.request(Service::Quotes, ExpectedReply::Json, [&] { return httpGet(service.url(n)); })
                    .state);
    });
    // The stop is set only once the pacer sits in the 2 s wait after the third refusal.
    ASSERT_TRUE(clock->waitUntilHolding());
    stop.store(true);
    run.join();
    EXPECT_EQ(clock->waitsCutShort(), 1) << "the wait ended by the stop, not by running out";
    EXPECT_EQ(service.asked().size(), 3U);
    EXPECT_EQ(states, (std::vector<ReplyState>{ReplyState::Refused, ReplyState::Refused, ReplyState::Refused,
                                               ReplyState::NotAsked, ReplyState::NotAsked}));
    EXPECT_EQ(pacer.tally(Service::Quotes).notAsked, 0) << "a stopped run leaves nothing out on its own";
}

struct LinesCase {
    const char* name;
    Service service;
    ServiceTally tally;
    std::vector<std::string> lines;  // UTF-8
};

TEST(PushbackTexts, WhatTheUserIsToldOfEachService)
{
    // By these cases, a tally gives a count line when it has refusals, and a second line when it
    // gave up or spent its budget; the budget line shows the 10 minutes passed in.
    ServiceTally none;
    ServiceTally refused;
    refused.refused = 3;
    ServiceTally gaveUp;
    gaveUp.refused = 9;
    gaveUp.gaveUp = true;
    gaveUp.notAsked = 2;
    ServiceTally spent;
    spent.refused = 1;
    spent.budgetSpent = true;
    ServiceTally spentWithoutRefusals;
    spentWithoutRefusals.budgetSpent = true;
    const std::vector<LinesCase> cases{
        {"quotes that came", Service::Quotes, none, {}},
        {"refused quotes", Service::Quotes, refused, {"行情服务拒绝了 3 次请求，这些股票的价格记为 0"}},
        {"refused pages", Service::FundSite, refused, {"基金网站拒绝了 3 只基金的页面"}},
        {"refused quarters", Service::Archive, refused, {"档案服务拒绝了 3 只基金的季度持仓"}},
        {"quotes given up",
         Service::Quotes,
         gaveUp,
         {"行情服务拒绝了 9 次请求，这些股票的价格记为 0",
          "行情服务连续 8 次拒绝，本次不再向它请求，其余股票的价格记为 0"}},
        {"pages given up",
         Service::FundSite,
         gaveUp,
         {"基金网站拒绝了 9 只基金的页面", "基金网站连续 8 次拒绝，本次不再向它请求，其余基金记为没有持仓"}},
        {"quarters given up",
         Service::Archive,
         gaveUp,
         {"档案服务拒绝了 9 只基金的季度持仓", "档案服务连续 8 次拒绝，本次不再向它请求，其余基金无从比较"}},
        {"the quotes' budget spent",
         Service::Quotes,
         spent,
         {"行情服务拒绝了 1 次请求，这些股票的价格记为 0",
          "行情服务的时间预算（10 分钟）已用完，本次不再向它请求，其余股票的价格记为 0"}},
        {"a slow fund site's budget spent",
         Service::FundSite,
         spentWithoutRefusals,
         {"基金网站的时间预算（10 分钟）已用完，本次不再向它请求，其余基金记为没有持仓"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(gbk(line));
        EXPECT_EQ(pushbackLines(c.service, c.tally, 10min), expected);
    }
    // Lines join with a full-width semicolon, and no lines give an empty status.
    EXPECT_EQ(pushbackStatusLine({gbk("甲"), gbk("乙")}), gbk("甲；乙"));
    EXPECT_EQ(pushbackStatusLine({}), "");
    EXPECT_EQ(serviceWaitText(Service::Quotes, 2s), gbk("行情服务繁忙，2 秒后重试"));
    EXPECT_EQ(serviceWaitText(Service::FundSite, 30s), gbk("基金网站繁忙，30 秒后重试"));
    EXPECT_EQ(serviceWaitText(Service::Archive, 4s), gbk("档案服务繁忙，4 秒后重试"));
}

}  // namespace
}  // namespace corvelle::collect
