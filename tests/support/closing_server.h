// A loopback server that takes every connection and closes it without a word, as a service does once it
// has decided that a client asks too often.
#pragma once

#include "tests/support/listening_socket.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace corvelle::testing {

class ClosingServer {
public:
    ClosingServer() : m_thread([this] { closeConnections(); }) {}
    ~ClosingServer() { (void)stop(); }
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;

    [[nodiscard]] bool ready() const { return m_socket.ready(); }
    // "http://127.0.0.1:<port>" without a trailing slash.
    [[nodiscard]] std::string baseUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_socket.port());
    }
    // Stops taking connections and returns how many were closed. A client sees its connection end before
    // the count grows, so only a stopped server's count is sure to hold every connection it closed.
    [[nodiscard]] int stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        return m_closed.load();
    }

private:
    void closeConnections()
    {
        while (!m_stop.load()) {
            m_closed.fetch_add(m_socket.acceptedConnections());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ListeningSocket m_socket{"127.0.0.1"};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closed{0};
    std::thread m_thread;  // last: starts once the socket is listening
};

}  // namespace corvelle::testing
