// Web addresses that come from pages: only absolute http(s) addresses pass, and the two relative link forms
// fund pages use are resolved against the site's own address.
#include "collect/web_address.h"

#include "text/gbk_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvelle::collect {

namespace {

// The length check comes first so that the prefix-sized piece is only taken from a text at least
// as long as the prefix; a shorter text is simply no match.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           text::equalIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The scheme with its "://" ("http://" or "https://", as the address writes it), or nothing.
std::optional<std::string_view> webScheme(std::string_view address)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (startsWithNoCase(address, scheme))
            return address.substr(0, scheme.size());
    return std::nullopt;
}

// The authority of an address after its "scheme://": everything up to the first "/", "?" or "#".
std::string_view authorityAfter(std::string_view rest)
{
    // With none of "/?#" present, find_first_of gives npos and the min keeps the whole rest. For
    // example, "host:8080?q=1" gives "host:8080".
    return rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
}

// The empty text passes. So an authority ending in a bare ":" is accepted, and portOfWebAddress
// then gives the scheme's default port.
bool isDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// host[:port] without any user information; nothing when the host is missing or the port is not a number.
std::optional<std::string_view> hostAndPort(std::string_view authority)
{
    // The last "@" ends the user information, so "a@b@host:81" leaves "host:81".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view afterHost;
    // For "[::1]:8080" the host is "::1" and afterHost is ":8080". "[]" leaves an empty host and
    // is refused below.
    if (authority.starts_with('[')) {  // an IPv6 literal
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        afterHost = authority.substr(close + 1);
    } else {
        const std::size_t colon = authority.find(':');
        // Without a colon, substr(0, npos) keeps the whole authority as the host, and afterHost
        // stays empty.
        host = authority.substr(0, colon);
        afterHost = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (host.empty())
        return std::nullopt;
    if (!afterHost.empty()) {
        // Six bytes allow ":" plus at most five digits, so "host:123456" is refused. Any text
        // after "]" that does not start with ":" is refused too, as in "[::1]x".
        if (afterHost.front() != ':' || afterHost.size() > 6 || !isDigits(afterHost.substr(1)))
            return std::nullopt;
    }
    // User information is dropped, but IPv6 brackets and the port stay; the callers below strip
    // them themselves.
    return authority;
}

}  // namespace

bool isWebAddress(std::string_view address)
{
    // Bytes up to 0x20 are the control characters and the space. Bytes of 0x80 and above, such as
    // GBK or UTF-8 text, pass.
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    const std::optional<std::string_view> scheme = webScheme(address);
    if (!scheme)
        return false;
    return hostAndPort(authorityAfter(address.substr(scheme->size()))).has_value();
}

std::string hostOfWebAddress(std::string_view address)
{
    if (!isWebAddress(address))
        return {};
    // isWebAddress has just passed, so both webScheme and hostAndPort hold values here and the
    // dereferences rely on that.
    const std::string_view rest = address.substr(webScheme(address)->size());
    std::string_view host = *hostAndPort(authorityAfter(rest));
    if (host.starts_with('['))
        return std::string(host.substr(1, host.find(']') - 1));
    return std::string(host.substr(0, host.find(':')));
}

int portOfWebAddress(std::string_view address)
{
    if (!isWebAddress(address))
        return 0;
    const std::string_view scheme = *webScheme(address);
    const std::string_view authority = *hostAndPort(authorityAfter(address.substr(scheme.size())));
    // For an IPv6 literal the colon search starts at "]", so the address's own colons are skipped.
    // For "[::1]:8080", close is 4, the colon is found at 5, and the digits are "8080".
    const std::size_t close = authority.starts_with('[') ? authority.find(']') : 0;
    const std::size_t colon = authority.find(':', close);
    const std::string_view digits =
        colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    if (digits.empty())
        return scheme.size() == std::string_view("https://").size() ? 443 : 80;
    int port = 0;
    // Five digits reach at most 99999, so int cannot overflow. A written port of 0 or 70000 yields
    // 0 below.
    for (char c : digits)  // at most five digits, checked by hostAndPort
        port = port * 10 + (c - '0');
    return port >= 1 && port <= 65535 ? port : 0;
}

std::string percentEncoded(std::string_view text, std::string_view kept)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (text::isAsciiAlphanumeric(c) || kept.find(c) != std::string_view::npos) {
            encoded.push_back(c);
            continue;
        }
        // The cast to unsigned makes a high byte split into two hex digits: GBK byte 0xB9 becomes
        // "%B9", and a space becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        encoded.push_back('%');
        encoded.push_back(kHex[byte >> 4]);
        encoded.push_back(kHex[byte & 0x0F]);
    }
    return encoded;
}

std::string resolveLink(std::string_view link, std::string_view base)
{
    // Relative links such as "a/b", and absolute ones, come back as given. So does any link when
    // base has no http(s) scheme.
    if (!link.starts_with('/'))
        return std::string(link);
    const std::optional<std::string_view> scheme = webScheme(base);
    if (!scheme)
        return std::string(link);
    if (link.starts_with("//")) {
        // The scheme without its "//": "http:" + "//host/path".
        return std::string(scheme->substr(0, scheme->size() - 2)) + std::string(link);
    }
    const std::optional<std::string_view> host = hostAndPort(authorityAfter(base.substr(scheme->size())));
    if (!host)
        return std::string(link);
    return std::string(*scheme) + std::string(*host) + std::string(link);
}

}  // namespace corvelle::collect
