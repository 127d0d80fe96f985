// An analysis against services that push back, over real HTTP on 127.0.0.1 with a fake pace clock: each
// way of refusing is counted and named in the status line and the run summary, a refused price says so in
// its row's tooltip, the run waits before the next request instead of hammering, stops asking after eight
// refusals in a row or once a service's time is spent, and closing ends a wait at once.
#include "results/analysis_session.h"
#include "results/results_snapshot.h"

#include "tests/results/analysis_fixtures.h"
#include "tests/support/closing_server.h"
#include "tests/support/fake_pace_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::results {
namespace {

using testing::gbk;
using namespace std::chrono_literals;

// Records what the session posts: rows with their tooltips, and the progress label's texts and tooltips.
class PushbackDisplay final : public ResultsDisplay {
public:
    void showRows(std::shared_ptr<const ResultsSnapshot> snapshot) override
    {
        rows.clear();
        for (const ShownRow& shown : snapshot->rows)
            rows.push_back({shown.cells, shown.toolTip});
    }
    [[nodiscard]] int rowCount() const override { return static_cast<int>(rows.size()); }
    void setProgressText(const std::string& gbkText) override { texts.push_back(gbkText); }
    void setProgressToolTip(const std::string& gbkText) override { summary = gbkText; }

    struct Row {
        CellRow cells;
        std::string toolTip;
    };
    [[nodiscard]] const Row* row(const std::string& utf8Name) const
    {
        for (const Row& shown : rows)
            if (shown.cells[1] == gbk(utf8Name))
                return &shown;
        return nullptr;
    }

    std::vector<Row> rows;
    std::vector<std::string> texts;
    std::string summary;
};

using Handler = testing::TestServer::Handler;

Handler replying(int status, std::string body, std::string type = "text/html; charset=utf-8")
{
    return [status, body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                    httplib::Response& response) {
        response.status = status;
        response.set_content(body, type);
    };
}

// One run over the fixture site, some of whose routes are taken over, with the quote service elsewhere
// when quoteService is given.
class PushbackRun {
public:
    PushbackRun(
        const testing::FixtureFundSite::Routes& routes, std::optional<std::string> quoteService = {},
        std::chrono::minutes budget = 10min,
        std::shared_ptr<testing::FakePaceClock> paceClock = std::make_shared<testing::FakePaceClock>())
        : clock(std::move(paceClock)), site(0ms, routes)
    {
        collect::ServiceAddresses addresses = site.addresses();
        if (quoteService)
            addresses.quoteService = *quoteService;
        collect::FetchLimits limits = testing::testLimits();
        limits.pacing = collect::PacingRules{budget, clock};
        session = std::make_unique<AnalysisSession>(ui, display, addresses, limits);
    }
    ~PushbackRun() { session->shutdown(); }

    void run(const std::string& box)
    {
        ASSERT_TRUE(session->startAnalysis(box));
        while (session->isRunning())
            std::this_thread::sleep_for(1ms);
        session->waitForWorkers();
        ui.drain();
    }

    [[nodiscard]] std::vector<std::chrono::milliseconds> waits() const { return clock->waits(); }

    std::shared_ptr<testing::FakePaceClock> clock;
    testing::FixtureFundSite site;
    testing::PlainThreadDispatcher ui;
    PushbackDisplay display;
    std::unique_ptr<AnalysisSession> session;
};

const char* const kQuoteRoute = "/api/qt/stock/get";

struct QuoteCase {
    const char* name;
    Handler quotes;  // none: a service that closes every connection without a reply
};

TEST(PushbackRun, EveryWayTheQuoteServiceRefusesIsCountedNamedAndWaitedFor)
{
    const std::string captcha = "<html><body><div class=\"slider\">请完成安全验证</div></body></html>";
    const std::string busy =
        R"({"Datas":null,"ErrCode":61136403,"Success":false,"ErrMsg":"网络繁忙，请稍后重试！"})";
    const std::vector<QuoteCase> cases{
        {"closes the connection without a reply", {}},
        {"403", replying(403, "<html>Forbidden</html>")},
        {"429", replying(429, "")},
        {"503", replying(503, "<html>Service Unavailable</html>")},
        {"a captcha page", replying(200, captcha)},
        {"Success:false", replying(200, busy, "application/json")},
        {"an empty 200", replying(200, "", "application/json")},
    };
    const std::string waitFor2 = gbk("行情服务繁忙，2 秒后重试");
    const std::string waitFor4 = gbk("行情服务繁忙，4 秒后重试");
    const std::string first = gbk("50 % , 解析基金代码 481010 中…… ");
    const std::string second = gbk("100 % , 解析基金代码 002264 中…… ");
    const std::string status = gbk("行情服务拒绝了 5 次请求，这些股票的价格记为 0");
    const std::string note = gbk("价格：行情服务拒绝了请求，记为 0");
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ClosingServer closing;
        testing::FixtureFundSite::Routes routes;
        if (c.quotes)
            routes.emplace_back(kQuoteRoute, c.quotes);
        PushbackRun run(routes, c.quotes ? std::nullopt : std::optional<std::string>(closing.baseUrl()));
        run.run("481010\r\n002264");

        // Five quotes, all refused: the fourth waits 2 s, the fifth 4 s, each wait shown in the label and
        // the fund's caption back after it.
        EXPECT_EQ(run.waits(), (std::vector<std::chrono::milliseconds>{2s, 4s}));
        EXPECT_EQ(run.display.texts,
                  (std::vector<std::string>{first, second, waitFor2, second, waitFor4, second, status}));
        EXPECT_EQ(run.display.summary, gbk("481010 已读取持仓\n002264 已读取持仓\n") + status);
        // The run goes on as it always did: every row is there, priced 0, and says why.
        ASSERT_EQ(run.display.rows.size(), 4U);
        for (const PushbackDisplay::Row& row : run.display.rows) {
            EXPECT_EQ(row.cells[2], "0");
            EXPECT_EQ(row.toolTip.substr(0, note.size() + 1), note + "\n") << row.toolTip;
        }
        EXPECT_EQ(c.quotes ? run.site.server().requestCount(kQuoteRoute) : closing.stop(), 5);
    }

    // Against a service that answers, nothing of it shows.
    PushbackRun answered({});
    answered.run("481010\r\n002264");
    EXPECT_TRUE(answered.waits().empty());
    EXPECT_EQ(answered.display.texts, (std::vector<std::string>{first, second, ""}));
    EXPECT_EQ(answered.display.summary, gbk("481010 已读取持仓\n002264 已读取持仓"));
    ASSERT_NE(answered.display.row("贵州茅台"), nullptr);
    EXPECT_EQ(answered.display.row("贵州茅台")->cells[2], "1800.5");
    EXPECT_EQ(answered.display.row("贵州茅台")->toolTip, gbk("行业：白酒Ⅱ\n481010 5.5%\n002264 4%"));
}

TEST(PushbackRun, AfterEightRefusalsInARowTheQuoteServiceIsNoLongerAsked)
{
    PushbackRun run({{kQuoteRoute, replying(503, "")}});
    run.run("110011");
    EXPECT_EQ(run.site.server().requestCount(kQuoteRoute), 8) << "ten stocks, eight quotes asked";
    EXPECT_EQ(run.waits(), (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
    const std::string status = gbk("行情服务拒绝了 8 次请求，这些股票的价格记为 0；"
                                   "行情服务连续 8 次拒绝，本次不再向它请求，其余股票的价格记为 0");
    EXPECT_EQ(run.display.texts.back(), status);
    EXPECT_EQ(run.display.summary, gbk("110011 已读取持仓\n行情服务拒绝了 8 次请求，这些股票的价格记为 0\n"
                                       "行情服务连续 8 次拒绝，本次不再向它请求，其余股票的价格记为 0"));
    ASSERT_EQ(run.display.rows.size(), 10U);
    for (int i = 0; i < 10; ++i) {
        const PushbackDisplay::Row* row = run.display.row("股票" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->cells[2], "0");
        const std::string note =
            gbk(i < 8 ? "价格：行情服务拒绝了请求，记为 0" : "价格：本次已不再向行情服务请求，记为 0");
        EXPECT_EQ(row->toolTip, note + "\n110011 " + std::to_string(10 - i) + ".5%");
    }
}

TEST(PushbackRun, RefusedPagesReadAsNoHoldingsAndAreNamed)
{
    // Every page refused: nine funds, eight asked, the ninth left out.
    PushbackRun run({{R"(/([0-9a-z]{6})\.html)", replying(403, "<html><body>403 Forbidden</body></html>")}});
    run.run("481010\r\n002264\r\nabcdef\r\n110011\r\n519999\r\n000404\r\n111111\r\n222222\r\n333333");
    EXPECT_TRUE(run.display.rows.empty());
    EXPECT_EQ(run.site.server().requestCount("/api/qt/stock/get"), 0);
    EXPECT_EQ(run.waits(), (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
    EXPECT_EQ(run.display.texts.back(), gbk("基金网站拒绝了 8 只基金的页面；"
                                            "基金网站连续 8 次拒绝，本次不再向它请求，其余基金记为没有持仓"));
    EXPECT_EQ(run.display.summary,
              gbk("481010 基金网站拒绝了页面\n002264 基金网站拒绝了页面\nabcdef 基金网站拒绝了页面\n"
                  "110011 基金网站拒绝了页面\n519999 基金网站拒绝了页面\n000404 基金网站拒绝了页面\n"
                  "111111 基金网站拒绝了页面\n222222 基金网站拒绝了页面\n333333 未向基金网站请求\n"
                  "基金网站拒绝了 8 只基金的页面\n"
                  "基金网站连续 8 次拒绝，本次不再向它请求，其余基金记为没有持仓"));
    const std::vector<collect::FundInfo> funds = run.session->lastRunFunds();
    ASSERT_EQ(funds.size(), 9U);
    EXPECT_EQ(funds[0].outcome, collect::FundOutcome::NoHoldingsTable)
        << "a refused page reads as it always did";
    EXPECT_EQ(funds[8].outcome, collect::FundOutcome::PageNotFetched);
}

TEST(PushbackRun, ASlowServiceIsNoLongerAskedOnceItsTimeIsSpent)
{
    // Each quote takes four minutes on the run's clock, of the ten the service may have.
    auto clock = std::make_shared<testing::FakePaceClock>();
    PushbackRun run({{kQuoteRoute,
                      [clock](const httplib::Request&, httplib::Response& response) {
                          clock->advance(4min);
                          response.set_content(testing::quoteReply("10.5"), "application/json");
                      }}},
                    {}, 10min, clock);
    run.run("481010\r\n002264");
    EXPECT_EQ(run.site.server().requestCount(kQuoteRoute), 3);
    EXPECT_TRUE(run.waits().empty());
    EXPECT_EQ(run.display.texts.back(),
              gbk("行情服务的时间预算（10 分钟）已用完，本次不再向它请求，其余股票的价格记为 0"));
    ASSERT_EQ(run.display.rows.size(), 4U);
    EXPECT_EQ(run.display.row("贵州茅台")->cells[2], "10.5") << "its first fund's quote came";
    EXPECT_EQ(run.display.row("腾讯控股")->cells[2], "10.5");
    EXPECT_EQ(run.display.row("招商银行")->cells[2], "0");
    EXPECT_EQ(run.display.row("招商银行")->toolTip,
              gbk("价格：本次已不再向行情服务请求，记为 0\n002264 2.5%"));
}

TEST(PushbackRun, ClosingDuringAWaitEndsItAtOnce)
{
    PushbackRun run({{kQuoteRoute, replying(503, "")}});
    run.clock->holdWaits();
    ASSERT_TRUE(run.session->startAnalysis("110011"));
    ASSERT_TRUE(run.clock->waitUntilHolding());
    run.session->shutdown();
    EXPECT_EQ(run.clock->waitsCutShort(), 1) << "the wait ended by the closing, not by running out";
    EXPECT_EQ(run.site.server().requestCount(kQuoteRoute), 3);
    EXPECT_EQ(run.session->tableSize(), 0U) << "a run stopped by closing leaves the table as it was";
}

}  // namespace
}  // namespace corvelle::results
