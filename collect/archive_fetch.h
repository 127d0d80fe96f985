// Asking the archive service for a fund's quarters: one request per fund (two at the turn of a year),
// through the same client, limits, address policy and abort flag as every other request.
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
// topline=10&year=&month=", the code percent-encoded so that it cannot add a query key of its own; a
// year above 0 asks that year's quarters ("&year=2025&month=") instead of the newest year's.
[[nodiscard]] std::string archiveAddress(const std::string& archiveService, const std::string& fundCode,
                                         int year = 0);

// The Referer of a fund's archive request, the fund's own holdings page as the service's pages ask:
// "<archive service>/ccmx_<code>.html", the code percent-encoded.
[[nodiscard]] std::string archiveReferer(const std::string& archiveService, const std::string& fundCode);

// The limits of a batch of archive requests: base with "X-Requested-With: XMLHttpRequest" and, when base
// sets none, the address policy of the chosen services (all three, resolved here: call it off the UI
// thread; abort cuts a look-up short). Each request adds its fund's Referer.
[[nodiscard]] FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base,
                                        const std::atomic<bool>* abort);

// The year to ask next when a reply holds fewer than two quarters: the latest year its `arryear` lists
// before the reply's own (its `curyear`, else the year of its quarter, else the latest year listed); 0
// when there is none or the reply holds two quarters or more.
[[nodiscard]] int earlierArchiveYear(const ArchiveReply& reply);

// One fund's quarters, newest first, asked with the fund's archiveReferer. A reply of the newest year
// holds that year's quarters only: when it holds fewer than two and lists an earlier year, that year is
// asked once more (the same request with its year, through the same limits and abort) and its quarters
// join the first ones, so that the latest quarter meets the newest one before it. Not readable when a
// reply asked could not be read (no answer, or one cut off).
[[nodiscard]] ArchiveReply fetchArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                                        const FetchLimits& limits, const std::atomic<bool>* abort);

// What fetchArchives reports, on the thread that calls it.
struct ArchiveProgress {
    std::function<void(std::size_t index)> starting;  // before the request of codes[index]
    std::function<void(std::size_t index, ArchiveReply reply)> read;
    // Just before read: whether the service answered, refused, or was no longer asked (of the year
    // before's request, when one was made).
    std::function<void(std::size_t index, ReplyState state)> replyState;
    // While the batch waits before its next request after refusals: the wait, then its end.
    std::function<void(std::chrono::seconds wait)> waiting;
    std::function<void()> waited;
    // Once the batch ends, stopped or not: what the service did, and the budget it had.
    std::function<void(const ServiceTally& tally, std::chrono::minutes budget)> tallied;
};

// One fund after the other, in order, as fetchArchive asks (the year before included), sharing one
// run's caches and archiveLimits(addresses, base, &abort), paced by base.pacing against refusals (a
// refused or no longer asked fund reads as without quarters); stops before the next request once abort
// turns true (the request under way, or a wait, ends at once). True when every code was gone through.
bool fetchArchives(const ServiceAddresses& addresses, const std::vector<std::string>& codes, FetchLimits base,
                   const std::atomic<bool>& abort, const ArchiveProgress& progress);

}  // namespace corvelle::collect
