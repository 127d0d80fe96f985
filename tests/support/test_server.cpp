// A real HTTP server on 127.0.0.1 for tests.
#include "tests/support/test_server.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace corvelle::testing {

// Uses find, so only one value comes back even if the header was sent more than once; an absent
// header gives an empty string, the same as a header sent with an empty value.
std::string ReceivedRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TestServer::TestServer()
{
    // Record before any handler runs, so a test that reads requests() as soon as its reply arrived
    // always finds the request there.
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        ReceivedRequest received;
        received.method = request.method;
        received.version = request.version;
        received.path = request.path;
        // The target keeps the query while request.path has it removed, so the text after the
        // first '?' is the query as sent: a target of "/a?x=1&y" gives the query "x=1&y".
        auto question = request.target.find('?');
        if (question != std::string::npos)
            received.query = request.target.substr(question + 1);
        received.headers = request.headers;
        // The handler runs on the server's threads while the test thread reads, so the lock covers
        // the shared vector only.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(received));
        // Unhandled lets routing go on to the handlers registered with get() or serve(); returning
        // Handled here would answer every request with nothing.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::get(const std::string& pattern, Handler handler)
{
    m_server.Get(pattern, std::move(handler));
}

void TestServer::serve(const std::string& path, std::string body, std::string contentType)
{
    // Each regular-expression sign is escaped so the path matches only itself: "/a.html" becomes
    // "/a\.html", which no longer matches "/aXhtml".
    std::string escaped;
    for (char c : path) {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    m_server.Get(escaped, [body = std::move(body), contentType = std::move(contentType)](
                              const httplib::Request&, httplib::Response& response) {
        response.set_content(body, contentType.c_str());
    });
}

void TestServer::start()
{
    // The port is known once binding succeeds, so baseUrl() works as soon as start() returns,
    // before the listening thread has run.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test server could not bind to 127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits at most 500 × 2 ms, about one second, for the server to report it is running, then
    // returns either way.
    for (int i = 0; i < 500 && !m_server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void TestServer::stop()
{
    // The thread exists only after start(), so stop() before start(), or a second stop(), does
    // nothing; the destructor calls it so the listening thread is joined before m_server goes
    // away.
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string TestServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<ReceivedRequest> TestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while new requests arrive.
    return m_requests;
}

int TestServer::requestCount(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    // Counts by path alone, so requests for one path with different queries all count.
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const ReceivedRequest& r) { return r.path == path; }));
}

void TestServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

}  // namespace corvelle::testing
