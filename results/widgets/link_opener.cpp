// Opening a record's link: only web addresses reach the system's handler.
#include "results/widgets/link_opener.h"

#include "collect/web_address.h"
#include "results/analysis_session.h"
#include "results/widgets/results_list_model.h"
#include "shell/widgets/windowing.h"

namespace corvelle::results {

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
    const results::ShownRow* row = model ? model->rowAt(shell::currentSelection(list)) : nullptr;
    if (row == nullptr)
        return std::nullopt;
    return row->link;
}

void openSelectedLink(const QAbstractItemView* list, const results::AnalysisSession& session,
                      const shell::WebAddressOpener& browser)
{
    const std::optional<std::string> link = selectedRowLink(list);
    if (!link)
        return;
    const auto address = openableAddress(*link, session.addresses().fundSiteBase);
    if (address && browser)
        browser(*address);
}

}  // namespace corvelle::results
