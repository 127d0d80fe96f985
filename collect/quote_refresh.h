// Asking the quote service again for the stocks of the last run: one request per distinct stock, through
// the same client, limits, address policy, pacing and abort flag as a run, and no fund page asked again.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "collect/http_client.h"
#include "collect/service_addresses.h"
#include "collect/service_pacing.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvelle::collect {

// The quotes of a refresh, by the quoteKeyOfLink of the link each was asked for.
using RefreshedQuotes = std::map<std::string, Quote>;

// The links of table to ask about: the first of each distinct stock (by quoteKeyOfLink), in table order.
[[nodiscard]] std::vector<std::string> distinctQuoteLinks(const RecordList& table);

// What refreshQuotes reports, on the thread that calls it.
struct QuoteRefreshProgress {
    std::function<void(std::size_t index, std::size_t count)> starting;  // before the quote of links[index]
    // While the refresh waits before its next request after refusals: the wait, then its end.
    std::function<void(std::chrono::seconds wait)> waiting;
    std::function<void()> waited;
    // Once it ends, stopped or not: what the quote service did, and the budget it had.
    std::function<void(const ServiceTally& tally, std::chrono::minutes budget)> tallied;
};

// What a refresh gave.
struct QuoteRefresh {
    RefreshedQuotes quotes;  // every quote asked before the end, refused ones included
    bool complete = false;   // every link was asked; false when abort stopped it
};

// Asks for the quote of each link in order, as a run prices a holding (a US stock's market number read
// from its page first), all through one RunFetcher made here (call it off the UI thread): base's limits,
// one CurlShare, the address policy of the chosen fund site and quote service, and the run's pacing.
// Stops before the next request once abort turns true; the request under way, or a wait, ends at once.
[[nodiscard]] QuoteRefresh refreshQuotes(const ServiceAddresses& addresses,
                                         const std::vector<std::string>& links, FetchLimits base,
                                         const std::atomic<bool>& abort,
                                         const QuoteRefreshProgress& progress = {});

// Writes quotes into the records whose link they were asked for: price, change and reply state, from a
// quote the service answered. A record whose quote was refused or not asked, or not in quotes, keeps what
// it had: a passing refusal should not wipe out the prices a run found. The number of records written.
std::size_t applyQuotes(RecordList& table, const RefreshedQuotes& quotes);

}  // namespace corvelle::collect
