// A name server that never answers must not hold the close: the session's shutdown returns while a
// look-up hangs, both the run's own look-up of the configured names and libcurl's look-up of a link from
// a page. POSIX only: the resolver that never answers is this program's own getaddrinfo, which the
// dynamic linker puts before the C library's for libcurl as well, as a preloaded library would be.
#include "results/analysis_session.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Names under this domain are looked up forever, until the test lets them go.
constexpr std::string_view kUnansweredDomain = ".unanswered.invalid";

// Where the hanging look-ups wait. Never destroyed: a look-up left to itself may still wait on it while
// the process ends.
struct UnansweredNames {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;  // look-ups that began to hang, ever
    unsigned long long releases = 0;

    static UnansweredNames& instance()
    {
        static auto* names = new UnansweredNames;  // NOLINT: deliberately never freed, see above
        return *names;
    }

    [[nodiscard]] int startedSoFar()
    {
        const std::lock_guard lock(mutex);
        return started;
    }

    // Blocks until a look-up began to hang after `before` had.
    void waitForAHangAfter(int before)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started > before; });
    }

    // Lets every hanging look-up fail, as a name server that finally gave up would.
    void releaseAll()
    {
        const std::lock_guard lock(mutex);
        ++releases;
        changed.notify_all();
    }
};

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (node != nullptr && std::string_view(node).ends_with(kUnansweredDomain)) {
        UnansweredNames& names = UnansweredNames::instance();
        std::unique_lock lock(names.mutex);
        const unsigned long long release = names.releases;
        ++names.started;
        names.changed.notify_all();
        names.changed.wait(lock, [&] { return names.releases != release; });
        return EAI_AGAIN;
    }
    using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto systemLookup = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return systemLookup(node, service, hints, result);
}

namespace corvelle::results {
namespace {

using namespace std::chrono_literals;

// Fails the test, and lets the look-ups go so the test can end, when a shutdown is still waiting after a
// minute: far beyond any close that does not wait for the network.
class HangWatch {
public:
    HangWatch()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, 60s, [this] { return m_finished; })) {
                  ADD_FAILURE() << "the shutdown waited for a look-up that never ends";
                  UnansweredNames::instance().releaseAll();
              }
          })
    {
    }
    ~HangWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
        // What was left to itself ends now instead of at the process's end.
        UnansweredNames::instance().releaseAll();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

TEST(UnansweredLookup, ShutdownDoesNotWaitForTheConfiguredNames)
{
    corvelle::testing::PlainThreadDispatcher ui;
    corvelle::testing::RecordingDisplay display{ui};
    // The program's own limits: nothing declared, so the run looks up the configured names first.
    AnalysisSession session(ui, display,
                            {"http://fund.unanswered.invalid/", "http://quote.unanswered.invalid"});
    const HangWatch watch;
    const int before = UnansweredNames::instance().startedSoFar();
    ASSERT_TRUE(session.startAnalysis("110011"));
    UnansweredNames::instance().waitForAHangAfter(before);
    session.shutdown();
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(session.tableSize(), 0U);
}

TEST(UnansweredLookup, ARunNeverLooksUpTheArchivesName)
{
    corvelle::testing::TestServer server;
    server.get("/110011.html", [&](const httplib::Request&, httplib::Response& response) {
        const std::vector<corvelle::testing::FixtureHolding> holdings = {
            {"{base}/sh600519.html", "贵州茅台", "9"}};
        response.set_content(corvelle::testing::fundPage(holdings, server.baseUrl(), server.port()),
                             "text/html");
    });
    server.get("/api/qt/stock/get", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(corvelle::testing::quoteReply("12.50"), "application/json");
    });
    server.start();
    corvelle::testing::PlainThreadDispatcher ui;
    corvelle::testing::RecordingDisplay display{ui};
    // The program's own limits: nothing declared, so the run looks up the names it needs first.
    AnalysisSession session(ui, display,
                            {server.baseUrl() + "/", server.baseUrl(), "http://archive.unanswered.invalid"});
    const HangWatch watch;
    const int before = UnansweredNames::instance().startedSoFar();
    ASSERT_TRUE(session.startAnalysis("110011"));
    // Either the run ends, or it hangs in the archive's look-up (and the watch lets it go after a minute).
    while (session.isRunning() && UnansweredNames::instance().startedSoFar() == before)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(UnansweredNames::instance().startedSoFar(), before) << "the run looked up the archive's name";
    session.waitForWorkers();
    ui.drain();
    EXPECT_EQ(session.tableSize(), 1U);
}

TEST(UnansweredLookup, ShutdownDoesNotWaitForALinksName)
{
    corvelle::testing::TestServer server;
    server.get("/110011.html", [&](const httplib::Request&, httplib::Response& response) {
        const std::vector<corvelle::testing::FixtureHolding> holdings = {
            {"http://us.unanswered.invalid/us/AAPL.html", "苹果", "4"}};
        response.set_content(corvelle::testing::fundPage(holdings, server.baseUrl(), server.port()),
                             "text/html");
    });
    server.start();
    corvelle::testing::PlainThreadDispatcher ui;
    corvelle::testing::RecordingDisplay display{ui};
    AnalysisSession session(ui, display, {server.baseUrl() + "/", server.baseUrl()});
    const HangWatch watch;
    const int before = UnansweredNames::instance().startedSoFar();
    ASSERT_TRUE(session.startAnalysis("110011"));
    // The fund page is read; the US stock's page is then looked up by libcurl, which hangs.
    UnansweredNames::instance().waitForAHangAfter(before);
    session.shutdown();
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(server.requestCount("/110011.html"), 1);
}

}  // namespace
}  // namespace corvelle::results
