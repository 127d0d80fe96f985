// A bottom-up merge sort over (key, position) pairs: records are moved once, at the end, instead of at
// every step.
#include "results/descending_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvelle::results {

namespace {

struct Entry {
    double key;
    std::size_t position;
};

// Runs this short are sorted by insertion before the merging starts.
constexpr std::size_t kRunLength = 32;
// How many entries are merged between two looks at the stop flag.
constexpr std::size_t kStopCheckInterval = 8192;

// Descending, with the keys that are not numbers after every number and equal to one another, so the
// order is a strict weak one whatever the keys.
bool goesBefore(const Entry& a, const Entry& b)
{
    if (std::isnan(a.key))
        return false;
    return std::isnan(b.key) || a.key > b.key;
}

bool stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load();
}

}  // namespace

std::optional<std::vector<std::size_t>> descendingOrder(const std::vector<double>& keys,
                                                        const std::atomic<bool>* stop)
{
    const std::size_t n = keys.size();
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = {keys[i], i};
    for (std::size_t begin = 0; begin < n; begin += kRunLength) {
        const std::size_t end = std::min(n, begin + kRunLength);
        // Insertion keeps equal keys in place: an entry only passes entries it goes before.
        for (std::size_t i = begin + 1; i < end; ++i) {
            const Entry moving = entries[i];
            std::size_t j = i;
            for (; j > begin && goesBefore(moving, entries[j - 1]); --j)
                entries[j] = entries[j - 1];
            entries[j] = moving;
        }
    }
    std::vector<Entry> merged(n);
    std::size_t sinceCheck = 0;
    for (std::size_t width = kRunLength; width < n; width *= 2) {
        for (std::size_t begin = 0; begin < n; begin += 2 * width) {
            if (sinceCheck >= kStopCheckInterval) {
                if (stopped(stop))
                    return std::nullopt;
                sinceCheck = 0;
            }
            const std::size_t middle = std::min(n, begin + width);
            const std::size_t end = std::min(n, begin + 2 * width);
            // std::merge takes from the first run on a tie, which keeps equal keys in their order.
            std::merge(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                       entries.begin() + static_cast<std::ptrdiff_t>(middle),
                       entries.begin() + static_cast<std::ptrdiff_t>(middle),
                       entries.begin() + static_cast<std::ptrdiff_t>(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(begin), goesBefore);
            sinceCheck += end - begin;
        }
        entries.swap(merged);
    }
    if (stopped(stop))
        return std::nullopt;
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = entries[i].position;
    return order;
}

void applyOrder(collect::RecordList& table, std::size_t begin, const std::vector<std::size_t>& order)
{
    // In place, one cycle of the permutation after another: a second table of a hundred thousand records
    // would cost more in fresh memory than the moves themselves.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        collect::HoldingRecord held = std::move(table[begin + start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = order[at];
            if (from == start) {
                table[begin + at] = std::move(held);
                break;
            }
            table[begin + at] = std::move(table[begin + from]);
            at = from;
        }
    }
}

}  // namespace corvelle::results
