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
    ~ClosingServer()
    {
        m_stop.store(true);
        m_thread.join();
    }
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;

    [[nodiscard]] bool ready() const { return m_socket.ready(); }
    // "http://127.0.0.1:<port>" without a trailing slash.
    [[nodiscard]] std::string baseUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_socket.port());
    }
    // The connections closed so far.
    [[nodiscard]] int connections() const { return m_closed.load(); }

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
