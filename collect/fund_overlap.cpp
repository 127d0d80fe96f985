// How much the top-ten holdings of the funds of a run overlap, and which funds' as-of dates stand apart.
#include "collect/fund_overlap.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace corvelle::collect {

StockPercentages percentagesByName(const std::vector<FundHolding>& holdings)
{
    StockPercentages byName;
    byName.reserve(holdings.size());
    for (const FundHolding& holding : holdings)
        byName.emplace_back(holding.stockName, static_cast<double>(holding.ratio));
    // Stable, so a name's rows are summed in the order the page lists them.
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The rows of one name, side by side now, become one: their sum from 0.0 up.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        if (kept > 0 && byName[kept - 1].first == byName[i].first) {
            byName[kept - 1].second += byName[i].second;
            continue;
        }
        const double ratio = byName[i].second;
        if (kept != i)
            byName[kept].first = std::move(byName[i].first);
        byName[kept].second = 0.0 + ratio;
        ++kept;
    }
    byName.resize(kept);
    return byName;
}

double overlapOf(const StockPercentages& first, const StockPercentages& second)
{
    double sum = 0.0;
    auto other = second.begin();
    for (const auto& [name, percentage] : first) {
        while (other != second.end() && other->first < name)
            ++other;
        if (other == second.end())
            break;
        if (other->first == name)
            sum += std::min(percentage, other->second);
    }
    return sum;
}

bool FundOverlap::anyDateDiffers() const
{
    return std::any_of(funds.begin(), funds.end(), [](const OverlapFund& fund) { return fund.dateDiffers; });
}

std::string mostCommonDate(const std::vector<FundInfo>& funds)
{
    std::map<std::string, int> counts;
    for (const FundInfo& fund : funds)
        if (fund.outcome == FundOutcome::HoldingsRead && !fund.asOfDate.empty())
            ++counts[fund.asOfDate];
    // The map walks the dates in ascending order, so ">=" lets the later of two equal counts win.
    std::string common;
    int best = 0;
    for (const auto& [date, count] : counts) {
        if (count >= best) {
            best = count;
            common = date;
        }
    }
    return common;
}

bool dateDiffers(std::string_view asOfDate, std::string_view commonDate)
{
    return !commonDate.empty() && asOfDate != commonDate;
}

}  // namespace corvelle::collect
