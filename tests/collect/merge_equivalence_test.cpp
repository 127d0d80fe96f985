// The hash-indexed merge against the quadratic reference on random holdings, and the merge given up when
// the window closes.
#include "collect/holding_record.h"
#include "tests/support/quadratic_reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

namespace corvelle::collect {
namespace {

// Names drawn from a pool of poolSize, so repeats are common; now and then an empty name or industry.
RecordList randomHoldings(std::mt19937& random, int count, int poolSize)
{
    // With a pool size of 1, pick always returns 0. Since 0 % 37 == 0, every record in the "two
    // records" and "one record" cases has an empty name.
    std::uniform_int_distribution<int> pick(0, poolSize - 1);
    std::uniform_real_distribution<float> ratio(0.0F, 12.0F);
    RecordList holdings;
    for (int i = 0; i < count; ++i) {
        const int stock = pick(random);
        HoldingRecord record;
        record.name = (stock % 37 == 0) ? std::string() : "stock" + std::to_string(stock);
        // Codes are unique per index, so a comparison shows which record a fold kept.
        record.code = "code" + std::to_string(i);
        record.link = "http://quote.test/" + record.code + ".html";
        record.ratio = ratio(random);
        record.repeatCount = 1;
        record.price = static_cast<float>(i) * 0.5F;
        // The fund changes every ten records, so folded rows gather sources from several funds.
        record.sources = {{"fund" + std::to_string(i / 10), record.ratio}};
        // Two records in three get an industry that varies with the stock and with index parity,
        // so one name can meet several different industries.
        if (i % 3 != 0)
            record.industry = "industry" + std::to_string(stock % 5 + i % 2);
        holdings.push_back(record);
    }
    return holdings;
}

TEST(MergeEquivalence, SameRowsInTheSameOrderAsTheQuadraticMerge)
{
    struct Case {
        const char* name;
        int count;
        int poolSize;
    };
    const Case cases[] = {
        {"mostly repeats", 300, 20}, {"some repeats", 400, 250}, {"mostly distinct", 500, 5000},
        {"two records", 2, 1},       {"one record", 1, 1},
    };
    std::mt19937 random(20241213);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            RecordList holdings = randomHoldings(random, c.count, c.poolSize);
            RecordList referenceHoldings = holdings;
            // The table starts with a stale row, which both merges must replace.
            RecordList table{HoldingRecord{"old", "old", 1.0F, 1, "", 0.0F}};
            RecordList referenceTable = table;
            ASSERT_TRUE(mergeHoldings(holdings, table));
            testing::reference::mergeHoldings(referenceHoldings, referenceTable);
            ASSERT_EQ(table, referenceTable) << c.name << ", round " << round;
            // The holdings are compared too, because the merge also leaves its result in them.
            ASSERT_EQ(holdings, referenceHoldings) << c.name << ", round " << round;
        }
    }
}

TEST(MergeEquivalence, AStopFoundOnTheWayLeavesTheTableAsItWas)
{
    std::mt19937 random(7);
    RecordList holdings = randomHoldings(random, 20000, 3000);
    const RecordList before{HoldingRecord{"keep", "keep", 2.0F, 3, "", 0.0F}};
    RecordList table = before;
    std::atomic<bool> stop{true};
    // The flag is already raised, so the merge returns false.
    EXPECT_FALSE(mergeHoldings(holdings, table, &stop));
    EXPECT_EQ(table, before);
    // Stopped at the first look: nothing was folded yet.
    EXPECT_EQ(holdings.size(), 20000U);
}

}  // namespace
}  // namespace corvelle::collect
