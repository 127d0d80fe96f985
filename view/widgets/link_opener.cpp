// Opening a record's link: only web addresses reach the system's handler.
#include "view/widgets/link_opener.h"

#include "collect/web_address.h"
#include "shell/widgets/windowing.h"
#include "view/analysis_session.h"
#include "view/widgets/results_list_model.h"

namespace corvelle::view {

std::optional<std::string> openableAddress(const std::string& link, const std::string& fundSiteBase)
{
    std::string address = collect::resolveLink(link, fundSiteBase);
    if (!collect::isWebAddress(address))
        return std::nullopt;
    return address;
}

std::optional<std::string> selectedRowLink(const QAbstractItemView* list)
{
    // The snapshot the list shows carries each row's link: what the user double-clicked is what opens,
    // whatever the table underneath has become since.
    const ResultsListModel* model = resultsModelOf(list);
    const collect::ShownRow* row = model ? model->rowAt(app::currentSelection(list)) : nullptr;
    if (row == nullptr)
        return std::nullopt;
    return row->link;
}

void openSelectedLink(const QAbstractItemView* list, const collect::AnalysisSession& session,
                      const app::WebAddressOpener& browser)
{
    const std::optional<std::string> link = selectedRowLink(list);
    if (!link)
        return;
    const auto address = openableAddress(*link, session.addresses().fundSiteBase);
    if (address && browser)
        browser(*address);
}

}  // namespace corvelle::view
