// Where the web services live: the scraper reads from the first two, the holdings change window from
// the archive service; the settings file configures them.
#pragma once

#include <string>
#include <vector>

namespace corvelle::collect {

// The fund site's base ends in "/", the quote and archive services' do not. The defaults are the bundled
// sample site's addresses.
struct ServiceAddresses {
    std::string fundSiteBase = "http://127.0.0.1:18731/";
    std::string quoteService = "http://127.0.0.1:18731";
    std::string archiveService = "http://127.0.0.1:18731";
    // Whether each address is one the user chose. A default that only stands in for a missing or
    // mistyped value beside others that were given is no choice: it opens no way to the user's own
    // machine, and the archive is not asked at such an address. With nothing given at all, the three
    // defaults together are the sample site set-up, a choice as good as a written one.
    bool fundSiteChosen = true;
    bool quoteServiceChosen = true;
    bool archiveServiceChosen = true;
};

// The chosen addresses among the fund site's and the quote service's, and the archive service's too when
// withArchive: the services whose address and port a connection may reach even on a loopback, private
// or link-local address.
[[nodiscard]] inline std::vector<std::string> chosenServiceAddresses(const ServiceAddresses& addresses,
                                                                     bool withArchive)
{
    std::vector<std::string> chosen;
    if (addresses.fundSiteChosen)
        chosen.push_back(addresses.fundSiteBase);
    if (addresses.quoteServiceChosen)
        chosen.push_back(addresses.quoteService);
    if (withArchive && addresses.archiveServiceChosen)
        chosen.push_back(addresses.archiveService);
    return chosen;
}

}  // namespace corvelle::collect
