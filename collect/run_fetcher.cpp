// One run's fetching: the share and the reachable services are set up once, then every page and quote
// of the run is fetched through them.
#include "collect/run_fetcher.h"

#include "collect/address_policy.h"
#include "collect/web_address.h"

#include <utility>

namespace corvelle::collect {

FetchLimits runLimits(const ServiceAddresses& addresses, ServicesAsked asked, FetchLimits base,
                      CurlShare* share, const std::atomic<bool>* abort)
{
    if (share != nullptr)
        base.share = share;
    if (!base.reachableServices)
        base.reachableServices =
            endpointsOfServices(chosenServiceAddresses(addresses, asked == ServicesAsked::AllThree), abort);
    return base;
}

RunFetcher::RunFetcher(const ServiceAddresses& addresses, FetchLimits limits, const std::atomic<bool>& abort,
                       PacingEvents events)
    // The chosen names are resolved here, on the worker, and closing the window does not wait for a
    // look-up that hangs. A run asks only the fund site and the quote service: the archive's name is
    // left to the window that asks it.
    : m_limits(runLimits(addresses, ServicesAsked::FundSiteAndQuotes, std::move(limits), &m_share, &abort)),
      m_pacer(m_limits.pacing, abort, std::move(events)), m_fundSiteBase(addresses.fundSiteBase),
      m_abort(abort)
{
}

std::string RunFetcher::fetch(const std::string& url) const
{
    // Nothing once aborted: httpGet refuses then, as it refuses anything but http(s).
    return fetchText(resolveLink(url, m_fundSiteBase), m_limits, &m_abort);
}

ServiceText RunFetcher::fetchFrom(Service service, ExpectedReply expected, const std::string& url)
{
    const std::string resolved = resolveLink(url, m_fundSiteBase);
    return m_pacer.request(service, expected, [&] { return httpGet(resolved, m_limits, &m_abort); });
}

}  // namespace corvelle::collect
