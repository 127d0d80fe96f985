// What one analysis run fetches through: the run's shared caches, the web limits, and the places its
// links may reach on the user's own machine or network.
#pragma once

#include "collect/curl_share.h"
#include "collect/http_client.h"
#include "collect/service_addresses.h"
#include "collect/service_pacing.h"
#include "collect/service_reply.h"

#include <atomic>
#include <chrono>
#include <string>

namespace corvelle::collect {

// The services one run of requests asks: an analysis the fund site and the quote service, the archive
// requests all three.
enum class ServicesAsked { FundSiteAndQuotes, AllThree };

// The limits every request of one run goes out with, whichever run: base through share (when given), so
// host names are looked up and TLS sessions negotiated once for the run, and, when base sets none, the
// address policy of the services asked: a loopback, private, shared or link-local address only at the
// address and port of one of them. Their names are resolved here (call it off the UI thread); abort cuts
// that look-up short.
[[nodiscard]] FetchLimits runLimits(const ServiceAddresses& addresses, ServicesAsked asked, FetchLimits base,
                                    CurlShare* share, const std::atomic<bool>* abort);

// Made once per run, on the run's worker; every request of the run goes through it, so host names are
// looked up and TLS sessions negotiated once per run. Not copied or moved: the limits point at its share.
class RunFetcher {
public:
    // Links and redirects from pages may reach a loopback, private, shared or link-local address only at
    // the address and port of the chosen fund site or quote service. limits.reachableServices unset: their
    // names are looked up now (never the archive's, which a run does not ask), and abort cuts that
    // look-up short. The run paces itself by limits.pacing; events tell of its waits.
    RunFetcher(const ServiceAddresses& addresses, FetchLimits limits, const std::atomic<bool>& abort,
               PacingEvents events = {});
    RunFetcher(const RunFetcher&) = delete;
    RunFetcher& operator=(const RunFetcher&) = delete;

    // The resource at url, a link of the fund site resolved against its base, as GBK text; the empty
    // text once abort is set (the transfer under way ends then too).
    [[nodiscard]] std::string fetch(const std::string& url) const;
    // The same, as a request to service paced with the run's other requests to it (see ServicePacer):
    // what came, and whether the service refused or was no longer asked.
    [[nodiscard]] ServiceText fetchFrom(Service service, ExpectedReply expected, const std::string& url);

    [[nodiscard]] const ServiceTally& tally(Service service) const { return m_pacer.tally(service); }
    [[nodiscard]] std::chrono::minutes serviceBudget() const { return m_pacer.budget(); }

private:
    CurlShare m_share;
    FetchLimits m_limits;
    ServicePacer m_pacer;
    std::string m_fundSiteBase;
    const std::atomic<bool>& m_abort;
};

}  // namespace corvelle::collect
