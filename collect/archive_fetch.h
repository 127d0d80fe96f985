// Asking the archive service for a fund's quarters: one request per fund, through the same client,
// limits, address policy and abort flag as every other request.
#pragma once

#include "collect/archive_reply.h"
#include "collect/http_client.h"
#include "collect/service_addresses.h"
#include "collect/service_pacing.h"
#include "collect/service_reply.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvelle::collect {

// The archive request for a fund: "<archive service>/FundArchivesDatas.aspx?type=jjcc&code=<code>&
// topline=10&year=&month=", the code percent-encoded so that it cannot add a query key of its own.
[[nodiscard]] std::string archiveAddress(const std::string& archiveService, const std::string& fundCode);

// The Referer of a fund's archive request, the fund's own holdings page as the service's pages ask:
// "<archive service>/ccmx_<code>.html", the code percent-encoded.
[[nodiscard]] std::string archiveReferer(const std::string& archiveService, const std::string& fundCode);

// The limits of a batch of archive requests: base with "X-Requested-With: XMLHttpRequest" and, when base
// sets none, the address policy of the configured services (all three, resolved here: call it off the
// UI thread; abort cuts a look-up short). Each request adds its fund's Referer.
[[nodiscard]] FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base,
                                        const std::atomic<bool>* abort);

// One fund's quarters, newest first; none when the request failed or the reply holds no block. Asked with
// the fund's archiveReferer.
[[nodiscard]] std::vector<ArchiveQuarter> fetchArchive(const ServiceAddresses& addresses,
                                                       const std::string& fundCode, const FetchLimits& limits,
                                                       const std::atomic<bool>* abort);

// What fetchArchives reports, on the thread that calls it.
struct ArchiveProgress {
    std::function<void(std::size_t index)> starting;  // before the request of codes[index]
    std::function<void(std::size_t index, std::vector<ArchiveQuarter> quarters)> read;
    // Just before read: whether the service answered, refused, or was no longer asked.
    std::function<void(std::size_t index, ReplyState state)> replyState;
    // While the batch waits before its next request after refusals: the wait, then its end.
    std::function<void(std::chrono::seconds wait)> waiting;
    std::function<void()> waited;
    // Once the batch ends, stopped or not: what the service did, and the budget it had.
    std::function<void(const ServiceTally& tally, std::chrono::minutes budget)> tallied;
};

// One request per code, in order, sharing one run's caches and archiveLimits(addresses, base, &abort),
// paced by base.pacing against refusals (a refused or no longer asked fund reads as without quarters);
// stops before the next request once abort turns true (the request under way, or a wait, ends at once).
// True when every code was gone through.
bool fetchArchives(const ServiceAddresses& addresses, const std::vector<std::string>& codes, FetchLimits base,
                   const std::atomic<bool>& abort, const ArchiveProgress& progress);

}  // namespace corvelle::collect
