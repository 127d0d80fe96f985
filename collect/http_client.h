// HTTP GET through libcurl, and fetchText: a web resource read as UTF-8 and returned as GBK text.
#pragma once

#include "collect/address_policy.h"
#include "collect/pace_clock.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvelle::collect {

class CurlShare;

// The limits every request keeps, so no server can hold a run or fill the memory. Tests shorten the
// time-outs.
struct FetchLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    long maxRedirects = 5;
    std::size_t maxBodyBytes = std::size_t{32} << 20;
    // The caches of the run this request belongs to (host names, TLS sessions); none when null.
    CurlShare* share = nullptr;
    // When set, every connection (redirects and every address of a host included) is checked before its
    // socket opens: a guarded address (loopback, private, shared, link-local, unspecified) that is not
    // exactly one of these addresses and ports is refused without a packet sent (see mayConnect). The
    // analysis sets it to where the configured services are reached; unset, nothing is checked.
    std::optional<std::vector<ServiceEndpoint>> reachableServices{};
    // Sent as the Referer header when not empty (the archive service wants one). A value with a control
    // byte could end the header and start another: such a request is refused, nothing sent.
    std::string referer{};
    // Sends "X-Requested-With: XMLHttpRequest", as a page's own script does when it asks the archive.
    bool xmlHttpRequest = false;
    // How the run that makes these requests backs off from a service that refuses; httpGet itself does
    // not look at it.
    PacingRules pacing{};
};

// Why a fetch gave nothing; beside the empty body, so tests can tell failures apart.
enum class FetchFailure {
    None,
    NotWebAddress,
    CannotConnect,
    RefusedAddress,
    TimedOut,
    TooLarge,
    Aborted,
    Other
};

[[nodiscard]] const char* toString(FetchFailure failure);

struct FetchResult {
    std::string body;  // empty on any failure
    long status = 0;   // HTTP status of the last response, 0 when none
    FetchFailure failure = FetchFailure::None;
};

// Whether a request to url may leave the program now: NotWebAddress for anything but an http(s) address
// with a real host, Aborted once abort (when given) is set, None when it may. Every request asks this
// first, whichever way it goes out.
[[nodiscard]] FetchFailure requestRefusal(const std::string& url, const std::atomic<bool>* abort);

// GET of url as HTTP/1.0, no proxy, headers Host, User-Agent, "Accept: */*", "Pragma: no-cache", the
// limits' Referer when it has one and X-Requested-With when they ask for it; the
// body whatever the status. Only http and https, also for redirects (requestRefusal). abort, when given,
// stops the transfer as soon as it turns true.
[[nodiscard]] FetchResult httpGet(const std::string& url, const FetchLimits& limits = {},
                                  const std::atomic<bool>* abort = nullptr);

// A fetched body converted from UTF-8 to GBK, cut at its first zero byte; empty on any failure.
[[nodiscard]] std::string bodyText(const FetchResult& fetched);

// The body of url converted from UTF-8 to GBK, cut at its first zero byte; empty on any failure.
[[nodiscard]] std::string fetchText(const std::string& url, const FetchLimits& limits = {},
                                    const std::atomic<bool>* abort = nullptr);

}  // namespace corvelle::collect
