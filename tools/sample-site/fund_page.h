// A fund's page on the sample site, shaped like the public fund site's: the holdings table among scripts,
// navigation and other tables, and for a large fund about 500 KB of them.
#pragma once

#include "tools/sample-site/site_data.h"

#include <string>
#include <string_view>

namespace corvelle::samplesite {

// The UTF-8 HTML of a fund's page.
[[nodiscard]] std::string renderFundPage(const Fund& fund, const SiteData& data, std::string_view host);

}  // namespace corvelle::samplesite
