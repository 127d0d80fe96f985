// Which addresses a connection may reach, decided on the resolved address just before a socket opens.
#include "collect/address_policy.h"

#include "collect/web_address.h"
#include "platform/sockets.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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
                                 "100.64.0.0/10",                                              // shared
                                 "169.254.0.0/16", "fe80::/10",                                // link-local
                                 "fec0::/10"})                                                 // site-local
            list.push_back(*parseAddressRange(text));
        return list;
    }();
    return kRanges;
}

// IPv6 blocks whose addresses carry an IPv4 address, and where in the sixteen bytes it sits. A gateway
// or the system turns such an address into a connection to the IPv4 address it carries.
struct CarrierBlock {
    AddressRange range;
    std::size_t ipv4Offset;
};

const std::vector<CarrierBlock>& carrierBlocks()
{
    static const std::vector<CarrierBlock> kBlocks = {
        {*parseAddressRange("64:ff9b::/96"), 12},  // NAT64
        {*parseAddressRange("2002::/16"), 2},      // 6to4
        {*parseAddressRange("::/96"), 12},         // IPv4-compatible (deprecated, still parsed)
    };
    return kBlocks;
}

std::optional<IpAddress> carriedIpv4(const IpAddress& address)
{
    for (const CarrierBlock& block : carrierBlocks())
        if (contains(block.range, address))
            return mappedIpv4(address.bytes.data() + block.ipv4Offset);
    return std::nullopt;
}

// What the system resolver gives for host; empty when it gives nothing.
std::vector<IpAddress> lookUpHost(const std::string& host)
{
    std::vector<IpAddress> addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
        if (const std::optional<IpAddress> address = ipAddressOf(entry->ai_addr))
            addresses.push_back(*address);
    ::freeaddrinfo(found);
    return addresses;
}

// The system resolver cannot be interrupted, and an unresponsive name server holds it for as long as it
// likes. So the look-up runs on a thread of its own that nobody waits for once abort turns true: it ends
// by itself later, and the process may end before it does.
std::vector<IpAddress> lookUpHostUnlessAborted(const std::string& host, const std::atomic<bool>* abort)
{
    if (abort == nullptr)
        return lookUpHost(host);
    struct Lookup {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool finished = false;
        std::vector<IpAddress> addresses;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host] {
            std::vector<IpAddress> addresses = lookUpHost(host);
            const std::lock_guard lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->finished = true;
            lookup->finishedChanged.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    // The flag has no way to wake anyone, so it is looked at a few dozen times a second.
    constexpr std::chrono::milliseconds kAbortCheckInterval{20};
    std::unique_lock lock(lookup->mutex);
    while (!lookup->finished) {
        if (abort->load())
            return {};
        lookup->finishedChanged.wait_for(lock, kAbortCheckInterval);
    }
    return std::move(lookup->addresses);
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
    // The guarded table first: it holds ::1 and ::, which the IPv4-compatible block would read as
    // 0.0.0.1 and 0.0.0.0.
    for (const AddressRange& range : guardedRanges())
        if (contains(range, address))
            return range;
    if (const std::optional<IpAddress> carried = carriedIpv4(address))
        return guardedRangeOf(*carried);
    return std::nullopt;
}

bool mayConnect(const ServiceEndpoint& target, const std::vector<ServiceEndpoint>& services)
{
    if (!guardedRangeOf(target.address))
        return true;
    return std::find(services.begin(), services.end(), target) != services.end();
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

std::optional<ServiceEndpoint> endpointOf(const sockaddr* address)
{
    const std::optional<IpAddress> ip = ipAddressOf(address);
    if (!ip)
        return std::nullopt;
    std::uint16_t networkPort = 0;
    if (address->sa_family == AF_INET) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, address, sizeof ipv4);
        networkPort = ipv4.sin_port;
    } else {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, address, sizeof ipv6);
        networkPort = ipv6.sin6_port;
    }
    return ServiceEndpoint{*ip, static_cast<int>(ntohs(networkPort))};
}

std::vector<ServiceEndpoint> endpointsOfServices(const std::vector<std::string>& serviceUrls,
                                                 const std::atomic<bool>* abort)
{
    std::vector<ServiceEndpoint> endpoints;
    const auto add = [&endpoints](const IpAddress& address, int port) {
        const ServiceEndpoint endpoint{address, port};
        if (std::find(endpoints.begin(), endpoints.end(), endpoint) == endpoints.end())
            endpoints.push_back(endpoint);
    };
    for (const std::string& url : serviceUrls) {
        const std::string host = hostOfWebAddress(url);
        const int port = portOfWebAddress(url);
        if (host.empty() || port == 0)
            continue;
        if (const std::optional<IpAddress> literal = parseIpAddress(host)) {
            add(*literal, port);
            continue;
        }
        if (abort != nullptr && abort->load())
            break;
        for (const IpAddress& address : lookUpHostUnlessAborted(host, abort))
            add(address, port);
    }
    return endpoints;
}

}  // namespace corvelle::collect
