// Where the web services live: the scraper reads from the first two, the holdings change window from
// the archive service; the settings file configures them.
#pragma once

#include <string>

namespace corvelle::collect {

// The fund site's base ends in "/", the quote and archive services' do not. The defaults are the bundled
// sample site's addresses.
struct ServiceAddresses {
    std::string fundSiteBase = "http://127.0.0.1:18731/";
    std::string quoteService = "http://127.0.0.1:18731";
    std::string archiveService = "http://127.0.0.1:18731";
};

}  // namespace corvelle::collect
