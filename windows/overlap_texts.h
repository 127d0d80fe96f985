// The texts and shades of the fund overlap matrix (the context menu's 基金重合度 window): its cells, their
// colours, the row headers and the notes under it. No toolkit here; the window only shows them.
#pragma once

#include "collect/fund_overlap.h"

#include <string>

namespace corvelle::windows {

// An overlap percentage with two decimals ("4.25", "0.00"), whatever the process locale; "-" for a value
// that is not a finite number.
[[nodiscard]] std::string overlapText(double value);

// How dark a matrix cell is, from 0 (lightest) to 1 (darkest): value over the largest value of the
// matrix, clamped; 0 when the matrix holds nothing above zero.
[[nodiscard]] double overlapShade(double value, double largest);

// A cell's background at a shade, a 0x00BBGGRR colour: from a very light to a dark blue.
[[nodiscard]] unsigned int overlapCellColour(double shade);
// The text colour that stays readable on that background (0x00BBGGRR): white on the darker half.
[[nodiscard]] unsigned int overlapTextColour(double shade);

// A fund's row header (GBK): "code name" and below it the as-of date, or "截止日期不详" when the page
// had none; the whole header starts with the mark "※ " when the fund's date is not the common one.
[[nodiscard]] std::string overlapRowHeader(const collect::OverlapFund& fund);
// What the mark means (GBK): "※ 持仓截止日期与多数基金（<common date>）不同"; empty when nothing is marked.
[[nodiscard]] std::string overlapMarkLegend(const collect::FundOverlap& overlap);
// The line under the matrix when any fund's date differs (GBK): "注意：各基金持仓截止日期不同"; empty
// otherwise.
[[nodiscard]] std::string overlapDateWarning(const collect::FundOverlap& overlap);

}  // namespace corvelle::windows
