// Which addresses a connection may reach: a link from a web page must not make the program talk to the
// user's own machine or local network, except to the very address and port of a configured web service.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace corvelle::collect {

// An IPv4 or IPv6 address; IPv4 is held in its IPv4-mapped IPv6 form (::ffff:a.b.c.d), so one test covers
// both ways an IPv4 address can reach a socket.
struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};

    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// A block of addresses: those whose first prefixBits bits equal the base's.
struct AddressRange {
    IpAddress base;
    int prefixBits = 0;

    friend bool operator==(const AddressRange&, const AddressRange&) = default;
};

// "127.0.0.1", "::1", "[::1]" or "::ffff:10.0.0.1"; nothing for a host name or anything malformed.
[[nodiscard]] std::optional<IpAddress> parseIpAddress(std::string_view text);

// "127.0.0.0/8", "fc00::/7"; an address alone is a block of one. Nothing when malformed.
[[nodiscard]] std::optional<AddressRange> parseAddressRange(std::string_view text);

[[nodiscard]] bool contains(const AddressRange& range, const IpAddress& address);

// Where a service is reached: one address and one port.
struct ServiceEndpoint {
    IpAddress address;
    int port = 0;

    friend bool operator==(const ServiceEndpoint&, const ServiceEndpoint&) = default;
};

// The guarded block an address lies in: unspecified (0.0.0.0/8, ::), loopback (127.0.0.0/8, ::1), private
// (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, fc00::/7), shared (100.64.0.0/10, carrier NAT and overlay
// networks), link-local (169.254.0.0/16, fe80::/10) or site-local (fec0::/10). An IPv6 address that
// carries an IPv4 address (NAT64 64:ff9b::/96, 6to4 2002::/16, IPv4-compatible ::a.b.c.d) is judged by
// the IPv4 address it carries. Nothing for any other (public) address.
[[nodiscard]] std::optional<AddressRange> guardedRangeOf(const IpAddress& address);

// The rule every connection follows: a public address may always be reached; a guarded one only when
// this exact address and port is one a configured service uses.
[[nodiscard]] bool mayConnect(const ServiceEndpoint& target, const std::vector<ServiceEndpoint>& services);

// The address of an AF_INET or AF_INET6 socket address; nothing for any other family.
[[nodiscard]] std::optional<IpAddress> ipAddressOf(const sockaddr* address);

// The address and port of an AF_INET or AF_INET6 socket address; nothing for any other family.
[[nodiscard]] std::optional<ServiceEndpoint> endpointOf(const sockaddr* address);

// Where the given service addresses (http(s) URLs) are reached: a literal host gives itself, a host name
// each address it resolves to, each with the URL's port. Hosts that cannot be resolved add nothing.
// Resolving may take a while: call it off the UI thread. abort, when given, cuts a look-up short as soon
// as it turns true (what was found so far is returned; the look-up itself ends on its own later).
[[nodiscard]] std::vector<ServiceEndpoint> endpointsOfServices(const std::vector<std::string>& serviceUrls,
                                                               const std::atomic<bool>* abort = nullptr);

}  // namespace corvelle::collect
