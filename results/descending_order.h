// The n log n ordering behind the column sorts of large tables: a stable merge sort over the keys alone,
// which can be given up half-way when the window closes.
#pragma once

#include "collect/holding_record.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

namespace corvelle::results {

// The positions (0-based) of keys, largest key first. Equal keys keep their given order; a key that is
// not a number goes after every number. At most n log n comparisons. Nothing when stop was found true
// on the way.
[[nodiscard]] std::optional<std::vector<std::size_t>> descendingOrder(const std::vector<double>& keys,
                                                                      const std::atomic<bool>* stop);

// Reorders the records from position begin (0-based) on, so that the k-th of them is the one that stood
// k-th in order before. order is a permutation of 0 .. order.size() - 1; whole records are moved.
void applyOrder(collect::RecordList& table, std::size_t begin, const std::vector<std::size_t>& order);

}  // namespace corvelle::results
