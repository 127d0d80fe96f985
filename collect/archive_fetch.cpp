// Asking the archive service for a fund's quarters.
#include "collect/archive_fetch.h"

#include "collect/curl_share.h"
#include "collect/run_fetcher.h"
#include "collect/web_address.h"

#include <algorithm>
#include <utility>

namespace corvelle::collect {

std::string archiveAddress(const std::string& archiveService, const std::string& fundCode, int year)
{
    return archiveService + "/FundArchivesDatas.aspx?type=jjcc&code=" + percentEncoded(fundCode) +
           "&topline=10&year=" + (year > 0 ? std::to_string(year) : std::string()) + "&month=";
}

std::string archiveReferer(const std::string& archiveService, const std::string& fundCode)
{
    return archiveService + "/ccmx_" + percentEncoded(fundCode) + ".html";
}

FetchLimits archiveLimits(const ServiceAddresses& addresses, FetchLimits base, const std::atomic<bool>* abort)
{
    base.xmlHttpRequest = true;
    return runLimits(addresses, ServicesAsked::AllThree, std::move(base), nullptr, abort);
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

// The archive request of one fund and year (0: the newest), as it came.
FetchResult getArchive(const ServiceAddresses& addresses, const std::string& fundCode, int year,
                       const FetchLimits& limits, const std::atomic<bool>* abort)
{
    const std::string address = archiveAddress(addresses.archiveService, fundCode, year);
    // Only to an archive the user chose; httpGet lets only http(s) leave, and nothing once aborted.
    if (!addresses.archiveServiceChosen) {
        FetchResult none;
        none.failure = FetchFailure::NotWebAddress;
        return none;
    }
    FetchLimits withReferer = limits;
    withReferer.referer = archiveReferer(addresses.archiveService, fundCode);
    return httpGet(address, withReferer, abort);
}

// The quarters of the year before join a reply that held fewer than two.
void joinEarlierYear(ArchiveReply& reply, ArchiveReply before)
{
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
}

}  // namespace

ArchiveReply fetchArchive(const ServiceAddresses& addresses, const std::string& fundCode,
                          const FetchLimits& limits, const std::atomic<bool>* abort)
{
    ArchiveReply reply = readArchiveReply(bodyText(getArchive(addresses, fundCode, 0, limits, abort)));
    const int earlier = earlierArchiveYear(reply);
    if (earlier != 0)
        joinEarlierYear(reply,
                        readArchiveReply(bodyText(getArchive(addresses, fundCode, earlier, limits, abort))));
    return reply;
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
        const auto ask = [&](int year) {
            return pacer.request(Service::Archive, ExpectedReply::Script,
                                 [&] { return getArchive(addresses, codes[index], year, limits, &abort); });
        };
        ServiceText asked = ask(0);
        ArchiveReply reply = readArchiveReply(asked.text);
        // The newest year's reply holds that year's quarters only: in the months after a year's first
        // report, its quarter is compared with the newest one of the year before.
        if (const int earlier = earlierArchiveYear(reply); earlier != 0 && !abort.load()) {
            asked = ask(earlier);
            joinEarlierYear(reply, readArchiveReply(asked.text));
        }
        if (abort.load()) {
            tallied();
            return false;
        }
        if (progress.replyState)
            progress.replyState(index, asked.state);
        if (progress.read)
            progress.read(index, std::move(reply));
    }
    tallied();
    return true;
}

}  // namespace corvelle::collect
