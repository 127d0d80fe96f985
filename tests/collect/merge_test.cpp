// Folding the holdings of several funds into one record per stock name, and handing a copy to the table.
#include "collect/holding_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace corvelle::collect {
namespace {

// When code is empty, it defaults to the name plus "-code". The industry and sources stay empty.
HoldingRecord record(const std::string& name, float ratio, std::int32_t repeatCount = 1,
                     const std::string& code = "", float price = 0.0F)
{
    HoldingRecord result;
    result.code = code.empty() ? name + "-code" : code;
    result.name = name;
    result.ratio = ratio;
    result.repeatCount = repeatCount;
    result.link = "http://quote.test/" + result.code + ".html";
    result.price = price;
    return result;
}

// Takes the record by value and returns the copy with the industry set.
HoldingRecord inIndustry(HoldingRecord record, const std::string& industry)
{
    record.industry = industry;
    return record;
}

// Used only in failure messages. std::to_string prints floats with six decimals, so very close
// ratios can look equal here.
std::string describe(const RecordList& list)
{
    std::string text;
    for (const auto& r : list)
        text += "[" + r.code + " '" + r.name + "' " + std::to_string(r.ratio) + " x" +
                std::to_string(r.repeatCount) + " " + r.link + " " + std::to_string(r.price) + " <" +
                r.industry + ">] ";
    return text;
}

struct MergeCase {
    const char* name;
    RecordList holdings;
    RecordList expected;
};

TEST(MergeHoldings, Cases)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // In the first case, A sums 1.5 + 3.25 to 4.75 with a count of 2, and keeps 600519 and 1688
    // from its first record. The 16777216 case folds 1.0 twice and gets 16777216 back each time,
    // because each sum is rounded to float.
    const std::vector<MergeCase> cases = {
        {"same name folds into the first, which keeps code, link and price",
         {record("A", 1.5F, 1, "600519", 1688.0F), record("B", 2.0F), record("A", 3.25F, 1, "000001", 9.5F)},
         {record("A", 4.75F, 2, "600519", 1688.0F), record("B", 2.0F)}},
        {"three funds holding one stock",
         {record("X", 1.25F), record("X", 2.5F), record("X", 0.125F)},
         {record("X", 3.875F, 3)}},
        {"case and trailing blanks make different names",
         {record("Abc", 1.0F), record("abc", 2.0F), record("Abc ", 3.0F)},
         {record("Abc", 1.0F), record("abc", 2.0F), record("Abc ", 3.0F)}},
        {"interleaved names keep the order of first occurrence",
         {record("X", 1.0F), record("Y", 2.0F), record("X", 1.0F), record("Y", 2.0F), record("X", 1.0F)},
         {record("X", 3.0F, 3), record("Y", 4.0F, 2)}},
        {"GBK names compare byte for byte",
         {record("\xD6\xD0\xB9\xFA", 1.0F), record("\xD6\xD0\xB9\xFA", 2.0F), record("\xD6\xD0", 4.0F)},
         {record("\xD6\xD0\xB9\xFA", 3.0F, 2), record("\xD6\xD0", 4.0F)}},
        {"a record without a name is dropped when there are others",
         {record("", 5.0F, 1, "x"), record("A", 1.0F), record("", 5.0F, 1, "y")},
         {record("A", 1.0F)}},
        {"a single record is handed over as it is", {record("A", 9.87F)}, {record("A", 9.87F)}},
        {"a single record without a name is kept, as nothing folds",
         {record("", 9.87F, 1, "x")},
         {record("", 9.87F, 1, "x")}},
        {"empty holdings give an empty table", {}, {}},
        {"the first non-empty industry of a stock is kept",
         {record("A", 1.0F), inIndustry(record("A", 2.0F), "Liquor"), inIndustry(record("A", 3.0F), "Food"),
          inIndustry(record("B", 4.0F), "Banks"), record("B", 5.0F)},
         {inIndustry(record("A", 6.0F, 3), "Liquor"), inIndustry(record("B", 9.0F, 2), "Banks")}},
        {"a stock no quote named an industry for has none",
         {record("A", 1.0F), record("A", 2.0F), inIndustry(record("B", 4.0F), "Banks")},
         {record("A", 3.0F, 2), inIndustry(record("B", 4.0F), "Banks")}},
        {"every fold rounds its sum to float (a sum kept in double would give 16777218)",
         {record("A", 16777216.0F), record("A", 1.0F), record("A", 1.0F)},
         {record("A", 16777216.0F, 3)}},
        {"a sum beyond the float range becomes infinity",
         {record("A", kMax), record("A", kMax)},
         {record("A", std::numeric_limits<float>::infinity(), 2)}},
    };
    for (const auto& c : cases) {
        RecordList holdings = c.holdings;
        // The previous run's records must all go.
        RecordList table = {record("old", 1.0F), record("older", 2.0F)};
        // The table starts with two stale rows, and the expected results show that none of them
        // survive.
        mergeHoldings(holdings, table);
        EXPECT_EQ(table, c.expected) << c.name << "\n got " << describe(table);
        // The holdings must end up equal to the table, as the merged list.
        EXPECT_EQ(holdings, c.expected) << c.name << ": holdings keep their merged records";

        // The table holds its own copies: changing or freeing the holdings leaves it unchanged.
        for (auto& r : holdings) {
            // Every field the table's rows could share with the holdings is changed here.
            r.name += "!";
            r.code.clear();
            r.link.assign(64, 'z');
            r.ratio = -1.0F;
        }
        holdings.clear();
        // shrink_to_fit lets the list free its storage, so any table row still pointing into it
        // would no longer match.
        holdings.shrink_to_fit();
        EXPECT_EQ(table, c.expected) << c.name << ": after the holdings changed";
    }
}

}  // namespace
}  // namespace corvelle::collect
