// Asking the archive service for a fund's quarters.
#include "collect/archive_fetch.h"

#include "collect/address_policy.h"
#include "collect/curl_share.h"
#include "collect/web_address.h"

#include <algorithm>
#include <utility>

namespace corvelle::collect {

std::string archiveAddress(const std::string& archiveService, const std::string& fundCode, int year)
{
    return archiveService + "/FundArchivesDatas.aspx?type=jjcc&code=" + percentEncoded(fundCode) +
           "&topline=10&year=" + (year > 0 ? std::to_string(year) : std::string()) + "&month=";
}

FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base, const std::atomic<bool>* abort)
{
    base.referer = addresses.archiveService + "/";
    if (!base.reachableServices)
        base.reachableServices = endpointsOfServices(chosenServiceAddresses(addresses, true), abort);
    return base;
}

int earlierArchiveYear(const ArchiveReply& reply)
{
    if (!reply.readable || reply.quarters.size() >= 2 || reply.years.empty())
        return 0;
    int own = reply.currentYear;
    if (own == 0 && !reply.quarters.empty())
        own = yearOfDate(reply.quarters.front().asOfDate);
    if (own == 0)
        own = *std::max_element(reply.years.begin(), reply.years.end());
    int earlier = 0;
    for (const int year : reply.years)
        if (year < own && year > earlier)
            earlier = year;
    return earlier;
}

namespace {

ArchiveReply askArchive(const ServiceAddresses& addresses, const std::string& fundCode, int year,
                        const FetchLimits& limits, const std::atomic<bool>* abort)
{
    const std::string address = archiveAddress(addresses.archiveService, fundCode, year);
    // Only http(s) addresses leave the program, and only to an archive the user chose.
    if (!addresses.archiveServiceChosen || !isWebAddress(address) || (abort != nullptr && abort->load()))
        return {};
    return readArchiveReply(fetchText(address, limits, abort));
}

}  // namespace

ArchiveReply fetchArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                          const FetchLimits& limits, const std::atomic<bool>* abort)
{
    ArchiveReply reply = askArchive(addresses, fundCode, 0, limits, abort);
    const int earlier = earlierArchiveYear(reply);
    if (earlier == 0)
        return reply;
    ArchiveReply before = askArchive(addresses, fundCode, earlier, limits, abort);
    reply.readable = before.readable;
    // A quarter the first reply already holds (a service that ignored the year) is not compared with
    // itself.
    for (ArchiveQuarter& quarter : before.quarters) {
        const bool held =
            std::any_of(reply.quarters.begin(), reply.quarters.end(),
                        [&](const ArchiveQuarter& q) { return q.asOfDate == quarter.asOfDate; });
        if (!held)
            reply.quarters.push_back(std::move(quarter));
    }
    orderQuartersByDate(reply.quarters);
    return reply;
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
        ArchiveReply reply = fetchArchive(addresses, codes[index], limits, &abort);
        if (abort.load())
            return false;
        if (progress.read)
            progress.read(index, std::move(reply));
    }
    return true;
}

}  // namespace corvelle::collect
