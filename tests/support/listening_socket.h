// A bare TCP socket listening on a loopback address that never answers: a peer that completes the
// handshake and then stays silent, and that tells how many connections reached it. Tests use it for what
// happens below HTTP (a server that never replies, an address that must never see a packet).
#pragma once

#include <string>

namespace corvelle::testing {

class ListeningSocket {
public:
    // address is a numeric IPv4 or IPv6 address; the port is picked by the system.
    explicit ListeningSocket(const std::string& address = "127.0.0.1");
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    [[nodiscard]] bool ready() const { return m_port != 0; }
    [[nodiscard]] int port() const { return m_port; }

    // Accepts and closes the connections the system completed so far, and returns how many there were
    // since the last call. A client's connect returns only after completion, so once the client is done
    // no wait is needed.
    int acceptedConnections();

private:
    long long m_socket = -1;  // a file descriptor, or a Winsock SOCKET
    int m_port = 0;
    bool m_started = false;  // whether the system's socket library was started for this object
};

}  // namespace corvelle::testing
