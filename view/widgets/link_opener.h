// The results list's double-click: opens the selected stock's page in the browser.
#pragma once

#include "shell/widgets/windowing.h"

#include <optional>
#include <string>

class QTreeWidget;

namespace corvelle::collect {
class AnalysisSession;
}

namespace corvelle::view {

// The address a stock link opens: root- and protocol-relative links resolved against the fund site's
// address; nothing for anything that is not then an http(s) address (file:, javascript:, bare paths,
// command lines), since a link from a web page must never start a program or open a local file.
[[nodiscard]] std::optional<std::string> openableAddress(const std::string& link,
                                                         const std::string& fundSiteBase);

// UI thread. The link of the record the selected row shows: the record at that row when the list is in
// step with the table there, else the record whose cells the row shows wherever a sort has moved it
// (its refill has not arrived yet). Nothing when no row is selected or no record matches what it shows.
[[nodiscard]] std::optional<std::string> selectedRowLink(const QTreeWidget* list,
                                                         const collect::AnalysisSession& session);

// UI thread. Hands selectedRowLink, taken at the moment of the call, to browser when it is a web address.
void openSelectedLink(const QTreeWidget* list, const collect::AnalysisSession& session,
                      const app::WebAddressOpener& browser);

}  // namespace corvelle::view
