// The overlap matrix whose cells are summed on demand.
#include "collect/overlap_matrix.h"

#include <algorithm>
#include <cmath>

namespace corvelle::collect {

OverlapMatrix::OverlapMatrix(const std::vector<FundInfo>& funds)
{
    m_header.commonDate = mostCommonDate(funds);
    for (const FundInfo& fund : funds) {
        if (fund.outcome != FundOutcome::HoldingsRead)
            continue;
        m_header.funds.push_back(
            {fund.code, fund.name, fund.asOfDate, dateDiffers(fund.asOfDate, m_header.commonDate)});
        m_percentages.push_back(percentagesByName(fund.holdings));
    }
    for (std::size_t i = 0; i < m_percentages.size(); ++i) {
        const double total = at(i, i);
        if (std::isfinite(total))
            m_largest = std::max(m_largest, total);
    }
}

double OverlapMatrix::at(std::size_t row, std::size_t column) const
{
    // Each pair is summed once, first fund first, and mirrored, so (a, b) and (b, a) show the very same
    // value.
    const std::size_t first = std::min(row, column);
    const std::size_t second = std::max(row, column);
    return overlapOf(m_percentages[first], m_percentages[second]);
}

}  // namespace corvelle::collect
