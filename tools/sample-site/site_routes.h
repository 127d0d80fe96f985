// The sample site's addresses: which page or reply each request gets.
#pragma once

#include "tools/sample-site/site_data.h"

#include <httplib.h>

#include <chrono>
#include <memory>

namespace corvelle::samplesite {

struct ServeOptions {
    std::chrono::milliseconds latency{0};  // slept before every request is answered
};

// Registers every page of the site on server. The links in fund pages name the host and port the request
// came to, so the same pages work on any port.
void registerSampleSite(httplib::Server& server, const std::shared_ptr<const SiteData>& data,
                        ServeOptions options = {});

}  // namespace corvelle::samplesite
