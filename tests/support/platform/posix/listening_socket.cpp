// The listening socket over POSIX sockets.
#include "tests/support/listening_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace corvelle::testing {

// Parses address as IPv4 first, then IPv6, into one sockaddr_storage; unparseable text, a failed
// socket, or a failed bind, listen or getsockname returns before m_port is assigned.
ListeningSocket::ListeningSocket(const std::string& address)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        length = sizeof *ipv4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        length = sizeof *ipv6;
    } else {
        return;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Stored before bind, so the destructor closes the descriptor even if bind, listen or
    // getsockname fails.
    m_socket = fd;
    // The port in storage is zero from storage{}, so bind takes a free port and getsockname reads
    // back the one chosen.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return;
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    m_port = ntohs(storage.ss_family == AF_INET ? ipv4->sin_port : ipv6->sin6_port);
}

ListeningSocket::~ListeningSocket()
{
    if (m_socket >= 0)
        ::close(static_cast<int>(m_socket));
}

int ListeningSocket::acceptedConnections()
{
    int count = 0;
    for (;;) {
        // A zero-timeout poll takes only connections already queued; once none is pending, the
        // loop returns how many it accepted and closed.
        pollfd waiting{static_cast<int>(m_socket), POLLIN, 0};
        if (m_socket < 0 || ::poll(&waiting, 1, 0) != 1)
            return count;
        const int connection = ::accept(static_cast<int>(m_socket), nullptr, nullptr);
        if (connection < 0)
            return count;
        ::close(connection);
        ++count;
    }
}

}  // namespace corvelle::testing
