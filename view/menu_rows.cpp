// The funds holding a stock, the in-step test of a list row, and the copied row.
#include "view/menu_rows.h"

#include "text/text_rules.h"
#include "view/cell_texts.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace corvelle::view {

// Gives one holder per source share, in the record's own order; a fund code not found in funds
// still gives a row, with empty name and as-of date.
std::vector<FundHolder> fundHolders(const collect::HoldingRecord& record,
                                    const std::vector<collect::FundInfo>& funds)
{
    std::vector<FundHolder> holders;
    holders.reserve(record.sources.size());
    for (const collect::FundShare& share : record.sources) {
        // The ratio uses the list's six-significant-digit text plus '%', so a ratio of 10.39f
        // shows as "10.39%".
        FundHolder holder{share.fundCode, {}, floatToText(share.ratio) + '%', {}};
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

// Unlike appendCopiedLine, no "\n" ends the text, and a column is escaped by asking isTextColumn
// about its index rather than comparing it with a count.
std::string copyText(const collect::CellRow& cells)
{
    std::string text;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column > 0)
            text += '\t';
        const std::string& cell = cells[column];
        text += collect::isTextColumn(static_cast<int>(column)) ? text::spreadsheetTextCell(cell) : cell;
    }
    return text;
}

}  // namespace corvelle::view
