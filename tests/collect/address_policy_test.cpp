// Which addresses a connection may reach: the guarded ranges, the addresses and ports where configured
// services live, and the ways an address can be written or reach a socket.
#include "collect/address_policy.h"

#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::collect {
namespace {

// Parses a literal address and pairs it with a port. If the text does not parse, a non-fatal
// failure names the text and a default IpAddress is used, so the caller still gets a value and the
// test goes on.
ServiceEndpoint endpoint(const char* address, int port)
{
    const auto ip = parseIpAddress(address);
    EXPECT_TRUE(ip.has_value()) << address;
    return {ip.value_or(IpAddress{}), port};
}

// Keeps the given order, because callers compare the result element by element against what
// endpointsOfServices returns; each entry goes through endpoint(), so a mistyped address is
// reported.
std::vector<ServiceEndpoint> endpoints(const std::vector<std::pair<const char*, int>>& list)
{
    std::vector<ServiceEndpoint> result;
    for (const auto& [address, port] : list)
        result.push_back(endpoint(address, port));
    return result;
}

// One row for mayConnect: the address and port that are tried, the services configured as
// exceptions, and the verdict expected.
struct ConnectCase {
    const char* name;
    const char* address;
    int port;
    std::vector<std::pair<const char*, int>> services;  // where the configured services are reached
    bool allowed;
};

TEST(MayConnect, GuardedAddressesOnlyAtAConfiguredServicesAddressAndPort)
{
    // With no configured service, a guarded address is refused at every port.
    const std::vector<std::pair<const char*, int>> none;
    const std::vector<std::pair<const char*, int>> sampleSite = {{"127.0.0.1", 18731}};
    const std::vector<ConnectCase> cases = {
        {"public IPv4", "93.184.216.34", 80, none, true},
        {"public IPv6", "2606:2800:220:1:248:1893:25c8:1946", 443, none, true},
        {"just below 10/8", "9.255.255.255", 80, none, true},
        {"just above 172.16/12", "172.32.0.1", 80, none, true},
        {"just below 172.16/12", "172.15.255.255", 80, none, true},
        {"just below shared space", "100.63.255.255", 80, none, true},
        {"just above shared space", "100.128.0.0", 80, none, true},
        {"loopback", "127.0.0.1", 80, none, false},
        {"loopback, anywhere in 127/8", "127.255.0.9", 80, none, false},
        {"IPv6 loopback", "::1", 80, none, false},
        {"IPv4-mapped loopback", "::ffff:127.0.0.1", 80, none, false},
        {"private 10/8", "10.1.2.3", 80, none, false},
        {"private 172.16/12", "172.16.0.1", 80, none, false},
        {"private 172.16/12, top", "172.31.255.255", 80, none, false},
        {"private 192.168/16: a router", "192.168.1.1", 80, none, false},
        {"IPv4-mapped private", "::ffff:192.168.1.1", 80, none, false},
        {"unique-local IPv6", "fd12:3456::1", 80, none, false},
        {"unique-local IPv6, fc half", "fc00::1", 80, none, false},
        {"shared address space (carrier NAT)", "100.64.0.1", 80, none, false},
        {"shared address space, top", "100.127.255.255", 80, none, false},
        {"link-local", "169.254.169.254", 80, none, false},
        {"IPv6 link-local", "fe80::1", 80, none, false},
        {"IPv6 site-local", "fec0::1", 80, none, false},
        {"IPv6 site-local, top", "feff:ffff::1", 80, none, false},
        {"unspecified", "0.0.0.0", 80, none, false},
        {"this network", "0.1.2.3", 80, none, false},
        {"IPv6 unspecified", "::", 80, none, false},
        // IPv6 forms that carry an IPv4 address are judged by the address they carry.
        {"NAT64 of loopback", "64:ff9b::127.0.0.1", 80, none, false},
        {"NAT64 of a router", "64:ff9b::c0a8:101", 80, none, false},
        {"NAT64 of a public address", "64:ff9b::93.184.216.34", 80, none, true},
        {"6to4 of loopback", "2002:7f00:1::", 80, none, false},
        {"6to4 of private 10/8", "2002:a00:1:1::1", 80, none, false},
        {"6to4 of a public address", "2002:5db8:d822::1", 80, none, true},
        {"IPv4-compatible loopback", "::127.0.0.1", 80, none, false},
        {"IPv4-compatible shared space", "::100.64.0.1", 80, none, false},
        {"IPv4-compatible public address", "::93.184.216.34", 80, none, true},
        // A configured service opens its own address and port, and nothing else.
        {"the configured service itself", "127.0.0.1", 18731, sampleSite, true},
        {"the configured service, mapped form", "::ffff:127.0.0.1", 18731, sampleSite, true},
        {"another port on the configured address", "127.0.0.1", 18732, sampleSite, false},
        {"another loopback address, same port", "127.0.0.2", 18731, sampleSite, false},
        {"IPv6 loopback, same port", "::1", 18731, sampleSite, false},
        {"NAT64 form of the configured service", "64:ff9b::127.0.0.1", 18731, sampleSite, false},
        {"a private address, same port", "192.168.1.1", 18731, sampleSite, false},
        {"two services: the second one",
         "192.168.7.7",
         8080,
         {{"127.0.0.1", 18731}, {"192.168.7.7", 8080}},
         true},
        {"two services: a port crossed over",
         "192.168.7.7",
         18731,
         {{"127.0.0.1", 18731}, {"192.168.7.7", 8080}},
         false},
        {"a configured IPv6 service", "fd00::5", 443, {{"fd00::5", 443}}, true},
        {"next to a configured IPv6 service", "fd00::6", 443, {{"fd00::5", 443}}, false},
    };
    // ASSERT rather than EXPECT: a mistyped address in the table ends the test instead of judging
    // a default-constructed address.
    for (const ConnectCase& c : cases) {
        const auto address = parseIpAddress(c.address);
        ASSERT_TRUE(address.has_value()) << c.name;
        // The service list is built again for each row, and the row's name is streamed so a
        // failure points to its own case.
        EXPECT_EQ(mayConnect({*address, c.port}, endpoints(c.services)), c.allowed) << c.name;
    }
}

// One address inside the range and one outside it are enough to check where a block begins and
// ends.
struct RangeCase {
    const char* text;
    const char* inside;   // nullptr: the text is malformed
    const char* outside;  // nullptr: no address lies outside
};

// A bare address means a block holding just that one address, and a bracketed IPv6 address is
// accepted. A prefix above 32 or 128, a missing, non-numeric or negative prefix, a host name, the
// short dotted form and empty text are all refused.
TEST(ParseAddressRange, BlocksAndMalformedTexts)
{
    const std::vector<RangeCase> cases = {
        {"127.0.0.0/8", "127.200.1.1", "128.0.0.0"},
        {"172.16.0.0/12", "172.31.0.1", "172.32.0.1"},
        {"10.0.0.1", "10.0.0.1", "10.0.0.2"},
        {"0.0.0.0/0", "255.255.255.255", "::1"},
        {"fe80::/10", "febf::1", "fec0::1"},
        {"::1/128", "::1", "::2"},
        {"[::1]", "::1", "::2"},
        {"::/0", "::1", nullptr},
        {"10.0.0.0/33", nullptr, nullptr},
        {"::/129", nullptr, nullptr},
        {"10.0.0.0/", nullptr, nullptr},
        {"10.0.0.0/8x", nullptr, nullptr},
        {"10.0.0.0/-1", nullptr, nullptr},
        {"localhost", nullptr, nullptr},
        {"127.1", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const RangeCase& c : cases) {
        const auto range = parseAddressRange(c.text);
        // A null inside marks a text that must fail to parse, so the ASSERT checks both the
        // accepted and the refused texts.
        ASSERT_EQ(range.has_value(), c.inside != nullptr) << c.text;
        if (!range)
            continue;
        // The inside and outside strings are dereferenced without a check, so each must be a valid
        // literal address.
        EXPECT_TRUE(contains(*range, *parseIpAddress(c.inside))) << c.text;
        if (c.outside != nullptr) {
            EXPECT_FALSE(contains(*range, *parseIpAddress(c.outside))) << c.text;
        }
    }
}

// Reads an address straight from a raw sockaddr, the way a socket reports its peer.
TEST(IpAddressOf, BothFamiliesAndNothingElse)
{
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    // The port is stored in network byte order with htons; endpointOf must still give back 18731,
    // so it converts the port back.
    ipv4.sin_port = htons(18731);
    // inet_pton returns 1 on success, and the ASSERT stops the test before it compares against an
    // address that was never filled in.
    ASSERT_EQ(::inet_pton(AF_INET, "192.168.1.1", &ipv4.sin_addr), 1);
    EXPECT_EQ(ipAddressOf(reinterpret_cast<const sockaddr*>(&ipv4)), parseIpAddress("192.168.1.1"));
    EXPECT_EQ(endpointOf(reinterpret_cast<const sockaddr*>(&ipv4)), endpoint("192.168.1.1", 18731));

    sockaddr_in6 ipv6{};
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(443);
    ASSERT_EQ(::inet_pton(AF_INET6, "fe80::1", &ipv6.sin6_addr), 1);
    EXPECT_EQ(ipAddressOf(reinterpret_cast<const sockaddr*>(&ipv6)), parseIpAddress("fe80::1"));
    EXPECT_EQ(endpointOf(reinterpret_cast<const sockaddr*>(&ipv6)), endpoint("fe80::1", 443));

    // A Unix-domain address and a null pointer both give an empty result: only the two IP families
    // produce an address or an endpoint.
    sockaddr local{};
    local.sa_family = AF_UNIX;
    EXPECT_FALSE(ipAddressOf(&local).has_value());
    EXPECT_FALSE(ipAddressOf(nullptr).has_value());
    EXPECT_FALSE(endpointOf(&local).has_value());
    EXPECT_FALSE(endpointOf(nullptr).has_value());
}

// Duplicate URLs that name the same host and port collapse into one endpoint, so the first call
// yields a single entry.
TEST(EndpointsOfServices, EachConfiguredHostWithItsPort)
{
    // Literal hosts only (and the local name), so nothing is looked up beyond this machine.
    EXPECT_EQ(endpointsOfServices({"http://127.0.0.1:18731/", "http://127.0.0.1:18731"}),
              endpoints({{"127.0.0.1", 18731}}));
    // Without a port, http gives 80 and https gives 443; an IPv6 host is written in brackets, and
    // the path does not count.
    EXPECT_EQ(endpointsOfServices({"http://192.168.1.20:8080/", "https://[fd00::7]/q"}),
              endpoints({{"192.168.1.20", 8080}, {"fd00::7", 443}}));
    // The user part before @ is not taken as the host.
    EXPECT_EQ(endpointsOfServices({"http://user@10.9.8.7:1/", "http://93.184.216.34/"}),
              endpoints({{"10.9.8.7", 1}, {"93.184.216.34", 80}}));
    // Text that is not a URL, empty text, port 0 and a scheme other than http or https each yield
    // nothing.
    EXPECT_TRUE(
        endpointsOfServices({"not an address", "", "http://127.0.0.1:0/", "ftp://127.0.0.1/"}).empty());
    // localhost may resolve to IPv4 loopback, IPv6 loopback or both, so each endpoint is checked
    // against either address rather than against a fixed list.
    const std::vector<ServiceEndpoint> local = endpointsOfServices({"http://localhost:18731/"});
    ASSERT_FALSE(local.empty()) << "localhost resolves to a loopback address";
    for (const ServiceEndpoint& found : local) {
        EXPECT_TRUE(found.address == *parseIpAddress("127.0.0.1") || found.address == *parseIpAddress("::1"));
        EXPECT_EQ(found.port, 18731);
    }
    // With an abort flag the look-up runs aside; while the flag is down it gives the same answer.
    const std::atomic<bool> running{false};
    // The result is compared with the plain call's result, so the order of the entries must match
    // as well.
    EXPECT_EQ(endpointsOfServices({"http://localhost:18731/"}, &running), local);
    // A flag already up looks up no name; literal hosts need no look-up and still count.
    const std::atomic<bool> aborted{true};
    EXPECT_EQ(endpointsOfServices({"http://127.0.0.1:1/", "http://localhost:18731/"}, &aborted),
              endpoints({{"127.0.0.1", 1}}));
}

}  // namespace
}  // namespace corvelle::collect
