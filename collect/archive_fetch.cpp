// Asking the archive service for a fund's quarters.
#include "collect/archive_fetch.h"

#include "collect/address_policy.h"
#include "collect/curl_share.h"
#include "collect/web_address.h"

#include <utility>

namespace corvelle::collect {

std::string archiveAddress(const std::string& archiveService, const std::string& fundCode)
{
    return archiveService + "/FundArchivesDatas.aspx?type=jjcc&code=" + percentEncoded(fundCode) +
           "&topline=10&year=&month=";
}

std::string archiveReferer(const std::string& archiveService, const std::string& fundCode)
{
    return archiveService + "/ccmx_" + percentEncoded(fundCode) + ".html";
}

FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base, const std::atomic<bool>* abort)
{
    base.xmlHttpRequest = true;
    if (!base.reachableServices)
        base.reachableServices = endpointsOfServices(
            {addresses.fundSiteBase, addresses.quoteService, addresses.archiveService}, abort);
    return base;
}

namespace {

// The archive request of one fund, as it came.
FetchResult getArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                       const FetchLimits& limits, const std::atomic<bool>* abort)
{
    const std::string address = archiveAddress(addresses.archiveService, fundCode);
    // Only http(s) addresses leave the program.
    if (!isWebAddress(address)) {
        FetchResult none;
        none.failure = FetchFailure::NotWebAddress;
        return none;
    }
    if (abort != nullptr && abort->load()) {
        FetchResult none;
        none.failure = FetchFailure::Aborted;
        return none;
    }
    FetchLimits withReferer = limits;
    withReferer.referer = archiveReferer(addresses.archiveService, fundCode);
    return httpGet(address, withReferer, abort);
}

}  // namespace

std::vector<ArchiveQuarter> fetchArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                                         const FetchLimits& limits, const std::atomic<bool>* abort)
{
    return parseArchiveReply(bodyText(getArchive(addresses, fundCode, limits, abort)));
}

bool fetchArchives(const ServiceAddresses& addresses, const std::vector<std::string>& codes, FetchLimits base,
                   const std::atomic<bool>& abort, const ArchiveProgress& progress)
{
    // Host names are looked up and TLS sessions made once for all the funds.
    CurlShare share;
    base.share = &share;
    const FetchLimits limits = archiveLimits(addresses, std::move(base), &abort);
    PacingEvents events;
    if (progress.waiting)
        events.waitStarts = [&progress](Service, std::chrono::seconds wait) { progress.waiting(wait); };
    if (progress.waited)
        events.waitEnds = [&progress](Service) { progress.waited(); };
    ServicePacer pacer(limits.pacing, abort, std::move(events));
    const auto tallied = [&] {
        if (progress.tallied)
            progress.tallied(pacer.tally(Service::Archive), pacer.budget());
    };
    for (std::size_t index = 0; index < codes.size(); ++index) {
        if (abort.load()) {
            tallied();
            return false;
        }
        if (progress.starting)
            progress.starting(index);
        const ServiceText reply = pacer.request(Service::Archive, ExpectedReply::Script, [&] {
            return getArchive(addresses, codes[index], limits, &abort);
        });
        if (abort.load()) {
            tallied();
            return false;
        }
        if (progress.replyState)
            progress.replyState(index, reply.state);
        if (progress.read)
            progress.read(index, parseArchiveReply(reply.text));
    }
    tallied();
    return true;
}

}  // namespace corvelle::collect
