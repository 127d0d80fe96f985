// The results list's double-click: opens the selected stock's page in the browser.
#pragma once

#include "shell/widgets/windowing.h"

#include <optional>
#include <string>

class QAbstractItemView;

namespace corvelle::results {

class AnalysisSession;

// The address a stock link opens: root- and protocol-relative links resolved against the fund site's
// address; nothing for anything that is not then an http(s) address (file:, javascript:, bare paths,
// command lines), since a link from a web page must never start a program or open a local file.
[[nodiscard]] std::optional<std::string> openableAddress(const std::string& link,
                                                         const std::string& fundSiteBase);

// UI thread. The link of the record the selected row shows, as the snapshot the list shows holds it (a
// sort's refill that has not arrived yet changes nothing). Nothing when no row is selected or the list
// has no results model.
[[nodiscard]] std::optional<std::string> selectedRowLink(const QAbstractItemView* list);

// UI thread. Hands selectedRowLink, taken at the moment of the call, to browser when it is a web address.
void openSelectedLink(const QAbstractItemView* list, const results::AnalysisSession& session,
                      const shell::WebAddressOpener& browser);

}  // namespace corvelle::results
