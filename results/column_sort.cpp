// The column sorts over three keys, descending: a quicksort with a random pivot and a single-scan partition
// for short ranges, a stable merge sort for long ones.
#include "results/column_sort.h"

#include "results/descending_order.h"
#include "results/random_source.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace corvelle::results {

namespace {

using collect::HoldingRecord;
using collect::RecordList;

// Records are addressed 1-based, as the table's positions are everywhere else.
HoldingRecord& at(RecordList& table, int position)
{
    return table[static_cast<std::size_t>(position - 1)];
}

void swapRecords(RecordList& table, int a, int b)
{
    if (a != b)
        std::swap(at(table, a), at(table, b));
}

// Partitions first..last around a randomly drawn pivot; returns the pivot's final position. Every
// record before it has a greater key, every record after it a key that is not greater.
template <typename KeyOf>
int partition(RecordList& table, int first, int last, KeyOf keyOf, results::RandomSource& random)
{
    swapRecords(table, first, random.drawBetween(first, last));
    int greaterEnd = first;
    for (int i = first + 1; i <= last; ++i) {
        // Strictly greater: equal keys and NaNs stay where the scan leaves them.
        if (keyOf(at(table, i)) > keyOf(at(table, first))) {
            ++greaterEnd;
            swapRecords(table, greaterEnd, i);
        }
    }
    swapRecords(table, first, greaterEnd);
    return greaterEnd;
}

// Sorts the smaller side by recursion and the larger one in this loop, so the depth stays below
// log2(n) even for a table of equal keys, where every partition leaves one side empty.
template <typename KeyOf>
void quickSortDescending(RecordList& table, int first, int last, KeyOf keyOf, results::RandomSource& random)
{
    while (first < last) {
        const int pivot = partition(table, first, last, keyOf, random);
        if (pivot - first < last - pivot) {
            quickSortDescending(table, first, pivot - 1, keyOf, random);
            first = pivot + 1;
        } else {
            quickSortDescending(table, pivot + 1, last, keyOf, random);
            last = pivot - 1;
        }
    }
}

// Equal keys, the rule for repeat counts, cost the quicksort n^2 / 2 comparisons: past a few hundred
// records the merge sort takes over.
template <typename KeyOf>
bool sortDescending(RecordList& table, int first, int last, KeyOf keyOf, results::RandomSource& random,
                    const std::atomic<bool>* stop)
{
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(table.size()));
    if (last - first + 1 <= kQuadraticSortLimit) {
        quickSortDescending(table, first, last, keyOf, random);
        return true;
    }
    const auto begin = static_cast<std::size_t>(first - 1);
    std::vector<double> keys;
    keys.reserve(static_cast<std::size_t>(last - first) + 1);
    for (int position = first; position <= last; ++position)
        keys.push_back(static_cast<double>(keyOf(at(table, position))));
    const std::optional<std::vector<std::size_t>> order = descendingOrder(keys, stop);
    if (!order)
        return false;
    applyOrder(table, begin, *order);
    return true;
}

auto repeatCountOf(const HoldingRecord& r)
{
    return r.repeatCount;
}
auto priceOf(const HoldingRecord& r)
{
    return r.price;
}
auto ratioOf(const HoldingRecord& r)
{
    return r.ratio;
}

}  // namespace

void sortByRepeatCount(RecordList& table, int first, int last, results::RandomSource& random)
{
    (void)sortDescending(table, first, last, repeatCountOf, random, nullptr);
}

void sortByPrice(RecordList& table, int first, int last, results::RandomSource& random)
{
    (void)sortDescending(table, first, last, priceOf, random, nullptr);
}

void sortByRatio(RecordList& table, int first, int last, results::RandomSource& random)
{
    (void)sortDescending(table, first, last, ratioOf, random, nullptr);
}

double sortKeyOf(const HoldingRecord& record, SortColumn column)
{
    switch (column) {
    case SortColumn::RepeatCount:
        return repeatCountOf(record);
    case SortColumn::Price:
        return priceOf(record);
    case SortColumn::Ratio:
        break;
    }
    return ratioOf(record);
}

bool sortWholeTable(RecordList& table, SortColumn column, results::RandomSource& random,
                    const std::atomic<bool>* stop)
{
    const int last = static_cast<int>(table.size());
    switch (column) {
    case SortColumn::RepeatCount:
        return sortDescending(table, 1, last, repeatCountOf, random, stop);
    case SortColumn::Price:
        return sortDescending(table, 1, last, priceOf, random, stop);
    case SortColumn::Ratio:
        break;
    }
    return sortDescending(table, 1, last, ratioOf, random, stop);
}

}  // namespace corvelle::results
