// The caches one run shares: a host name looked up once is served from the shared DNS cache on the next
// request (as libcurl itself reports it), each request still goes on its own connection with the same
// shape, a new share starts empty, and requests on several threads can use one share.
#include "collect/curl_share.h"
#include "collect/http_client.h"

#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

using corvelle::testing::TestServer;

constexpr std::string_view kFromDnsCache = "Hostname localhost was found in DNS cache";

// libcurl's informational lines of the requests made through one share, request by request.
class TracedShare {
public:
    TracedShare()
    {
        m_share.setTraceSink([this](std::string_view line) {
            const std::lock_guard lock(m_mutex);
            m_lines.back().emplace_back(line);
        });
    }

    // GET of url through the share; what libcurl said about it is kept as the next request's lines.
    FetchResult get(const std::string& url)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_lines.emplace_back();
        }
        FetchLimits limits;
        limits.share = &m_share;
        return httpGet(url, limits);
    }

    [[nodiscard]] bool saidOnRequest(std::size_t index, std::string_view text) const
    {
        const std::lock_guard lock(m_mutex);
        const auto& lines = m_lines.at(index);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    [[nodiscard]] bool valid() const { return m_share.valid(); }

private:
    CurlShare m_share;
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_lines;
};

class CurlShareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.serve("/005827.html", "<html>ok</html>");
        m_server.start();
    }
    void TearDown() override { m_server.stop(); }

    // "localhost" rather than 127.0.0.1, so there is a name to look up; it resolves to the loopback.
    [[nodiscard]] std::string localhostUrl() const
    {
        return "http://localhost:" + std::to_string(m_server.port()) + "/005827.html";
    }

    TestServer m_server;
};

TEST_F(CurlShareTest, SecondRequestFindsTheHostNameInTheSharedDnsCache)
{
    TracedShare share;
    ASSERT_TRUE(share.valid());

    const FetchResult first = share.get(localhostUrl());
    const FetchResult second = share.get(localhostUrl());

    ASSERT_EQ(first.failure, FetchFailure::None) << toString(first.failure);
    ASSERT_EQ(second.failure, FetchFailure::None) << toString(second.failure);
    EXPECT_EQ(second.body, "<html>ok</html>");
    EXPECT_FALSE(share.saidOnRequest(0, kFromDnsCache)) << "the first request has nothing cached yet";
    EXPECT_TRUE(share.saidOnRequest(1, kFromDnsCache));
}

TEST_F(CurlShareTest, SharedRequestsKeepTheirShapeAndTheirOwnConnections)
{
    TracedShare share;
    ASSERT_EQ(share.get(localhostUrl()).failure, FetchFailure::None);
    ASSERT_EQ(share.get(localhostUrl()).failure, FetchFailure::None);

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2U);
    std::set<std::string> clientPorts;
    for (const auto& request : requests) {
        EXPECT_EQ(request.version, "HTTP/1.0");
        EXPECT_EQ(request.header("Host"), "localhost:" + std::to_string(m_server.port()));
        EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
        EXPECT_EQ(request.header("Accept"), "*/*");
        EXPECT_EQ(request.header("Pragma"), "no-cache");
        EXPECT_EQ(request.header("Connection"), "");
        std::size_t sent = 0;
        for (const auto& [name, value] : request.headers)
            sent += name.starts_with("REMOTE_") || name.starts_with("LOCAL_") ? 0 : 1;
        EXPECT_EQ(sent, 4U) << "Host, User-Agent, Accept and Pragma, nothing else";
        clientPorts.insert(request.header("REMOTE_PORT"));
    }
    // Two client ports: the second request opened a connection of its own.
    EXPECT_EQ(clientPorts.size(), 2U);
}

TEST_F(CurlShareTest, EachShareStartsWithAnEmptyCache)
{
    TracedShare firstRun;
    TracedShare secondRun;
    ASSERT_EQ(firstRun.get(localhostUrl()).failure, FetchFailure::None);
    ASSERT_EQ(secondRun.get(localhostUrl()).failure, FetchFailure::None);

    EXPECT_FALSE(secondRun.saidOnRequest(0, kFromDnsCache));
}

TEST_F(CurlShareTest, RequestsOnSeveralThreadsShareOneCache)
{
    constexpr int kThreads = 4;
    constexpr int kRequestsEach = 8;
    CurlShare share;
    ASSERT_TRUE(share.valid());
    std::vector<std::thread> threads;
    std::vector<int> answered(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            FetchLimits limits;
            limits.share = &share;
            for (int i = 0; i < kRequestsEach; ++i)
                answered[static_cast<std::size_t>(t)] +=
                    httpGet(localhostUrl(), limits).body == "<html>ok</html>";
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int count : answered)
        EXPECT_EQ(count, kRequestsEach);
}

}  // namespace
}  // namespace corvelle::collect
