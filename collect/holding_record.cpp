// The merge that folds the holdings of all analysed funds into one record per stock name.
#include "collect/holding_record.h"

#include "text/number_text.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace corvelle::collect {

namespace {

// How many records the merge folds between two looks at the stop flag.
constexpr std::size_t kStopCheckInterval = 4096;

// Folds a later record of the same name into the first one and marks it folded.
void foldInto(HoldingRecord& first, HoldingRecord& later)
{
    later.name.clear();
    first.ratio = text::toFloat(static_cast<double>(first.ratio) + static_cast<double>(later.ratio));
    ++first.repeatCount;
    first.sources.insert(first.sources.end(), later.sources.begin(), later.sources.end());
    // One fund's quote may have lacked the industry that another fund's quote of the stock gave.
    if (first.industry.empty())
        first.industry = later.industry;
}

}  // namespace

bool mergeHoldings(RecordList& holdings, RecordList& table, const std::atomic<bool>* stop)
{
    const std::size_t count = holdings.size();
    if (count >= 2) {
        // Every later record with the same name folds into the first one that carries it; an emptied
        // name marks a record as folded, so it neither folds others nor survives. One hash look-up per
        // record: comparing each record with every later one took most of a minute for a pasted watch
        // list. The views point into names of records that are never folded, so they stay valid.
        std::unordered_map<std::string_view, std::size_t> firstWithName;
        firstWithName.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            if (stop != nullptr && (j % kStopCheckInterval) == 0 && stop->load())
                return false;
            if (holdings[j].name.empty())
                continue;
            const auto [first, isNew] = firstWithName.try_emplace(holdings[j].name, j);
            if (!isNew)
                foldInto(holdings[first->second], holdings[j]);
        }
        std::erase_if(holdings, [](const HoldingRecord& record) { return record.name.empty(); });
    }
    if (stop != nullptr && stop->load())
        return false;
    // The table is replaced as a whole by its own copy, so later changes to holdings never reach it.
    RecordList copy = holdings;
    table.swap(copy);
    return true;
}

}  // namespace corvelle::collect
