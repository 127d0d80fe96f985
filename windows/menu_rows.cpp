// The funds holding a stock, the in-step test of a list row, and the copied row.
#include "windows/menu_rows.h"

#include "results/cell_texts.h"
#include "windows/copied_lines.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace corvelle::windows {

std::vector<FundHolder> fundHolders(const collect::HoldingRecord& record,
                                    const std::vector<collect::FundInfo>& funds)
{
    std::vector<FundHolder> holders;
    holders.reserve(record.sources.size());
    for (const collect::FundShare& share : record.sources) {
        FundHolder holder{share.fundCode, {}, results::floatToText(share.ratio) + '%', {}};
        const auto fund = std::find_if(funds.begin(), funds.end(), [&share](const collect::FundInfo& info) {
            return info.code == share.fundCode;
        });
        if (fund != funds.end()) {
            holder.name = fund->name;
            holder.asOfDate = fund->asOfDate;
        }
        holders.push_back(std::move(holder));
    }
    return holders;
}

std::string copyText(const results::CellRow& cells)
{
    // Code and name lead the row, the list's only text columns.
    constexpr std::size_t kTextColumns = 2;
    static_assert(results::isTextColumn(0) && results::isTextColumn(1) && !results::isTextColumn(2));
    return copiedLine(cells, kTextColumns);
}

}  // namespace corvelle::windows
