// Where the two web services live: the scraper reads from them, the settings file configures them.
#pragma once

#include <string>

namespace corvelle::collect {

// The fund site's base ends in "/", the quote service's does not. The defaults are the bundled sample
// site's addresses.
struct ServiceAddresses {
    std::string fundSiteBase = "http://127.0.0.1:18731/";
    std::string quoteService = "http://127.0.0.1:18731";
};

}  // namespace corvelle::collect
