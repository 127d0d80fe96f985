// The hand-computed three funds of today's estimate, shared by the core's test and the window's.
#pragma once

#include "collect/fund_scraper.h"
#include "collect/holding_record.h"
#include "tests/support/gbk.h"
#include "windows/holding_amount.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::testing {

inline collect::HoldingRecord todayRecord(const char* code, const char* utf8Name,
                                          std::optional<double> change,
                                          std::vector<collect::FundShare> sources)
{
    collect::HoldingRecord made;
    made.code = code;
    made.name = gbk(utf8Name);
    made.repeatCount = static_cast<std::int32_t>(sources.size());
    made.sources = std::move(sources);
    made.change = change;
    return made;
}

// 甲 holds two stocks that both moved; 乙 holds the suspended 迈瑞医疗 beside two that moved; 丙 has no
// amount. By hand, in percent: 甲 9.85 × −1.23 + 6.20 × 2.50 = 3.3845 over 16.05; 乙 5.00 × −1.23 +
// 3.35 × 0.65 = −3.9725 over 8.35; 丙 8.00 × −1.23 + 4.00 × 2.50 + 7.10 × −0.40 = −2.68 over 19.10.
inline collect::RecordList todayThreeFundsTable()
{
    return {
        todayRecord("600519", "贵州茅台", -1.23, {{"100001", 9.85F}, {"100002", 5.00F}, {"100003", 8.00F}}),
        todayRecord("300750", "宁德时代", 2.50, {{"100001", 6.20F}, {"100003", 4.00F}}),
        todayRecord("300760", "迈瑞医疗", std::nullopt, {{"100002", 8.90F}}),
        todayRecord("600036", "招商银行", 0.65, {{"100002", 3.35F}}),
        todayRecord("00700", "腾讯控股", -0.40, {{"100003", 7.10F}}),
    };
}

// The three funds as a run notes them, with one that yielded no holdings between them.
inline std::vector<collect::FundInfo> todayThreeFundsInfo()
{
    using collect::FundOutcome;
    return {{"100001", gbk("甲基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
            {"519999", gbk("债券"), "", FundOutcome::NoHoldingsTable, {}},
            {"100002", gbk("乙基金"), "2026-09-30", FundOutcome::HoldingsRead, {}},
            {"100003", gbk("丙基金"), "2026-09-30", FundOutcome::HoldingsRead, {}}};
}

// 10000.00 yuan in 甲 and 25000.50 in 乙; 丙 none.
inline std::map<std::string, windows::Fen> todayThreeFundsAmounts()
{
    return {{"100001", 1'000'000}, {"100002", 2'500'050}};
}

}  // namespace corvelle::testing
