// Web addresses that come from pages: which ones may be fetched or opened, and how relative links resolve.
#pragma once

#include <string>
#include <string_view>

namespace corvelle::collect {

// True only for an absolute "http://" or "https://" address (scheme compared without regard to case)
// that has a host and holds no control characters or blanks.
[[nodiscard]] bool isWebAddress(std::string_view address);

// The host of an http(s) address, without user information, port or IPv6 brackets; empty when the
// address is not a web address.
[[nodiscard]] std::string hostOfWebAddress(std::string_view address);

// The port a connection to an http(s) address goes to: the one written, else 80 for http and 443 for
// https; 0 when the address is not a web address or its port lies outside 1 to 65535.
[[nodiscard]] int portOfWebAddress(std::string_view address);

// Every byte of text outside A-Z, a-z, 0-9 and the bytes of kept written as "%XX" (upper-case hex), so
// text from a page stays one piece of the path or query it is put into.
[[nodiscard]] std::string percentEncoded(std::string_view text, std::string_view kept = {});

// Resolves a link as the fund site gives it: "//host/path" takes the scheme of base, "/path" the
// scheme, host and port of base; any other link is returned unchanged. base is an http(s) address.
[[nodiscard]] std::string resolveLink(std::string_view link, std::string_view base);

}  // namespace corvelle::collect
