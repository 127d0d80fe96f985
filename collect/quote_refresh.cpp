// Asking the quote service again for the last run's stocks, and writing what came into the records.
#include "collect/quote_refresh.h"

#include "collect/run_fetcher.h"

#include <set>
#include <utility>

namespace corvelle::collect {

// Deduplicates by quote key, not by link text. Two links with the same key are asked once, under
// the first link's text, and the order of first appearance is kept.
std::vector<std::string> distinctQuoteLinks(const RecordList& table)
{
    std::vector<std::string> links;
    std::set<std::string> keys;
    for (const HoldingRecord& record : table)
        if (keys.insert(quoteKeyOfLink(record.link)).second)
            links.push_back(record.link);
    return links;
}

QuoteRefresh refreshQuotes(const ServiceAddresses& addresses, const std::vector<std::string>& links,
                           FetchLimits base, const std::atomic<bool>& abort,
                           const QuoteRefreshProgress& progress)
{
    // The adapters drop the Service argument, since a refresh asks only the quote service. They
    // capture progress by reference, which is safe because the fetcher lives only inside this
    // call.
    PacingEvents events;
    if (progress.waiting)
        events.waitStarts = [&progress](Service, std::chrono::seconds wait) { progress.waiting(wait); };
    if (progress.waited)
        events.waitEnds = [&progress](Service) { progress.waited(); };
    RunFetcher fetcher(addresses, std::move(base), abort, std::move(events));
    // Every request the scraper makes goes through fetcher.fetchFrom, so pacing, the tally and the
    // run's limits apply to each quote.
    FundScraper scraper(addresses,
                        [&fetcher](Service service, ExpectedReply expected, const std::string& url) {
                            return fetcher.fetchFrom(service, expected, url);
                        });
    QuoteRefresh refresh;
    // Starts true and is cleared only by an abort. An empty links list therefore gives a complete
    // refresh with no quotes.
    refresh.complete = true;
    for (std::size_t index = 0; index < links.size(); ++index) {
        if (abort.load()) {
            refresh.complete = false;
            break;
        }
        if (progress.starting)
            progress.starting(index, links.size());
        Quote quote = scraper.fetchQuote(links[index]);
        // A transfer cut short by the abort flag is no answer of the service.
        if (abort.load()) {
            refresh.complete = false;
            break;
        }
        // Keyed by quoteKeyOfLink, so applyQuotes can match every record of that stock. If links
        // held a duplicate key, the later quote would replace the earlier one.
        refresh.quotes.insert_or_assign(quoteKeyOfLink(links[index]), std::move(quote));
    }
    // Reported even after an abort, so the caller always sees the refusals counted so far.
    if (progress.tallied)
        progress.tallied(fetcher.tally(Service::Quotes), fetcher.serviceBudget());
    return refresh;
}

std::size_t applyQuotes(RecordList& table, const RefreshedQuotes& quotes)
{
    std::size_t written = 0;
    for (HoldingRecord& record : table) {
        const auto found = quotes.find(quoteKeyOfLink(record.link));
        // Only answered quotes are written, so the state copied below is always Received.
        if (found == quotes.end() || found->second.state != ReplyState::Received)
            continue;
        record.price = found->second.price;
        record.change = found->second.change;
        record.priceState = found->second.state;
        // Counts records, not quotes: three records holding the same stock add 3.
        ++written;
    }
    return written;
}

}  // namespace corvelle::collect
