// The fund overlap summed the plain all-pairs way, every cell at once: the reference the program's
// OverlapMatrix, which sums a cell only when it is shown, is held against, and the old window's way in
// the benchmarks.
#pragma once

#include "collect/fund_overlap.h"
#include "collect/overlap_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace corvelle::testing {

struct PairwiseOverlap {
    collect::FundOverlap header;  // the funds and the common date
    // cells[a][b]: the overlap of funds a and b; cells[a][a] fund a's top-ten total.
    std::vector<std::vector<double>> cells;

    [[nodiscard]] std::size_t size() const { return header.funds.size(); }
    [[nodiscard]] double at(std::size_t row, std::size_t column) const { return cells[row][column]; }
    // The largest finite cell; 0 for none.
    [[nodiscard]] double largest() const
    {
        double largest = 0.0;
        for (const std::vector<double>& row : cells)
            for (const double value : row)
                if (std::isfinite(value))
                    largest = std::max(largest, value);
        return largest;
    }
};

// The funds with outcome HoldingsRead, in the order given; each pair summed once, first fund first, and
// mirrored.
[[nodiscard]] inline PairwiseOverlap pairwiseOverlap(const std::vector<collect::FundInfo>& funds)
{
    PairwiseOverlap overlap;
    overlap.header.commonDate = collect::mostCommonDate(funds);
    std::vector<collect::StockPercentages> percentages;
    for (const collect::FundInfo& fund : funds) {
        if (fund.outcome != collect::FundOutcome::HoldingsRead)
            continue;
        overlap.header.funds.push_back({fund.code, fund.name, fund.asOfDate,
                                        collect::dateDiffers(fund.asOfDate, overlap.header.commonDate)});
        percentages.push_back(collect::percentagesByName(fund.holdings));
    }
    const std::size_t n = percentages.size();
    overlap.cells.assign(n, std::vector<double>(n, 0.0));
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a; b < n; ++b) {
            const double value = collect::overlapOf(percentages[a], percentages[b]);
            overlap.cells[a][b] = value;
            overlap.cells[b][a] = value;
        }
    }
    return overlap;
}

// Every cell of the program's matrix, row by row, to compare with a table written out by hand.
[[nodiscard]] inline std::vector<std::vector<double>> cellsOf(const collect::OverlapMatrix& matrix)
{
    std::vector<std::vector<double>> cells(matrix.size(), std::vector<double>(matrix.size(), 0.0));
    for (std::size_t a = 0; a < matrix.size(); ++a)
        for (std::size_t b = 0; b < matrix.size(); ++b)
            cells[a][b] = matrix.at(a, b);
    return cells;
}

}  // namespace corvelle::testing
