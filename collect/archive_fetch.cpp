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

FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base, const std::atomic<bool>* abort)
{
    base.referer = addresses.archiveService + "/";
    if (!base.reachableServices)
        base.reachableServices = endpointsOfServices(
            {addresses.fundSiteBase, addresses.quoteService, addresses.archiveService}, abort);
    return base;
}

std::vector<ArchiveQuarter> fetchArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                                         const FetchLimits& limits, const std::atomic<bool>* abort)
{
    const std::string address = archiveAddress(addresses.archiveService, fundCode);
    // Only http(s) addresses leave the program.
    if (!isWebAddress(address) || (abort != nullptr && abort->load()))
        return {};
    return parseArchiveReply(fetchText(address, limits, abort));
}

bool fetchArchives(const ServiceAddresses& addresses, const std::vector<std::string>& codes, FetchLimits base,
                   const std::atomic<bool>& abort, const ArchiveProgress& progress)
{
    // Host names are looked up and TLS sessions made once for all the funds.
    CurlShare share;
    base.share = &share;
    const FetchLimits limits = archiveLimits(addresses, std::move(base), &abort);
    for (std::size_t index = 0; index < codes.size(); ++index) {
        if (abort.load())
            return false;
        if (progress.starting)
            progress.starting(index);
        std::vector<ArchiveQuarter> quarters = fetchArchive(addresses, codes[index], limits, &abort);
        if (abort.load())
            return false;
        if (progress.read)
            progress.read(index, std::move(quarters));
    }
    return true;
}

}  // namespace corvelle::collect
