// The fund overlap matrix for a window of any size: each cell is summed when it is asked for, so a run of
// many funds costs memory in the funds, not in the pairs.
#pragma once

#include "collect/fund_overlap.h"

#include <cstddef>
#include <vector>

namespace corvelle::collect {

class OverlapMatrix {
public:
    // The funds with outcome HoldingsRead, in the order given.
    explicit OverlapMatrix(const std::vector<FundInfo>& funds);

    [[nodiscard]] std::size_t size() const { return m_header.funds.size(); }
    // The funds and the common date.
    [[nodiscard]] const FundOverlap& header() const { return m_header; }
    // At (row, column), summed now: for each stock name both funds hold, the smaller of the two
    // percentages, in double precision; (a, a) is fund a's top-ten total, and (a, b) equals (b, a).
    [[nodiscard]] double at(std::size_t row, std::size_t column) const;
    // The largest finite cell: a diagonal one, as no overlap exceeds a fund's own total; 0 for none.
    [[nodiscard]] double largest() const { return m_largest; }

private:
    FundOverlap m_header;
    std::vector<StockPercentages> m_percentages;
    double m_largest = 0.0;
};

}  // namespace corvelle::collect
