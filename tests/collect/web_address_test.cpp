// Which addresses from web pages may be fetched or opened, and how the fund site's relative links resolve.
#include "collect/web_address.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvelle::collect {
namespace {

using namespace std::string_literals;

// One row of the isWebAddress table: name labels the generated test, address is the input, and
// isWeb is the verdict the function must give.
struct AddressCase {
    const char* name;
    // A std::string rather than a const char*, so the ZeroByteInside case, built with the s
    // literal, keeps its embedded zero byte instead of ending at it.
    std::string address;
    bool isWeb;
};

// gtest finds this overload by argument-dependent lookup and prints only the case name, so a
// failing parameter is reported by its label rather than as raw tab, line-break or high bytes.
void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class IsWebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IsWebAddress, AcceptsOnlyAbsoluteHttpAddresses)
{
    // The address is streamed on failure because the case name alone does not show which byte was
    // at issue.
    EXPECT_EQ(isWebAddress(GetParam().address), GetParam().isWeb) << GetParam().address;
}

// Accepted cases are http or https in any letter case with a non-empty host, an optional
// digits-only port, a bracketed IPv6 host, user information or raw high bytes in the path. Refused
// cases are other schemes, anything lacking scheme or host, an unclosed bracket, a non-numeric
// port, and any blank, tab, line break, zero or delete byte. The lambda turns each name into the
// test's suffix, so names must stay unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsWebAddress,
    ::testing::Values(AddressCase{"Http", "http://127.0.0.1:18731/005827.html", true},
                      AddressCase{"Https", "https://fund.example.com/005827.html", true},
                      AddressCase{"UpperCaseScheme", "HTTP://FUND.EXAMPLE.COM/", true},
                      AddressCase{"MixedCaseHttps", "HtTpS://fund.example.com", true},
                      AddressCase{"HostOnly", "http://localhost", true},
                      AddressCase{"QueryRightAfterHost", "http://127.0.0.1:18731?secid=1.600519", true},
                      AddressCase{"Ipv6Host", "http://[::1]:18731/x", true},
                      AddressCase{"UserInformation", "http://user@fund.example.com/", true},
                      AddressCase{"NonAsciiPath", "http://fund.example.com/\xB9\xC9.html", true},
                      AddressCase{"Javascript", "javascript:alert(1)", false},
                      AddressCase{"File", "file:///etc/passwd", false},
                      AddressCase{"FileWithHost", "file://localhost/etc/passwd", false},
                      AddressCase{"Ftp", "ftp://fund.example.com/a", false},
                      AddressCase{"Data", "data:text/html,<b>x</b>", false},
                      AddressCase{"BarePath", "/sh600519.html", false},
                      AddressCase{"ProtocolRelative", "//quote.example.com/unify/r/1.600519", false},
                      AddressCase{"RelativeName", "sh600519.html", false},
                      AddressCase{"SchemeOnly", "http://", false},
                      AddressCase{"EmptyHost", "http:///etc/passwd", false},
                      AddressCase{"PortWithoutHost", "http://:80/", false},
                      AddressCase{"PortNotANumber", "http://fund.example.com:80a/", false},
                      AddressCase{"UnclosedIpv6", "http://[::1/x", false},
                      AddressCase{"SchemeLookalike", "httpx://fund.example.com/", false},
                      AddressCase{"LeadingBlank", " http://fund.example.com/", false},
                      AddressCase{"BlankInside", "http://fund.example.com/a b", false},
                      AddressCase{"TabInside", "http://fund.example.com/a\tb", false},
                      AddressCase{"LineBreakInside", "http://fund.example.com/\r\nHost: evil", false},
                      AddressCase{"ZeroByteInside", "http://fund.example.com/\0.html"s, false},
                      AddressCase{"DeleteCharacter", "http://fund.example.com/\x7F", false},
                      AddressCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

struct ResolveCase {
    const char* name;
    std::string link;
    std::string base;
    // The exact string resolveLink must return for link against base.
    std::string expected;
};

void PrintTo(const ResolveCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResolveLink : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLink, GivesTheAddressToFetch)
{
    EXPECT_EQ(resolveLink(GetParam().link, GetParam().base), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLink,
    ::testing::Values(
        ResolveCase{"ProtocolRelativeTakesScheme", "//quote.example.com/unify/r/1.600519",
                    "http://127.0.0.1:18731/", "http://quote.example.com/unify/r/1.600519"},
        ResolveCase{"ProtocolRelativeKeepsHttps", "//quote.example.com/x", "https://fund.example.com/",
                    "https://quote.example.com/x"},
        ResolveCase{"ProtocolRelativeKeepsSchemeCase", "//q.example.com/x", "HTTP://fund.example.com/",
                    "HTTP://q.example.com/x"},
        ResolveCase{"RootRelativeTakesHostAndPort", "/us/AAPL.html", "http://127.0.0.1:18731/",
                    "http://127.0.0.1:18731/us/AAPL.html"},
        ResolveCase{"RootRelativeIgnoresBasePath", "/sh600519.html",
                    "http://fund.example.com/funds/page.html?x=1", "http://fund.example.com/sh600519.html"},
        ResolveCase{"RootRelativeBaseWithoutPath", "/x", "https://fund.example.com",
                    "https://fund.example.com/x"},
        ResolveCase{"RootRelativeBaseWithQueryOnly", "/x", "http://fund.example.com?a=1",
                    "http://fund.example.com/x"},
        ResolveCase{"RootRelativeDropsUserInformation", "/x", "http://user:pw@fund.example.com:81/",
                    "http://fund.example.com:81/x"},
        ResolveCase{"RootRelativeIpv6", "/x", "http://[::1]:18731/", "http://[::1]:18731/x"},
        ResolveCase{"AbsoluteUnchanged", "http://other.example.com/sh600519.html", "http://127.0.0.1:18731/",
                    "http://other.example.com/sh600519.html"},
        ResolveCase{"JavascriptUnchanged", "javascript:alert(1)", "http://127.0.0.1:18731/",
                    "javascript:alert(1)"},
        ResolveCase{"RelativeNameUnchanged", "sh600519.html", "http://127.0.0.1:18731/", "sh600519.html"},
        ResolveCase{"LeadingBlankUnchanged", " /x", "http://127.0.0.1:18731/", " /x"},
        ResolveCase{"EmptyUnchanged", "", "http://127.0.0.1:18731/", ""},
        ResolveCase{"BaseNotWebUnchanged", "/x", "file:///etc/", "/x"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

// Ties the two functions together: the relative forms the fund site uses must come back fetchable.
TEST(ResolveLink, ResolvedRelativeLinksAreWebAddresses)
{
    const std::string base = "http://127.0.0.1:18731/";
    for (const char* link : {"//127.0.0.1:18731/unify/r/105.AAPL", "/us/AAPL.html", "/hk/00700.html"})
        EXPECT_TRUE(isWebAddress(resolveLink(link, base))) << link;
    // A link that resolves to nothing fetchable stays unfetchable.
    EXPECT_FALSE(isWebAddress(resolveLink("//", base)));
    EXPECT_FALSE(isWebAddress(resolveLink("//host/a b", base)));
}

struct EncodeCase {
    const char* name;
    std::string text;
    // Bytes, besides ASCII letters and digits, that percentEncoded leaves as they are.
    std::string kept;
    std::string expected;
};

TEST(PercentEncoded, OnlyLettersDigitsAndTheKeptBytesStay)
{
    // Every other byte becomes % and two upper-case hex digits, including '.', '/', the zero byte
    // and bytes from 0x80 up; for example, "../../" gives %2E%2E%2F twice. The last three cases
    // keep "._-": a stock code with & and = then stays one query value, and '/' is still encoded.
    const std::vector<EncodeCase> cases = {
        {"a fund code stays", "110011", "", "110011"},
        {"six letters stay", "abcDEF", "", "abcDEF"},
        {"path escape", "../../", "", "%2E%2E%2F%2E%2E%2F"},
        {"query injection", "?a=b&c", "", "%3Fa%3Db%26c"},
        {"fragment, blank, percent", "# %", "", "%23%20%25"},
        {"GBK bytes and control bytes", "\xD6\xD0\t\x7F", "", "%D6%D0%09%7F"},
        {"zero byte", std::string(1, '\0'), "", "%00"},
        {"empty", "", "", ""},
        {"a stock code keeps . _ -", "BRK.B_x-1", "._-", "BRK.B_x-1"},
        {"an injected code is one value", "600519&fields=f1", "._-", "600519%26fields%3Df1"},
        {"an injected market is one value", "105&x=1", "._-", "105%26x%3D1"},
        {"slash is never kept", "1/2", "._-", "1%2F2"},
    };
    // The name is streamed as the failure label because these cases run inside one test, not as
    // generated tests.
    for (const EncodeCase& c : cases)
        EXPECT_EQ(percentEncoded(c.text, c.kept), c.expected) << c.name;
}

TEST(HostOfWebAddress, HostWithoutUserPortOrBrackets)
{
    // The host comes back without scheme, user information, port, path or IPv6 brackets, and in
    // the letter case written. An empty string is expected for a non-http scheme, an empty host or
    // a relative path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:18731/", "127.0.0.1"},
        {"https://Fund.Example/x?y", "Fund.Example"},
        {"http://user:pw@10.0.0.1:8080/", "10.0.0.1"},
        {"http://[::1]:80/", "::1"},
        {"http://[fe80::1]", "fe80::1"},
        {"ftp://host/", ""},
        {"http://", ""},
        {"/relative", ""},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(hostOfWebAddress(address), host) << address;
}

TEST(PortOfWebAddress, WrittenPortOrTheSchemesOwn)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"http://127.0.0.1:18731/", 18731},
        {"http://127.0.0.1:18731", 18731},
        {"http://fund.example/x", 80},
        {"HTTPS://fund.example/x", 443},
        {"https://fund.example:8443?q=1", 8443},
        {"http://user:pw@10.0.0.1:8080/", 8080},
        {"http://[::1]:81/", 81},
        {"https://[fe80::1]/", 443},
        {"http://host:/", 80},
        {"http://host:65535/", 65535},
        {"http://host:65536/", 0},
        {"http://host:0/", 0},
        {"http://host:99999/", 0},
        {"http://host:8x/", 0},
        {"ftp://host:21/", 0},
        {"/relative", 0},
    };
    for (const auto& [address, port] : cases)
        EXPECT_EQ(portOfWebAddress(address), port) << address;
}

}  // namespace
}  // namespace corvelle::collect
