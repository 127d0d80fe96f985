// The listening socket over Winsock.
#include "tests/support/listening_socket.h"

#include "platform/windows/win32.h"
#include <winsock2.h>
#include <ws2tcpip.h>

namespace corvelle::testing {

namespace {

// Winsock must be started before the first socket; libcurl starts it too, but a test may listen first.
// Each start is matched by the cleanup in the destructor.
bool startWinsock()
{
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

}  // namespace

// Starts Winsock first and records it in m_started, so the destructor's WSACleanup pairs with this
// object's start even when a later step fails.
ListeningSocket::ListeningSocket(const std::string& address)
{
    if (!startWinsock())
        return;
    m_started = true;
    sockaddr_storage storage{};
    int length = 0;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // Same parse order as on POSIX, IPv4 text before IPv6; with port zero from storage{}, bind
    // takes a free port that getsockname reads back.
    if (::inet_pton(AF_INET, address.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        length = sizeof *ipv4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        length = sizeof *ipv6;
    } else {
        return;
    }
    const SOCKET handle = ::socket(storage.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET)
        return;
    // Kept before bind so that closesocket runs in the destructor even if bind, listen or
    // getsockname fails.
    m_socket = static_cast<long long>(handle);
    if (::bind(handle, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(handle, 16) != 0 ||
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return;
    // FIONBIO makes accept return INVALID_SOCKET instead of waiting once the queue is empty, which
    // is what ends the accept loop.
    u_long nonBlocking = 1;
    ::ioctlsocket(handle, FIONBIO, &nonBlocking);
    m_port = ntohs(storage.ss_family == AF_INET ? ipv4->sin_port : ipv6->sin6_port);
}

ListeningSocket::~ListeningSocket()
{
    if (m_socket >= 0)
        ::closesocket(static_cast<SOCKET>(m_socket));
    if (m_started)
        ::WSACleanup();
}

int ListeningSocket::acceptedConnections()
{
    int count = 0;
    // Without a socket nothing is accepted; otherwise each queued connection is accepted, closed
    // at once and counted.
    if (m_socket < 0)
        return count;
    for (;;) {
        const SOCKET connection = ::accept(static_cast<SOCKET>(m_socket), nullptr, nullptr);
        if (connection == INVALID_SOCKET)
            return count;
        ::closesocket(connection);
        ++count;
    }
}

}  // namespace corvelle::testing
