// Which addresses a connection may reach: a link from a web page must not make the program talk to the
// user's own machine or local network, unless a configured web service lives in that very range.
#pragma once

#include <array>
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

// The guarded block an address lies in: unspecified (0.0.0.0/8, ::), loopback (127.0.0.0/8, ::1), private
// (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, fc00::/7) or link-local (169.254.0.0/16, fe80::/10); nothing
// for any other (public) address.
[[nodiscard]] std::optional<AddressRange> guardedRangeOf(const IpAddress& address);

// The rule every connection follows: a public address may always be reached; a guarded one only when it
// lies in one of the reachable ranges (the ranges where the configured services live).
[[nodiscard]] bool mayConnect(const IpAddress& address, const std::vector<AddressRange>& reachable);

// The address of an AF_INET or AF_INET6 socket address; nothing for any other family.
[[nodiscard]] std::optional<IpAddress> ipAddressOf(const sockaddr* address);

// The guarded ranges the given service addresses (http(s) URLs) live in: a literal host gives its own
// block, a host name is resolved and each of its addresses gives its block. Public hosts and hosts that
// cannot be resolved add nothing. Resolving may take a while: call it off the UI thread.
[[nodiscard]] std::vector<AddressRange> rangesOfServices(const std::vector<std::string>& serviceUrls);

}  // namespace corvelle::collect
