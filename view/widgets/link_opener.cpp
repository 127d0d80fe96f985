// Opening a record's link: only web addresses reach the system's handler.
#include "view/widgets/link_opener.h"

#include "collect/web_address.h"
#include "shell/widgets/windowing.h"
#include "view/analysis_session.h"
#include "view/menu_rows.h"
#include "view/widgets/shown_row.h"

#include <cstddef>

namespace corvelle::view {

std::optional<std::string> openableAddress(const std::string& link, const std::string& fundSiteBase)
{
    std::string address = collect::resolveLink(link, fundSiteBase);
    if (!collect::isWebAddress(address))
        return std::nullopt;
    return address;
}

std::optional<std::string> selectedRowLink(const QTreeWidget* list, const collect::AnalysisSession& session)
{
    const int row = app::currentSelection(list);
    if (row < 0)
        return std::nullopt;
    const collect::CellRow shown = shownRow(list, row);
    // One snapshot, so the row looked at and the search below see the same table.
    const collect::RecordList table = session.tableSnapshot();
    const auto index = static_cast<std::size_t>(row);
    if (index < table.size() && rowInStep(table[index], shown))
        return table[index].link;
    // A sort reorders the table at once and the list only when its refill arrives: the user double-clicked
    // what the list shows. Names are unique in a merged table, so at most one record shows these cells.
    for (const collect::HoldingRecord& record : table)
        if (rowInStep(record, shown))
            return record.link;
    return std::nullopt;
}

void openSelectedLink(const QTreeWidget* list, const collect::AnalysisSession& session,
                      const app::WebAddressOpener& browser)
{
    const std::optional<std::string> link = selectedRowLink(list, session);
    if (!link)
        return;
    const auto address = openableAddress(*link, session.addresses().fundSiteBase);
    if (address && browser)
        browser(*address);
}

}  // namespace corvelle::view
