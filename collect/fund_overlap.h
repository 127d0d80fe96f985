// How much the top-ten holdings of the funds of a run overlap, and which funds' as-of dates stand apart.
#pragma once

#include "collect/fund_scraper.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelle::collect {

// One fund of the overlap matrix, as its row and column header show it.
struct OverlapFund {
    std::string code;
    std::string name;
    std::string asOfDate;
    bool dateDiffers = false;  // its as-of date is not the most common one of the matrix's funds

    friend bool operator==(const OverlapFund&, const OverlapFund&) = default;
};

// The funds of the overlap matrix that yielded holdings, in analysis order, and their common date; the
// cells are summed by OverlapMatrix as they are shown.
struct FundOverlap {
    std::vector<OverlapFund> funds;
    std::string commonDate;  // the most common as-of date of the funds; empty when none has a date

    [[nodiscard]] std::size_t size() const { return funds.size(); }
    // True when at least one fund's as-of date is not the common one.
    [[nodiscard]] bool anyDateDiffers() const;
};

// A fund's percentage per stock name, in ascending order of the names; a name listed in several rows (two
// share classes, say) counts once with the sum of its rows. A sorted vector rather than a map: the
// 基金重合度 window makes one for each of thousands of funds, and a map's node per stock made that the
// slowest step of opening it.
using StockPercentages = std::vector<std::pair<std::string, double>>;
[[nodiscard]] StockPercentages percentagesByName(const std::vector<FundHolding>& holdings);
// For each stock name both hold, the smaller of the two percentages, summed in double precision in the
// order of the names.
[[nodiscard]] double overlapOf(const StockPercentages& first, const StockPercentages& second);

// The as-of date most of the funds with outcome HoldingsRead carry, among those that carry one. On a tie
// the latest date wins, taken as the greatest text (dates are written year first). Empty when none has a
// date.
[[nodiscard]] std::string mostCommonDate(const std::vector<FundInfo>& funds);

// True when a fund's date is to be marked: a common date exists and the fund's date is another one (an
// empty date included).
[[nodiscard]] bool dateDiffers(std::string_view asOfDate, std::string_view commonDate);

}  // namespace corvelle::collect
