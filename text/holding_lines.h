// Reading a list of holdings, as fund apps, brokers' exports and spreadsheets copy or save it, into fund
// codes and the amounts held: one fund a line, a six-digit code and an amount in yuan in any order, names
// and other columns around them. No toolkit here: the import window shows what this gives.
#pragma once

#include "text/amount_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::text {

// The most lines a list may have; a longer text is no list of holdings.
inline constexpr std::size_t kMaxImportLines = 10'000;

// Why a line gave nothing.
enum class SkipReason {
    NoCode,          // no six-digit code stands alone on it
    NotPlainAmount,  // its amount is no plain amount (three decimals, an exponent, too large, ...)
    NotPositive,     // its amount is zero or negative
    TotalTooLarge,   // added to the fund's earlier lines it passes the largest amount one fund may hold
};

struct SkippedLine {
    std::size_t lineNumber = 0;  // from 1
    std::string text;            // the line (GBK), cut to a length a window can show
    SkipReason reason = SkipReason::NoCode;

    friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
};

// One fund of the list, its lines taken together.
struct ImportedHolding {
    std::string code;                // six ASCII digits
    std::string name;                // from the first of its lines that had one; may be empty
    std::optional<Fen> amount;       // the sum of its lines' amounts; none when no line gave one
    std::vector<std::size_t> lines;  // the numbers of the lines it was read from, in order

    friend bool operator==(const ImportedHolding&, const ImportedHolding&) = default;
};

enum class LinesRefusal {
    None,
    TooManyLines,  // more than kMaxImportLines
    NoCode,        // not one line gives a code
};

struct HoldingLines {
    std::vector<ImportedHolding> holdings;  // in the order their codes first appear
    std::vector<SkippedLine> skipped;
    std::optional<std::size_t> headerLine;  // the line of column names that was recognised, if any
    LinesRefusal refusal = LinesRefusal::None;

    [[nodiscard]] bool ok() const { return refusal == LinesRefusal::None; }
};

// Reads a GBK text. Lines end in LF, CR LF or a lone CR; blank lines are passed over.
//
// A line is cut into columns at tabs, semicolons and commas (ASCII and full-width alike), with blanks
// around them dropped; a line without any of those is cut at its blanks (ASCII and the ideographic
// space). A comma between digits that reads as a thousands separator ("12,345.67") cuts nothing unless
// the line is comma-separated, where such amounts stand in double quotes, as spreadsheets write them; a
// line with tabs (a spreadsheet's copied rows) is never cut at its commas.
//
// A column is the code when it is exactly six digits (full-width digits read as digits): "沪深300" or a
// five- or seven-digit number is none. The amount is the first other column that is a number: digits
// with thousands commas in their places and one point, an optional sign, a leading ￥ (or ¥) and a
// trailing 元 allowed; that number must then be a plain amount by parseAmount, and above zero. A line
// with a code and no number gives the code alone. The name is the first column with any other
// character that is not a number, with the columns behind it on a line cut at blanks.
//
// A line without a code that names columns is a header and is skipped; when it names the amount's
// column (金额, 持有金额, 持仓金额, 市值, 参考市值, amount, a unit in brackets allowed) that column is
// read for the amount, and likewise for the code (代码, 基金代码, code) and the name (名称, 基金名称,
// 基金简称, name). The first such line counts.
//
// A code given on several lines is one fund whose amounts are added.
[[nodiscard]] HoldingLines readHoldingLines(std::string_view gbkText);

}  // namespace corvelle::text
