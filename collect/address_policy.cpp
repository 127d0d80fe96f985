// Which addresses a connection may reach, decided on the resolved address just before a socket opens.
#include "collect/address_policy.h"

#include "collect/web_address.h"
#include "platform/sockets.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace corvelle::collect {

namespace {

constexpr std::size_t kMappedPrefixBytes = 12;  // ::ffff: in front of an IPv4 address
constexpr int kMappedPrefixBits = 96;

IpAddress mappedIpv4(const std::uint8_t* four)
{
    IpAddress address;
    address.bytes[10] = 0xFF;
    address.bytes[11] = 0xFF;
    std::copy(four, four + 4, address.bytes.begin() + kMappedPrefixBytes);
    return address;
}

// The guarded blocks, written the way people know them.
const std::vector<AddressRange>& guardedRanges()
{
    static const std::vector<AddressRange> kRanges = [] {
        std::vector<AddressRange> list;
        for (const char* text : {"0.0.0.0/8", "::/128",                                        // unspecified
                                 "127.0.0.0/8", "::1/128",                                     // loopback
                                 "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "fc00::/7",  // private
                                 "169.254.0.0/16", "fe80::/10"})                               // link-local
            list.push_back(*parseAddressRange(text));
        return list;
    }();
    return kRanges;
}

}  // namespace

std::optional<IpAddress> parseIpAddress(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // inet_pton wants a terminated text and no more than an address can be.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string terminated(text);
    std::uint8_t buffer[16] = {};
    if (::inet_pton(AF_INET, terminated.c_str(), buffer) == 1)
        return mappedIpv4(buffer);
    IpAddress address;
    if (::inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) == 1)
        return address;
    return std::nullopt;
}

std::optional<AddressRange> parseAddressRange(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const std::optional<IpAddress> base = parseIpAddress(text.substr(0, slash));
    if (!base)
        return std::nullopt;
    const bool isIpv4 = text.substr(0, slash).find(':') == std::string_view::npos;
    const int width = isIpv4 ? 32 : 128;
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || bits < 0 ||
            bits > width)
            return std::nullopt;
    }
    return AddressRange{*base, isIpv4 ? bits + kMappedPrefixBits : bits};
}

bool contains(const AddressRange& range, const IpAddress& address)
{
    int bits = range.prefixBits;
    for (std::size_t i = 0; i < address.bytes.size() && bits > 0; ++i, bits -= 8) {
        const auto mask = static_cast<std::uint8_t>(bits >= 8 ? 0xFF : 0xFF << (8 - bits));
        if ((address.bytes[i] & mask) != (range.base.bytes[i] & mask))
            return false;
    }
    return true;
}

std::optional<AddressRange> guardedRangeOf(const IpAddress& address)
{
    for (const AddressRange& range : guardedRanges())
        if (contains(range, address))
            return range;
    return std::nullopt;
}

bool mayConnect(const IpAddress& address, const std::vector<AddressRange>& reachable)
{
    if (!guardedRangeOf(address))
        return true;
    return std::any_of(reachable.begin(), reachable.end(),
                       [&](const AddressRange& range) { return contains(range, address); });
}

std::optional<IpAddress> ipAddressOf(const sockaddr* address)
{
    if (address == nullptr)
        return std::nullopt;
    if (address->sa_family == AF_INET) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, address, sizeof ipv4);
        std::uint8_t four[4];
        std::memcpy(four, &ipv4.sin_addr, sizeof four);
        return mappedIpv4(four);
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, address, sizeof ipv6);
        IpAddress result;
        std::memcpy(result.bytes.data(), &ipv6.sin6_addr, result.bytes.size());
        return result;
    }
    return std::nullopt;
}

std::vector<AddressRange> rangesOfServices(const std::vector<std::string>& serviceUrls)
{
    std::vector<AddressRange> ranges;
    const auto add = [&ranges](const IpAddress& address) {
        const std::optional<AddressRange> range = guardedRangeOf(address);
        if (range && std::find(ranges.begin(), ranges.end(), *range) == ranges.end())
            ranges.push_back(*range);
    };
    for (const std::string& url : serviceUrls) {
        const std::string host = hostOfWebAddress(url);
        if (host.empty())
            continue;
        if (const std::optional<IpAddress> literal = parseIpAddress(host)) {
            add(*literal);
            continue;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
            continue;
        for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
            if (const std::optional<IpAddress> address = ipAddressOf(entry->ai_addr))
                add(*address);
        ::freeaddrinfo(found);
    }
    return ranges;
}

}  // namespace corvelle::collect
