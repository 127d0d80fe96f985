// The three column sorts: descending order, whole records moving together, equal keys, NaN, depth.
#include "results/column_sort.h"

#include "results/random_source.h"
#include "tests/support/small_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace corvelle::results {
namespace {

using collect::HoldingRecord;
using collect::RecordList;

// Every field distinct per record, so a record that lost a field on the way shows.
HoldingRecord record(int id, std::int32_t count, float price, float ratio)
{
    // `count`, `price` and `ratio` are the keys the three sorts read. `code`, `name` and `link`
    // come from `id`, so every record is distinct and a field swapped between records shows when
    // whole records are compared.
    HoldingRecord r;
    r.code = "code" + std::to_string(id);
    r.name = "name" + std::to_string(id);
    r.link = "http://example.test/" + std::to_string(id) + ".html";
    r.repeatCount = count;
    r.price = price;
    r.ratio = ratio;
    return r;
}

// Lists the names in table order, so a whole order can be checked in one `EXPECT_EQ`.
std::vector<std::string> names(const RecordList& table)
{
    std::vector<std::string> result;
    for (const HoldingRecord& r : table)
        result.push_back(r.name);
    return result;
}

// The records as a sorted multiset, to compare contents regardless of order.
RecordList sortedByName(RecordList table)
{
    // Names from `record()` are unique, so ordering by name gives one canonical order. Two tables
    // that compare equal after this hold the same records, field for field, whatever order the
    // sort left them in.
    std::sort(table.begin(), table.end(),
              [](const HoldingRecord& a, const HoldingRecord& b) { return a.name < b.name; });
    return table;
}

TEST(SortByRepeatCount, OneThreeTwoBecomesThreeTwoOne)
{
    results::RandomSource random;
    // The sorts take a 1-based inclusive range, so 1..3 covers all three records. The result is
    // largest count first: 3, 2, 1.
    RecordList table{record(1, 1, 0, 0), record(2, 3, 0, 0), record(3, 2, 0, 0)};
    sortByRepeatCount(table, 1, 3, random);
    EXPECT_EQ(names(table), (std::vector<std::string>{"name2", "name3", "name1"}));
}

TEST(SortByPrice, ZeroPriceGoesAfterEveryPositivePrice)
{
    results::RandomSource random;
    // A zero price is simply the smallest key here, so descending order gives 12.25, 5.5, 0.
    RecordList table{record(1, 1, 5.5F, 0), record(2, 1, 0.0F, 0), record(3, 1, 12.25F, 0)};
    sortByPrice(table, 1, 3, random);
    EXPECT_EQ(names(table), (std::vector<std::string>{"name3", "name1", "name2"}));
}

TEST(SortByRatio, LargestFirstEqualRatiosFollowInEitherOrder)
{
    results::RandomSource random;
    // Two records tie at 4.1, so only the 9.75 record has a fixed place; the two tail records are
    // compared as a set.
    RecordList table{record(1, 1, 0, 4.1F), record(2, 1, 0, 4.1F), record(3, 1, 0, 9.75F)};
    sortByRatio(table, 1, 3, random);
    EXPECT_EQ(table[0].name, "name3");
    EXPECT_EQ(sortedByName({table[1], table[2]}),
              sortedByName({record(1, 1, 0, 4.1F), record(2, 1, 0, 4.1F)}));
}

TEST(SortByRatio, WholeRecordsMoveTogether)
{
    results::RandomSource random;
    RecordList table;
    // Prices from `id % 7` and ratios from `(id * 11) % 17` repeat values and do not follow each
    // other. A swap that moved only the ratio would therefore break the field-for-field comparison
    // below.
    for (int id = 0; id < 30; ++id)
        table.push_back(
            record(id, 30 - id, static_cast<float>(id % 7) * 3.5F, static_cast<float>((id * 11) % 17)));
    const RecordList before = table;
    sortByRatio(table, 1, static_cast<int>(table.size()), random);
    // Each record keeps its own code, name, link, price and count: the sorted table holds exactly the
    // records it held before, field for field.
    EXPECT_EQ(sortedByName(table), sortedByName(before));
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_GE(table[i - 1].ratio, table[i].ratio) << "at " << i;
}

using SortFunction = void (*)(RecordList&, int, int, results::RandomSource&);

// One parameter per sort: the sort function plus a key that reads the same field widened to
// double. This lets a single set of tests check descending order for count, price and ratio alike.
struct KeyedSort {
    const char* name;
    SortFunction sort;
    std::function<double(const HoldingRecord&)> key;
};

class EverySort : public ::testing::TestWithParam<KeyedSort> {};

TEST_P(EverySort, RandomTablesEndInNonIncreasingOrderWithTheSameRecords)
{
    // The fixed seed makes every run draw the same sizes and keys. The `RandomSource` is seeded
    // separately with the round number, so pivots differ from round to round but are reproducible.
    std::mt19937 source(20240331);
    for (int round = 0; round < 50; ++round) {
        results::RandomSource random(static_cast<unsigned>(round));
        // Sizes run from 0 to 60, so an empty table, sorted with range 1..0, can come up among the
        // rounds.
        const int size = std::uniform_int_distribution<int>(0, 60)(source);
        RecordList table;
        for (int id = 0; id < size; ++id) {
            // Few distinct keys, so equal keys are common, as repeat counts are.
            const int key = std::uniform_int_distribution<int>(0, 6)(source);
            table.push_back(record(id, key, static_cast<float>(key) * 1.25F, static_cast<float>(key) * 0.5F));
        }
        const RecordList before = table;
        GetParam().sort(table, 1, size, random);
        EXPECT_EQ(sortedByName(table), sortedByName(before));
        // The `ASSERT` ends the test at the first pair out of order instead of flooding the log
        // with every later pair.
        for (std::size_t i = 1; i < table.size(); ++i)
            ASSERT_GE(GetParam().key(table[i - 1]), GetParam().key(table[i]))
                << "round " << round << " at " << i;
    }
}

TEST_P(EverySort, EmptyAndOneRecordTablesAreUnchanged)
{
    results::RandomSource random;
    RecordList empty;
    // For an empty table the range is 1..0: the end lies below the start, and the sort must leave
    // the table empty.
    GetParam().sort(empty, 1, 0, random);
    EXPECT_TRUE(empty.empty());
    RecordList one{record(1, 2, 3.0F, 4.0F)};
    GetParam().sort(one, 1, 1, random);
    EXPECT_EQ(one, RecordList{record(1, 2, 3.0F, 4.0F)});
}

TEST_P(EverySort, SortingTwiceStaysDescending)
{
    results::RandomSource random;
    // The second press sorts a table that is already sorted, and order must still hold. For
    // example, by count the order is 7, 4, 2 after both presses.
    RecordList table{record(1, 2, 5.5F, 1.0F), record(2, 7, 0.0F, 8.5F), record(3, 4, 12.25F, 3.0F)};
    for (int press = 0; press < 2; ++press) {
        GetParam().sort(table, 1, 3, random);
        for (std::size_t i = 1; i < table.size(); ++i)
            EXPECT_GE(GetParam().key(table[i - 1]), GetParam().key(table[i])) << "press " << press;
    }
}

TEST_P(EverySort, OnlyTheGivenRangeIsSorted)
{
    results::RandomSource random;
    RecordList table{record(1, 1, 1.0F, 1.0F), record(2, 2, 2.0F, 2.0F), record(3, 3, 3.0F, 3.0F),
                     record(4, 4, 4.0F, 4.0F)};
    // Range 2..3, 1-based and inclusive, covers only `table[1]` and `table[2]`, which swap to 3,
    // 2. Records 1 and 4 lie outside it and keep their places.
    GetParam().sort(table, 2, 3, random);
    EXPECT_EQ(names(table), (std::vector<std::string>{"name1", "name3", "name2", "name4"}));
}

// A small stack: a sort that recursed once per record of an all-equal table would overflow it long
// before 2,000 levels, where the bounded recursion needs a dozen.
constexpr std::size_t kSmallStack = 128 * 1024;

// Every record has count 1, price 0 and ratio 2.5, so every key is equal. The sort runs inside
// `runOnSmallStack` with the 128 KiB limit above, and the test requires that call to report
// success.
TEST_P(EverySort, TwoThousandEqualKeysNeedNoDeepRecursion)
{
    results::RandomSource random;
    RecordList table;
    for (int id = 0; id < 2000; ++id)
        table.push_back(record(id, 1, 0.0F, 2.5F));
    const RecordList before = table;
    ASSERT_TRUE(testing::runOnSmallStack(
        kSmallStack, [&] { GetParam().sort(table, 1, static_cast<int>(table.size()), random); }));
    EXPECT_EQ(sortedByName(table), sortedByName(before));
}

// The input is already descending (keys 2000 down to 1), so record i must end at index i. It also
// runs on the small stack, so a sorted input must not drive deep recursion either.
TEST_P(EverySort, AlreadySortedLargeTableStaysSorted)
{
    results::RandomSource random;
    RecordList table;
    for (int id = 0; id < 2000; ++id)
        table.push_back(record(id, 2000 - id, static_cast<float>(2000 - id), static_cast<float>(2000 - id)));
    ASSERT_TRUE(testing::runOnSmallStack(
        kSmallStack, [&] { GetParam().sort(table, 1, static_cast<int>(table.size()), random); }));
    for (std::size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ(table[i].name, "name" + std::to_string(i));
}

// Each of the three sorts gets every `EverySort` test. Its name becomes the suffix, as in
// `Keys/EverySort.SortingTwiceStaysDescending/Price`.
INSTANTIATE_TEST_SUITE_P(
    Keys, EverySort,
    ::testing::Values(KeyedSort{"RepeatCount", &sortByRepeatCount,
                                [](const HoldingRecord& r) { return r.repeatCount; }},
                      KeyedSort{"Price", &sortByPrice, [](const HoldingRecord& r) { return r.price; }},
                      KeyedSort{"Ratio", &sortByRatio, [](const HoldingRecord& r) { return r.ratio; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SortByPrice, NotANumberNeverBreaksTheOrderOfTheOtherPrices)
{
    // NaN compares false with every value, including itself. Forty seeds therefore try many pivot
    // draws that land on or near the two NaN prices.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (unsigned seed = 0; seed < 40; ++seed) {
        results::RandomSource random(seed);
        RecordList table{record(1, 1, 3.0F, 0), record(2, 1, nan, 0), record(3, 1, 5.0F, 0),
                         record(4, 1, 1.0F, 0), record(5, 1, nan, 0), record(6, 1, 12.25F, 0),
                         record(7, 1, 0.0F, 0), record(8, 1, 5.0F, 0)};
        const RecordList before = table;
        sortByPrice(table, 1, static_cast<int>(table.size()), random);
        // NaN records compare equal to nothing; they may stand anywhere, but every record keeps its
        // fields and the numbers among them still read largest first.
        std::vector<float> numbers;
        for (const HoldingRecord& r : table) {
            if (!std::isnan(r.price))
                numbers.push_back(r.price);
        }
        // Once the NaNs are removed, the prices must read 12.25, 5, 5, 3, 1, 0. The two 5.0
        // records are equal floats, so their order does not affect this comparison.
        EXPECT_EQ(numbers, (std::vector<float>{12.25F, 5.0F, 5.0F, 3.0F, 1.0F, 0.0F})) << "seed " << seed;
        ASSERT_EQ(table.size(), before.size());
        // Exactly two NaN records remain, so none was lost or duplicated in the swaps.
        EXPECT_EQ(std::count_if(table.begin(), table.end(),
                                [](const HoldingRecord& r) { return std::isnan(r.price); }),
                  2);
    }
}

TEST(SortByPrice, EqualPricesAreReshuffledByTheRandomPivots)
{
    // Equal keys have no defined order; with random pivots, different seeds give different orders.
    RecordList start;
    // Twelve records share the price 7.0. Eight seeds sort copies of the same start, and after
    // sorting and de-duplicating the orders, more than one distinct order must remain.
    for (int id = 0; id < 12; ++id)
        start.push_back(record(id, 1, 7.0F, 0));
    std::vector<std::vector<std::string>> orders;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        results::RandomSource random(seed);
        RecordList table = start;
        sortByPrice(table, 1, static_cast<int>(table.size()), random);
        orders.push_back(names(table));
    }
    std::sort(orders.begin(), orders.end());
    EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1);
}

}  // namespace
}  // namespace corvelle::results
