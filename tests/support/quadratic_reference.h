// The first, quadratic merge and quicksort, kept beside the tests and benchmarks as the reference the
// linear merge and the n log n sorts are held against. Not part of the program.
#pragma once

#include "collect/holding_record.h"
#include "results/random_source.h"
#include "text/number_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::testing::reference {

// Every record compared with every later one; folded records marked by an emptied name.
inline void mergeHoldings(collect::RecordList& holdings, collect::RecordList& table)
{
    const std::size_t count = holdings.size();
    if (count >= 2) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = holdings[i].name;
            if (name.empty())
                continue;
            for (std::size_t j = i + 1; j < count; ++j) {
                if (holdings[j].name != name)
                    continue;
                holdings[j].name.clear();
                holdings[i].ratio = text::toFloat(static_cast<double>(holdings[i].ratio) +
                                                  static_cast<double>(holdings[j].ratio));
                ++holdings[i].repeatCount;
                std::vector<collect::FundShare>& sources = holdings[i].sources;
                sources.insert(sources.end(), holdings[j].sources.begin(), holdings[j].sources.end());
                if (holdings[i].industry.empty())
                    holdings[i].industry = holdings[j].industry;
            }
        }
        std::erase_if(holdings, [](const collect::HoldingRecord& record) { return record.name.empty(); });
    }
    collect::RecordList copy = holdings;
    table.swap(copy);
}

// The random-pivot quicksort with a single-scan partition, descending, over 1-based positions.
template <typename KeyOf>
void quickSortDescending(collect::RecordList& table, int first, int last, KeyOf keyOf,
                         results::RandomSource& random)
{
    auto at = [&table](int position) -> collect::HoldingRecord& {
        return table[static_cast<std::size_t>(position - 1)];
    };
    auto swapRecords = [&at](int a, int b) {
        if (a != b)
            std::swap(at(a), at(b));
    };
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(table.size()));
    while (first < last) {
        swapRecords(first, random.drawBetween(first, last));
        int greaterEnd = first;
        for (int i = first + 1; i <= last; ++i) {
            if (keyOf(at(i)) > keyOf(at(first))) {
                ++greaterEnd;
                swapRecords(greaterEnd, i);
            }
        }
        swapRecords(first, greaterEnd);
        const int pivot = greaterEnd;
        if (pivot - first < last - pivot) {
            quickSortDescending(table, first, pivot - 1, keyOf, random);
            first = pivot + 1;
        } else {
            quickSortDescending(table, pivot + 1, last, keyOf, random);
            last = pivot - 1;
        }
    }
}

}  // namespace corvelle::testing::reference
