// HTTP GET and fetchText against real servers on 127.0.0.1: the request's exact shape, bodies of error
// pages, and every way a fetch can fail (refused, silent server, bad redirects, oversized body, abort).
#include "collect/http_client.h"

#include "tests/support/held_response.h"
#include "tests/support/listening_socket.h"
#include "tests/support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using corvelle::testing::TestServer;

// The exact User-Agent value expected in the request; it is compared byte for byte with what the
// server received.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Short limits so a silent server costs well under a second.
FetchLimits shortLimits()
{
    // Both limits are 300 ms, so a failing connection or a silent peer ends each test quickly.
    // Other fields keep their FetchLimits defaults.
    FetchLimits limits;
    limits.connectTimeout = 300ms;
    limits.totalTimeout = 300ms;
    return limits;
}

// A socket listening on 127.0.0.1 that never answers: the system completes the handshake, the request
// is sent, and no answer ever comes.
class SilentListener {
public:
    [[nodiscard]] std::string url() const
    {
        // The path is arbitrary, since nothing ever reads the request.
        return "http://127.0.0.1:" + std::to_string(m_socket.port()) + "/page.html";
    }
    // The test asserts this first, so a socket that failed to listen is not mistaken for a client
    // timeout.
    [[nodiscard]] bool ready() const { return m_socket.ready(); }

private:
    corvelle::testing::ListeningSocket m_socket;
};

std::string lowerCase(std::string text)
{
    // The byte is cast to unsigned char first because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The header names a client sent; cpp-httplib adds the connection's addresses as pseudo-headers.
std::set<std::string> sentHeaderNames(const corvelle::testing::ReceivedRequest& request)
{
    // These names are compared in lower case, after lowerCase has been applied to each received
    // name.
    static const std::set<std::string> kServerAdded = {"remote_addr", "remote_port", "local_addr",
                                                       "local_port"};
    std::set<std::string> names;
    // Names are lower-cased so that header case does not matter. The set also collapses a header
    // sent twice into one entry.
    for (const auto& [name, value] : request.headers)
        if (!kServerAdded.contains(lowerCase(name)))
            names.insert(lowerCase(name));
    return names;
}

// The server records a request after it has sent the response, so the client can be a moment ahead.
std::vector<corvelle::testing::ReceivedRequest> recordedRequests(const TestServer& server,
                                                                 std::size_t expected)
{
    // This polls every 5 ms, at most 400 times (about two seconds), and returns early once the
    // expected count is reached. On timeout it returns whatever was recorded, so the size
    // assertion reports the shortfall.
    for (int i = 0; i < 400 && server.requests().size() < expected; ++i)
        std::this_thread::sleep_for(5ms);
    return server.requests();
}

class HttpClientTest : public ::testing::Test {
protected:
    // Runs after every test. RefusedConnectionGivesNothing has already stopped the server, so stop
    // is called twice there.
    void TearDown() override { m_server.stop(); }

    std::string url(const std::string& path) const { return m_server.baseUrl() + path; }

    TestServer m_server;
};

// Host must carry the server's port, and the header set is compared as names only after the
// server's own pseudo-headers are removed.
TEST_F(HttpClientTest, SendsHttp10WithExactlyTheFourHeaders)
{
    m_server.serve("/005827.html", "<html>ok</html>");
    m_server.start();

    const FetchResult result = httpGet(url("/005827.html"));

    ASSERT_EQ(result.failure, FetchFailure::None) << toString(result.failure);
    EXPECT_EQ(result.body, "<html>ok</html>");
    EXPECT_EQ(result.status, 200);
    // The request is read only after waiting, because the server records it after replying and the
    // client may already hold the result.
    const auto requests = recordedRequests(m_server, 1);
    ASSERT_EQ(requests.size(), 1U);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.0");
    EXPECT_EQ(request.path, "/005827.html");
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(m_server.port()));
    EXPECT_EQ(request.header("User-Agent"), kUserAgent);
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Pragma"), "no-cache");
    // Nothing else: no Accept-Encoding (the body must arrive as the bytes it is), no Connection, no cookies.
    EXPECT_EQ(sentHeaderNames(request), (std::set<std::string>{"host", "user-agent", "accept", "pragma"}));
}

// The query, with its commas and dotted secid, must reach the server exactly as given, not
// re-encoded.
TEST_F(HttpClientTest, KeepsTheQueryOfAQuoteRequest)
{
    m_server.serve("/api/qt/stock/get", R"({"data":{"f43":1.5,"f57":"600519"}})", "application/json");
    m_server.start();

    const std::string query = "ut=3e9b0c71d2a84f56b1e07c9d4a2f6e83&fltt=2&fields=f43,f57,f58&secid=1.600519";
    const FetchResult result = httpGet(url("/api/qt/stock/get?" + query));

    EXPECT_EQ(result.body, R"({"data":{"f43":1.5,"f57":"600519"}})");
    const auto requests = recordedRequests(m_server, 1);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().query, query);
}

// A non-2xx status is not a failure: failure stays None, the status is reported, and the error
// page's body is returned.
TEST_F(HttpClientTest, ReturnsTheBodyWhateverTheStatus)
{
    for (int status : {404, 500, 503}) {
        // The status is captured by value because the handler runs later, on the server's thread,
        // after this loop has finished.
        m_server.get("/status/" + std::to_string(status), [status](const httplib::Request&,
                                                                   httplib::Response& response) {
            response.status = status;
            response.set_content("<html>error " + std::to_string(status) + "</html>", "text/html");
        });
    }
    m_server.start();

    for (int status : {404, 500, 503}) {
        const FetchResult result = httpGet(url("/status/" + std::to_string(status)));
        EXPECT_EQ(result.failure, FetchFailure::None) << status;
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.body, "<html>error " + std::to_string(status) + "</html>");
    }
}

// Starting and then stopping the server yields a port that was valid a moment ago and now refuses
// connections.
TEST_F(HttpClientTest, RefusedConnectionGivesNothing)
{
    m_server.start();
    const std::string closedUrl = url("/page.html");
    m_server.stop();  // the port is now closed

    const FetchResult result = httpGet(closedUrl, shortLimits());

    EXPECT_EQ(result.failure, FetchFailure::CannotConnect) << toString(result.failure);
    EXPECT_EQ(result.body, "");
    // Status 0 means no response was received at all.
    EXPECT_EQ(result.status, 0);
    // fetchText reports the same failure only as an empty string.
    EXPECT_EQ(fetchText(closedUrl, shortLimits()), "");
}

TEST(HttpClientTimeout, ServerThatNeverAnswersTimesOut)
{
    const SilentListener silent;
    ASSERT_TRUE(silent.ready());

    // The system accepts the connection, so the connect step succeeds and the failure can only
    // come from totalTimeout.
    const FetchResult result = httpGet(silent.url(), shortLimits());

    EXPECT_EQ(result.failure, FetchFailure::TimedOut) << toString(result.failure);
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(fetchText(silent.url(), shortLimits()), "");
}

TEST_F(HttpClientTest, FlagRaisedDuringTheTransferAbortsIt)
{
    // The server has the whole request and holds its answer: the transfer is under way for certain
    // when the flag goes up, so only the progress callback can end it this early.
    corvelle::testing::HeldResponse held("the page");
    held.serveOn(m_server, "/held.html");
    m_server.start();
    FetchLimits limits;
    limits.totalTimeout = 10s;
    std::atomic<bool> abort{false};
    // The thread raises the flag only after the held server has the full request. If
    // waitUntilRequested returns false, the flag stays down and the Aborted expectation fails.
    std::thread raiser([&abort, &held] {
        if (held.waitUntilRequested())
            abort = true;
    });

    // totalTimeout is 10 s, so a timeout cannot end the call early. An Aborted result with no
    // answer sent can only come from the flag.
    const FetchResult result = httpGet(url("/held.html"), limits, &abort);
    // answered is read before release, so it shows whether the answer left while the client was
    // still waiting. Releasing afterwards lets the held handler finish before TearDown stops the
    // server.
    const bool answered = held.answered();
    held.release();
    // The join comes after release because the thread captures abort and held by reference, and
    // both must outlive it.
    raiser.join();

    EXPECT_EQ(result.failure, FetchFailure::Aborted) << toString(result.failure);
    EXPECT_EQ(result.body, "");
    EXPECT_FALSE(answered) << "the client waited for the answer instead of aborting";
}

TEST_F(HttpClientTest, FlagAlreadyRaisedSendsNoRequest)
{
    m_server.serve("/page.html", "body");
    m_server.start();
    const std::atomic<bool> abort{true};

    // The flag is checked before anything is sent, so the server counts no request for the path.
    const FetchResult result = httpGet(url("/page.html"), {}, &abort);

    EXPECT_EQ(result.failure, FetchFailure::Aborted);
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(m_server.requestCount("/page.html"), 0);
}

TEST_F(HttpClientTest, FollowsUpToFiveRedirectsAndNoMore)
{
    // /hop/N redirects to /hop/N-1; /hop/0 is the page.
    m_server.get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // matches[1] holds the digits captured by the route's pattern, which is the number of hops
        // still left.
        const int left = std::stoi(request.matches[1].str());
        if (left == 0)
            response.set_content("arrived", "text/plain");
        else
            response.set_redirect("/hop/" + std::to_string(left - 1));
    });
    m_server.start();

    // Five redirects are needed here: /hop/5 through /hop/1 each redirect once before /hop/0
    // answers.
    const FetchResult five = httpGet(url("/hop/5"));
    EXPECT_EQ(five.failure, FetchFailure::None) << toString(five.failure);
    EXPECT_EQ(five.body, "arrived");
    EXPECT_EQ(five.status, 200);

    // Six redirects are needed, one past the limit; the result is failure Other with an empty
    // body, not the last redirect page.
    const FetchResult six = httpGet(url("/hop/6"));
    EXPECT_EQ(six.failure, FetchFailure::Other) << toString(six.failure);  // one redirect too many
    EXPECT_EQ(six.body, "");
    EXPECT_EQ(fetchText(url("/hop/6")), "");
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsNotFollowed)
{
    // This redirect response carries its own body, and the test checks that this body is not
    // returned either.
    m_server.get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/hostname");
        response.set_content("redirect page", "text/plain");
    });
    m_server.get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/x");
    });
    m_server.start();

    for (const char* path : {"/to-file", "/to-ftp"}) {
        const FetchResult result = httpGet(url(path));
        EXPECT_EQ(result.failure, FetchFailure::Other) << path << ": " << toString(result.failure);
        EXPECT_EQ(result.body, "") << path;
    }
}

TEST(HttpClientAddress, OnlyHttpAddressesAreFetched)
{
    // Each entry is missing an absolute http address: another scheme, a relative or
    // scheme-relative path, an empty string, or an unencoded space.
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/", "javascript:alert(1)",
                                "/sh600519.html", "//127.0.0.1/x", "", "http://127.0.0.1/a b"}) {
        const FetchResult result = httpGet(address);
        EXPECT_EQ(result.failure, FetchFailure::NotWebAddress) << address;
        EXPECT_EQ(result.body, "") << address;
        EXPECT_EQ(fetchText(address), "") << address;
    }
}

// The body is 1000 bytes. A cap of 999 must fail on both routes, and a cap of 1000 must pass, so a
// body exactly at maxBodyBytes is accepted.
TEST_F(HttpClientTest, BodyOverTheCapGivesNothing)
{
    const std::string body(1000, 'x');
    m_server.serve("/sized", body, "text/plain");
    // Without a length announced, the cap must be enforced while the bytes arrive.
    m_server.get("/streamed", [](const httplib::Request&, httplib::Response& response) {
        // The provider writes four 250-byte pieces (1000 bytes) and then calls done in one call,
        // so no Content-Length is announced in advance.
        response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            const std::string piece(250, 'y');
            for (int i = 0; i < 4; ++i)
                sink.write(piece.data(), piece.size());
            sink.done();
            return true;
        });
    });
    m_server.start();

    FetchLimits limits;
    limits.maxBodyBytes = 999;
    for (const char* path : {"/sized", "/streamed"}) {
        const FetchResult result = httpGet(url(path), limits);
        EXPECT_EQ(result.failure, FetchFailure::TooLarge) << path << ": " << toString(result.failure);
        EXPECT_EQ(result.body, "") << path;
    }

    limits.maxBodyBytes = 1000;
    for (const char* path : {"/sized", "/streamed"}) {
        const FetchResult result = httpGet(url(path), limits);
        EXPECT_EQ(result.failure, FetchFailure::None) << path << ": " << toString(result.failure);
        EXPECT_EQ(result.body.size(), 1000U) << path;
    }
}

TEST_F(HttpClientTest, FetchTextConvertsBodiesToGbk)
{
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"HoldingsMarker", "<th>持仓占比</th>", "<th>\xB3\xD6\xB2\xD6\xD5\xBC\xB1\xC8</th>"},
        {"AsciiUnchanged", R"({"f43":12.34,"f57":"600519"})", R"({"f43":12.34,"f57":"600519"})"},
        {"ByteOrderMarkDropped", "\xEF\xBB\xBF<html>", "<html>"},
        {"InvalidUtf8BecomesQuestionMarks",
         "a\xFF\xC0\xAF"
         "b",
         "a???b"},
        {"EuroSign", "\xE2\x82\xAC", "\x80"},
        {"CutAtTheFirstZeroByte", "var market = \"105\";\0<script>"s, "var market = \"105\";"},
        {"ZeroByteFirst", "\0abc"s, ""},
    };
    // Each case is served at /caseN by its index, so the second loop fetches exactly the body set
    // up here.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        m_server.serve("/case" + std::to_string(i), cases[i].body);
    m_server.start();

    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fetchText(url("/case" + std::to_string(i))), cases[i].expected) << cases[i].name;
}

// True when every byte is ASCII, the euro byte, or part of a complete GBK two-byte character.
bool isWellFormedGbk(const std::string& text)
{
    // A byte below 0x81, or 0xFF, stands alone. A byte from 0x81 to 0xFE must be followed by a
    // trail byte from 0x40 to 0xFE other than 0x7F. For example, B3 D6 passes, and a lead byte at
    // the end returns false.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x81 || byte == 0xFF)
            continue;
        if (i + 1 >= text.size())
            return false;
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
    }
    return true;
}

TEST_F(HttpClientTest, LargeRandomBodyConvertsToWellFormedGbk)
{
    // 5 MB of random bytes without zero bytes, so the whole body goes through the converter.
    std::mt19937_64 generator(20260930);
    // 5 << 20 is 5,242,880 bytes, a multiple of 8, so the inner loop never writes past the end.
    std::string body(5 << 20, '\0');
    for (std::size_t i = 0; i < body.size(); i += 8) {
        std::uint64_t bits = generator();
        for (std::size_t k = 0; k < 8; ++k, bits >>= 8)
            body[i + k] = static_cast<char>((bits & 0xFF) == 0 ? 1 : bits & 0xFF);
    }
    m_server.serve("/random", body, "application/octet-stream");
    m_server.start();

    const std::string text = fetchText(url("/random"));

    ASSERT_FALSE(text.empty());
    // The output may be shorter than the input but never longer, and it must contain no zero byte.
    EXPECT_LE(text.size(), body.size());
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_TRUE(isWellFormedGbk(text));
}

}  // namespace
}  // namespace corvelle::collect
