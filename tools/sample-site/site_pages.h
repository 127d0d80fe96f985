// The sample site's small pages and replies: stock pages and the links to them, the index, the 404 page
// and the quote service's JSON.
#pragma once

#include "tools/sample-site/site_data.h"

#include <string>
#include <string_view>

namespace corvelle::samplesite {

// The path of a stock's own page on this site: "/sh600519.html", "/sz000858.html", "/hk/00700.html",
// "/us/AAPL.html".
[[nodiscard]] std::string stockPagePath(const Stock& stock);

// A holding link as a fund page writes it; host is "host:port" as the request reached the site.
[[nodiscard]] std::string holdingLink(const Stock& stock, LinkStyle style, std::string_view host);

// The UTF-8 HTML of a stock's own page, which carries its market number as `var market = "...";`.
[[nodiscard]] std::string renderStockPage(const Stock& stock);

// The site's front page: a link to every fund's page.
[[nodiscard]] std::string renderIndexPage(const SiteData& data, std::string_view host);

// The plain page of every unknown address.
[[nodiscard]] std::string renderNotFoundPage();

// The quote service's JSON reply for a secid ("market.code"): data null unless both name a stock, as a
// reply for a request without a market number must not hide a market the reader failed to find. The price
// member f43 always comes before f57. The industry member f127 follows f58 when the request's fields
// (comma-separated) ask for it and the stock has one; the change member f170 comes last, likewise (a
// suspended stock's as "-"). A request that asks for neither gets the same bytes as ever.
[[nodiscard]] std::string quoteReply(const SiteData& data, std::string_view secid, std::string_view fields);

}  // namespace corvelle::samplesite
