// The three column sorts of the results table: descending by repeat count, price or ratio.
#pragma once

#include "collect/holding_record.h"
#include "results/random_source.h"

#include <atomic>

namespace corvelle::results {

// Each sorts the records at the 1-based positions first to last, both included, largest key first,
// moving whole records. Positions outside the table are clamped to it.
//
// A range of up to kQuadraticSortLimit records is sorted by a quicksort with random pivots: records
// with equal keys end in no defined order (it follows from the pivots drawn), and a float key that is
// not a number is never greater than another, so such a record is never moved forward by its own
// comparison. Its n^2 / 2 comparisons on equal keys are harmless at that size. A longer range is
// sorted in n log n by descendingOrder: records with equal keys keep the order they had, and keys that
// are not numbers go last.
void sortByRepeatCount(collect::RecordList& table, int first, int last, results::RandomSource& random);
void sortByPrice(collect::RecordList& table, int first, int last, results::RandomSource& random);
void sortByRatio(collect::RecordList& table, int first, int last, results::RandomSource& random);

inline constexpr int kQuadraticSortLimit = 512;

enum class SortColumn { RepeatCount, Price, Ratio };

// A record's key in a column, as a double: exact for the count and for both floats.
[[nodiscard]] double sortKeyOf(const collect::HoldingRecord& record, SortColumn column);

// The whole table sorted as the column's sort above sorts it. A long table's sort looks at stop on the
// way and, when it finds it true, returns false with the table as it was.
[[nodiscard]] bool sortWholeTable(collect::RecordList& table, SortColumn column,
                                  results::RandomSource& random, const std::atomic<bool>* stop);

}  // namespace corvelle::results
