// A response the test holds back until it lets it go, so that a client can be caught in the middle of a
// transfer: the test waits until the request has reached the server, then acts while the client waits.
#pragma once

#include "tests/support/test_server.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace corvelle::testing {

class HeldResponse {
public:
    // The longest a request is held when the test never lets it go, so a failing test cannot hang.
    static constexpr std::chrono::seconds kLongestHold{15};

    explicit HeldResponse(std::string body = {}, std::string contentType = "text/html; charset=utf-8")
        : m_state(std::make_shared<State>())
    {
        m_state->body = std::move(body);
        m_state->contentType = std::move(contentType);
    }
    // Lets a held request go, so the server can stop without waiting out the hold.
    ~HeldResponse() { release(); }
    HeldResponse(const HeldResponse&) = delete;
    HeldResponse& operator=(const HeldResponse&) = delete;

    // The handler to register for the held path. It shares the state, so it may outlive this object.
    [[nodiscard]] TestServer::Handler handler() const
    {
        return [state = m_state](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(state->mutex);
            ++state->requests;
            state->changed.notify_all();
            state->changed.wait_for(lock, kLongestHold, [&state] { return state->released; });
            state->answered = true;
            response.set_content(state->body, state->contentType);
        };
    }
    void serveOn(TestServer& server, const std::string& pattern) const { server.get(pattern, handler()); }

    // True once a request has reached the handler; false when none came within timeout.
    [[nodiscard]] bool waitUntilRequested(std::chrono::milliseconds timeout = kLongestHold)
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, timeout, [this] { return m_state->requests > 0; });
    }
    void release()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    // True once a held request has been answered: after release, or when the hold ran out.
    [[nodiscard]] bool answered() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->answered;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string body;
        std::string contentType;
        int requests = 0;
        bool released = false;
        bool answered = false;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace corvelle::testing
