// Reading a fund's holdings archive reply: the script the fund site answers with every quarter's top
// holdings of one year. Everything in it is untrusted, like a fund page, its order and dates too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::collect {

// One stock of one quarter.
struct ArchiveHolding {
    std::string code;    // from the stock's link by the scraper's rule, else the code cell's text
    std::string name;    // the name cell's text, cleaned like a fund page's name
    float ratio = 0.0F;  // 占净值比例; 0 when it is no number, not finite, below 0 or above 100

    friend bool operator==(const ArchiveHolding&, const ArchiveHolding&) = default;
};

// One quarter's block of the reply.
struct ArchiveQuarter {
    std::string title;     // "2025年4季度股票投资明细", GBK; empty when the block has none
    std::string asOfDate;  // "2025-12-31"; empty when the block gives no date-shaped text
    std::vector<ArchiveHolding> holdings;

    friend bool operator==(const ArchiveQuarter&, const ArchiveQuarter&) = default;
};

// The reader never keeps more than this many quarters nor looks at more than this many rows of one.
inline constexpr std::size_t kMaxArchiveQuarters = 8;
inline constexpr std::size_t kMaxArchiveRows = 50;
// Nor at more than this many blocks of one reply, nor at more than this many of its years.
inline constexpr std::size_t kMaxArchiveBlocks = 64;
inline constexpr std::size_t kMaxArchiveYears = 32;

// What one archive reply holds.
struct ArchiveReply {
    // The reply had the script's content string, closed: it could be read. A reply without one, or
    // cut off inside it, cannot.
    bool readable = false;
    // Newest first by their as-of dates, whatever order the reply wrote them in; quarters without a
    // date after the dated ones, in the reply's order. At most kMaxArchiveQuarters, the newest.
    std::vector<ArchiveQuarter> quarters;
    // The years the service holds quarters of (`arryear`), as listed; and the year this reply is of
    // (`curyear`), 0 when it gives none.
    std::vector<int> years;
    int currentYear = 0;

    friend bool operator==(const ArchiveReply&, const ArchiveReply&) = default;
};

// A GBK archive reply (`var apidata={ content:"…",arryear:[…],curyear:…};`, also spread over lines with
// blanks around the colons). Each block starts at a "boxitem" element; its columns are found by the names
// in its header row (the row naming 占净值比例), so the newest block's nine columns and older blocks'
// seven read alike, and its rows are read up to the end of its table, past any table nested in a cell.
// HTML comments in the content are no part of it. A row without a name is skipped.
[[nodiscard]] ArchiveReply readArchiveReply(std::string_view reply);

// The quarters of readArchiveReply; none when the reply cannot be read or holds no block.
[[nodiscard]] std::vector<ArchiveQuarter> parseArchiveReply(std::string_view reply);

// The year of an as-of date ("2025-12-31", "2025/12/31"); 0 when it is no date.
[[nodiscard]] int yearOfDate(std::string_view date);

// Quarters newest first by their dates, undated ones after them in their order, at most
// kMaxArchiveQuarters kept.
void orderQuartersByDate(std::vector<ArchiveQuarter>& quarters);

}  // namespace corvelle::collect
