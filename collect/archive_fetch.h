// Asking the archive service for a fund's quarters: one request per fund, through the same client,
// limits, address policy and abort flag as every other request.
#pragma once

#include "collect/archive_reply.h"
#include "collect/http_client.h"
#include "collect/service_addresses.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvelle::collect {

// The archive request for a fund: "<archive service>/FundArchivesDatas.aspx?type=jjcc&code=<code>&
// topline=10&year=&month=", the code percent-encoded so that it cannot add a query key of its own.
[[nodiscard]] std::string archiveAddress(const std::string& archiveService, const std::string& fundCode);

// The limits of a batch of archive requests: base with the Referer "<archive service>/" and, when base
// sets none, the address policy of the configured services (all three, resolved here: call it off the
// UI thread; abort cuts a look-up short).
[[nodiscard]] FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base,
                                        const std::atomic<bool>* abort);

// One fund's quarters, newest first; none when the request failed or the reply holds no block.
[[nodiscard]] std::vector<ArchiveQuarter> fetchArchive(const ServiceAddresses& addresses,
                                                       const std::string& fundCode, const FetchLimits& limits,
                                                       const std::atomic<bool>* abort);

// What fetchArchives reports, on the thread that calls it.
struct ArchiveProgress {
    std::function<void(std::size_t index)> starting;  // before the request of codes[index]
    std::function<void(std::size_t index, std::vector<ArchiveQuarter> quarters)> read;
};

// One request per code, in order, sharing one run's caches and archiveLimits(addresses, base, &abort);
// stops before the next request once abort turns true (the request under way ends at once). True when
// every code was asked.
bool fetchArchives(const ServiceAddresses& addresses, const std::vector<std::string>& codes, FetchLimits base,
                   const std::atomic<bool>& abort, const ArchiveProgress& progress);

}  // namespace corvelle::collect
