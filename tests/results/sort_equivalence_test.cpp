// The n log n column sorts against the quadratic quicksort on random tables: the same records, the same
// keys in the same order; equal keys of a long table keep the order they had; a sort given up when the
// window closes leaves the table as it was.
#include "results/column_sort.h"
#include "results/descending_order.h"

#include "results/random_source.h"
#include "tests/support/quadratic_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace corvelle::results {
namespace {

using collect::HoldingRecord;
using collect::RecordList;

// Builds size records whose code, name and link are unique per id, and whose three sort keys are
// each drawn from distinctKeys values, so fewer values mean more ties; with distinctKeys 3,
// repeatCount falls in 0..2, price in {0, 0.25, 0.5} and ratio in {0, 1.5, 3}.
RecordList randomTable(std::mt19937& random, int size, int distinctKeys)
{
    // The range is inclusive at both ends, so it needs distinctKeys of at least 1.
    std::uniform_int_distribution<int> key(0, distinctKeys - 1);
    RecordList table;
    for (int id = 0; id < size; ++id) {
        HoldingRecord r;
        r.code = "code" + std::to_string(id);
        r.name = "name" + std::to_string(id);
        r.link = "http://example.test/" + std::to_string(id) + ".html";
        r.repeatCount = key(random);
        r.price = static_cast<float>(key(random)) * 0.25F;
        r.ratio = static_cast<float>(key(random)) * 1.5F;
        table.push_back(r);
    }
    return table;
}

// The keys are given in table order, so two tables with equal key vectors agree on the key order
// even where records of equal key sit in different places.
std::vector<double> keysOf(const RecordList& table, SortColumn column)
{
    std::vector<double> keys;
    for (const HoldingRecord& r : table)
        keys.push_back(sortKeyOf(r, column));
    return keys;
}

// Names are unique per record, so sorting by name puts any rearrangement of the same records into
// one order; equal results mean a sort lost, duplicated and changed nothing.
RecordList byName(RecordList table)
{
    std::sort(table.begin(), table.end(),
              [](const HoldingRecord& a, const HoldingRecord& b) { return a.name < b.name; });
    return table;
}

// Pairs the label used in failure messages with the key column sortKeyOf reads and with that
// column's sort; the tests always pass 1 and the table size as the sort's two bounds.
struct Column {
    const char* name;
    SortColumn column;
    void (*sort)(RecordList&, int, int, results::RandomSource&);
};

const Column kColumns[] = {
    {"repeat count", SortColumn::RepeatCount, &sortByRepeatCount},
    {"price", SortColumn::Price, &sortByPrice},
    {"ratio", SortColumn::Ratio, &sortByRatio},
};

// Runs check on 3 columns × 6 shapes × 4 rounds, 72 tables in all, drawn from one generator seeded
// 1213, so each table differs from the others while the sequence of tables repeats from run to
// run.
template <typename Check> void forEveryColumnAndTable(Check check)
{
    struct Shape {
        int size;
        int distinctKeys;
    };
    // A few hundred records on either side of the quicksort's limit; many equal keys, few, none.
    const Shape shapes[] = {{300, 3},   {450, 40},     {600, 2},
                            {700, 100}, {900, 100000}, {kQuadraticSortLimit + 1, 5}};
    std::mt19937 random(1213);
    for (const Column& column : kColumns) {
        for (const Shape& shape : shapes) {
            for (int round = 0; round < 4; ++round)
                check(column, randomTable(random, shape.size, shape.distinctKeys),
                      std::string(column.name) + ", " + std::to_string(shape.size) + " records, " +
                          std::to_string(shape.distinctKeys) + " keys, round " + std::to_string(round));
        }
    }
}

TEST(SortEquivalence, SameRecordsAndTheSameKeyOrderAsTheQuicksort)
{
    // Both sorts get a RandomSource seeded 5, so where the sort under test still runs the
    // quicksort, its pivots match the reference's.
    forEveryColumnAndTable([](const Column& column, const RecordList& start, const std::string& what) {
        results::RandomSource random(5);
        results::RandomSource referenceRandom(5);
        RecordList sorted = start;
        RecordList reference = start;
        column.sort(sorted, 1, static_cast<int>(sorted.size()), random);
        testing::reference::quickSortDescending(
            reference, 1, static_cast<int>(reference.size()),
            [&](const HoldingRecord& r) { return sortKeyOf(r, column.column); }, referenceRandom);
        // Key order must match at every size; where records of equal key sit is only compared
        // further down, for short tables.
        ASSERT_EQ(keysOf(sorted, column.column), keysOf(reference, column.column)) << what;
        ASSERT_EQ(byName(sorted), byName(start)) << what;
        // Up to the limit the quicksort itself still runs, so even equal keys fall as they always did.
        if (start.size() <= static_cast<std::size_t>(kQuadraticSortLimit)) {
            ASSERT_EQ(sorted, reference) << what;
        }
    });
}

// Only tables above kQuadraticSortLimit are checked, and there the sort must give exactly what
// std::stable_sort gives with a descending comparator, so records of equal key keep their starting
// order whatever pivots the default RandomSource picks.
TEST(SortEquivalence, EqualKeysOfALongTableKeepTheirOrder)
{
    forEveryColumnAndTable([](const Column& column, const RecordList& start, const std::string& what) {
        if (start.size() <= static_cast<std::size_t>(kQuadraticSortLimit))
            return;
        results::RandomSource random;
        RecordList sorted = start;
        column.sort(sorted, 1, static_cast<int>(sorted.size()), random);
        RecordList stable = start;
        std::stable_sort(stable.begin(), stable.end(), [&](const HoldingRecord& a, const HoldingRecord& b) {
            return sortKeyOf(a, column.column) > sortKeyOf(b, column.column);
        });
        ASSERT_EQ(sorted, stable) << what;
    });
}

// Of 1000 keys every seventh is NaN and the rest are (i * 37) % 101, in 0..100; the order must put
// all numbers first, descending, and then the NaN positions in ascending order, that is, in their
// input order.
TEST(SortEquivalence, KeysThatAreNotNumbersGoLastInALongTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back((i % 7 == 0) ? nan : static_cast<double>((i * 37) % 101));
    // A null stop pointer asks for no stop; the result tests true when an order was produced.
    const auto order = descendingOrder(keys, nullptr);
    ASSERT_TRUE(order);
    std::vector<double> numbers;
    std::vector<std::size_t> notNumbers;
    for (std::size_t position : *order) {
        if (std::isnan(keys[position])) {
            notNumbers.push_back(position);
        } else {
            ASSERT_TRUE(notNumbers.empty()) << "a number after a NaN";
            numbers.push_back(keys[position]);
        }
    }
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
    EXPECT_TRUE(std::is_sorted(notNumbers.begin(), notNumbers.end())) << "NaNs keep their order";
    // The values of i from 0 to 999 that divide by 7 are 0, 7, …, 994, which is 143 of them.
    EXPECT_EQ(notNumbers.size(), 143U);
}

TEST(SortEquivalence, AStopFoundOnTheWayLeavesTheTableAsItWas)
{
    std::mt19937 random(9);
    const RecordList start = randomTable(random, 20000, 50);
    // The stop is already set when each call begins: the sort must report false and leave the
    // table equal to start, and descendingOrder must return nothing.
    std::atomic<bool> stop{true};
    for (const Column& column : kColumns) {
        results::RandomSource pivots;
        RecordList table = start;
        EXPECT_FALSE(sortWholeTable(table, column.column, pivots, &stop)) << column.name;
        EXPECT_EQ(table, start) << column.name;
        EXPECT_FALSE(descendingOrder(keysOf(start, column.column), &stop)) << column.name;
    }
    // With a flag that stays false, the same whole-table sort finishes and leaves the ratios
    // non-increasing.
    std::atomic<bool> goOn{false};
    results::RandomSource pivots;
    RecordList table = start;
    ASSERT_TRUE(sortWholeTable(table, SortColumn::Ratio, pivots, &goOn));
    EXPECT_TRUE(
        std::is_sorted(table.begin(), table.end(),
                       [](const HoldingRecord& a, const HoldingRecord& b) { return a.ratio > b.ratio; }));
}

}  // namespace
}  // namespace corvelle::results
