// Telling a service's refusal from an answer that holds nothing, and pacing a run against a service that
// refuses: a wait before the next request after a few refusals in a row, no more requests after many, and
// a time budget per service. Nothing is ever asked twice: the run only waits before its next request.
#pragma once

#include "collect/http_client.h"
#include "collect/pace_clock.h"
#include "collect/service_reply.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>

namespace corvelle::collect {

// Why a reply counts as the service refusing; None for an answer, with data or without.
enum class Refusal {
    None,
    NoReply,       // the connection closed (or never opened, or timed out) without a reply
    Status,        // 403, 429 or a 5xx status
    Empty,         // a success status with an empty body where JSON or a script was asked for
    WrongKind,     // an HTML page where JSON or a script was asked for (a captcha page), JSON for a page
    ServiceError,  // a JSON reply that says "Success":false or carries an error code other than 0
};

[[nodiscard]] const char* toString(Refusal refusal);

// What a fetched reply is, given what was asked for. A 404 or another status is an answer without data,
// as are our own stop, an address the policy refused and a body over the size limit: none of them is the
// service pushing back.
[[nodiscard]] Refusal refusalOf(const FetchResult& fetched, ExpectedReply expected);

// How long to wait before the next request to a service that refused refusedInARow times in a row:
// nothing below 3, then 2 s, 4 s, 8 s and so on, at most 30 s.
[[nodiscard]] std::chrono::seconds backoffBefore(int refusedInARow);

// After this many refusals in a row the run stops asking the service.
inline constexpr int kRefusalsBeforeGivingUp = 8;

// What one run saw of one service.
struct ServiceTally {
    int asked = 0;          // requests made
    int refused = 0;        // of these, refused
    int refusedInARow = 0;  // refusals since the last answer
    int notAsked = 0;       // requests left out once the run stopped asking
    bool gaveUp = false;    // stopped after kRefusalsBeforeGivingUp refusals in a row
    bool budgetSpent = false;
    std::chrono::milliseconds spent{0};  // in requests and waits
};

// What the pacer tells while it works, on the thread that makes the requests.
struct PacingEvents {
    std::function<void(Service, std::chrono::seconds)> waitStarts;
    std::function<void(Service)> waitEnds;
};

// The pacing of one run (or one 持仓变化 window's fetching); used on one thread.
class ServicePacer {
public:
    ServicePacer(PacingRules rules, const std::atomic<bool>& stop, PacingEvents events = {});

    // One request to service through get (which makes it and gives what came): first the wait the
    // service's refusals call for, then the request, unless the run stopped asking the service, its
    // budget is spent or stop turned true (then get is not called and the result is empty). The result's
    // text is bodyText of what came, as fetchText gives it.
    ServiceText request(Service service, ExpectedReply expected, const std::function<FetchResult()>& get);

    [[nodiscard]] const ServiceTally& tally(Service service) const;
    [[nodiscard]] std::chrono::minutes budget() const { return m_rules.serviceBudget; }

private:
    // False when the service is no longer asked (given up, budget spent, or stopped during the wait).
    bool waitBefore(Service service, ServiceTally& tally);

    PacingRules m_rules;
    PaceClock& m_clock;
    const std::atomic<bool>& m_stop;
    PacingEvents m_events;
    std::array<ServiceTally, kServiceCount> m_tallies{};
};

}  // namespace corvelle::collect
