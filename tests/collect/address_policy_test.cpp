// Which addresses a connection may reach: the guarded ranges, the ranges where configured services live,
// and the ways an address can be written or reach a socket.
#include "collect/address_policy.h"

#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

std::vector<AddressRange> ranges(const std::vector<const char*>& texts)
{
    std::vector<AddressRange> result;
    for (const char* text : texts) {
        const auto range = parseAddressRange(text);
        EXPECT_TRUE(range.has_value()) << text;
        if (range)
            result.push_back(*range);
    }
    return result;
}

struct ConnectCase {
    const char* name;
    const char* address;
    std::vector<const char*> reachable;  // the ranges counted as configured
    bool allowed;
};

TEST(MayConnect, GuardedRangesOnlyWhereAConfiguredServiceLives)
{
    const std::vector<const char*> none;
    const std::vector<const char*> loopback = {"127.0.0.0/8"};
    const std::vector<ConnectCase> cases = {
        {"public IPv4", "93.184.216.34", none, true},
        {"public IPv6", "2606:2800:220:1:248:1893:25c8:1946", none, true},
        {"just below 10/8", "9.255.255.255", none, true},
        {"just above 172.16/12", "172.32.0.1", none, true},
        {"just below 172.16/12", "172.15.255.255", none, true},
        {"shared address space is not guarded", "100.64.0.1", none, true},
        {"loopback", "127.0.0.1", none, false},
        {"loopback, anywhere in 127/8", "127.255.0.9", none, false},
        {"IPv6 loopback", "::1", none, false},
        {"IPv4-mapped loopback", "::ffff:127.0.0.1", none, false},
        {"private 10/8", "10.1.2.3", none, false},
        {"private 172.16/12", "172.16.0.1", none, false},
        {"private 172.16/12, top", "172.31.255.255", none, false},
        {"private 192.168/16: a router", "192.168.1.1", none, false},
        {"IPv4-mapped private", "::ffff:192.168.1.1", none, false},
        {"unique-local IPv6", "fd12:3456::1", none, false},
        {"unique-local IPv6, fc half", "fc00::1", none, false},
        {"link-local", "169.254.169.254", none, false},
        {"IPv6 link-local", "fe80::1", none, false},
        {"unspecified", "0.0.0.0", none, false},
        {"this network", "0.1.2.3", none, false},
        {"IPv6 unspecified", "::", none, false},
        // A configured service in a range opens that range, and only that one.
        {"configured loopback opens loopback", "127.0.0.1", loopback, true},
        {"configured loopback opens all of 127/8", "127.0.0.2", loopback, true},
        {"configured IPv4 loopback opens the mapped form", "::ffff:127.0.0.9", loopback, true},
        {"configured loopback keeps private refused", "192.168.1.1", loopback, false},
        {"configured IPv4 loopback keeps ::1 refused", "::1", loopback, false},
        {"configured 192.168/16 keeps 10/8 refused", "10.0.0.1", {"192.168.0.0/16"}, false},
        {"configured 192.168/16 opens it", "192.168.7.7", {"192.168.0.0/16"}, true},
        // Tests declare a narrower block to see a refusal on the loopback alone.
        {"declared single address", "127.0.0.1", {"127.0.0.1/32"}, true},
        {"next to the declared address", "127.0.0.2", {"127.0.0.1/32"}, false},
        {"declared IPv6 range", "fd00::5", {"fd00::/8"}, true},
    };
    for (const ConnectCase& c : cases) {
        const auto address = parseIpAddress(c.address);
        ASSERT_TRUE(address.has_value()) << c.name;
        EXPECT_EQ(mayConnect(*address, ranges(c.reachable)), c.allowed) << c.name;
    }
}

struct RangeCase {
    const char* text;
    const char* inside;   // nullptr: the text is malformed
    const char* outside;  // nullptr: no address lies outside
};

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
        ASSERT_EQ(range.has_value(), c.inside != nullptr) << c.text;
        if (!range)
            continue;
        EXPECT_TRUE(contains(*range, *parseIpAddress(c.inside))) << c.text;
        if (c.outside != nullptr) {
            EXPECT_FALSE(contains(*range, *parseIpAddress(c.outside))) << c.text;
        }
    }
}

TEST(IpAddressOf, BothFamiliesAndNothingElse)
{
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, "192.168.1.1", &ipv4.sin_addr), 1);
    EXPECT_EQ(ipAddressOf(reinterpret_cast<const sockaddr*>(&ipv4)), parseIpAddress("192.168.1.1"));

    sockaddr_in6 ipv6{};
    ipv6.sin6_family = AF_INET6;
    ASSERT_EQ(::inet_pton(AF_INET6, "fe80::1", &ipv6.sin6_addr), 1);
    EXPECT_EQ(ipAddressOf(reinterpret_cast<const sockaddr*>(&ipv6)), parseIpAddress("fe80::1"));

    sockaddr local{};
    local.sa_family = AF_UNIX;
    EXPECT_FALSE(ipAddressOf(&local).has_value());
    EXPECT_FALSE(ipAddressOf(nullptr).has_value());
}

TEST(RangesOfServices, TheGuardedBlockOfEachConfiguredHost)
{
    // Literal hosts only (and the local name), so nothing is looked up beyond this machine.
    EXPECT_EQ(rangesOfServices({"http://127.0.0.1:18731/", "http://127.0.0.1:18731"}),
              ranges({"127.0.0.0/8"}));
    EXPECT_EQ(rangesOfServices({"http://192.168.1.20:8080/", "https://[fd00::7]/q"}),
              ranges({"192.168.0.0/16", "fc00::/7"}));
    EXPECT_EQ(rangesOfServices({"http://user@10.9.8.7:1/", "http://93.184.216.34/"}), ranges({"10.0.0.0/8"}));
    EXPECT_TRUE(rangesOfServices({"http://93.184.216.34/", "not an address", ""}).empty());
    const std::vector<AddressRange> local = rangesOfServices({"http://localhost:18731/"});
    ASSERT_FALSE(local.empty()) << "localhost resolves to a loopback address";
    for (const AddressRange& range : local)
        EXPECT_TRUE(range == ranges({"127.0.0.0/8"})[0] || range == ranges({"::1"})[0]);
}

}  // namespace
}  // namespace corvelle::collect
