// Reading a fund's holdings archive reply: the script the fund site answers with every quarter's top
// holdings of one year, newest quarter first. Everything in it is untrusted, like a fund page.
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

// The reader never looks at more than this many quarters nor at more than this many rows of one.
inline constexpr std::size_t kMaxArchiveQuarters = 8;
inline constexpr std::size_t kMaxArchiveRows = 50;

// The quarters of a GBK archive reply (`var apidata={ content:"…",arryear:[…],curyear:…};`, also spread
// over lines with blanks around the colons), in the reply's order, newest first. Each block starts at a
// "boxitem" element; its columns are found by the names in its header row (the row naming 占净值比例), so
// the newest block's nine columns and older blocks' seven read alike. A row without a name is skipped.
// No content member, or one without a block, gives no quarter.
[[nodiscard]] std::vector<ArchiveQuarter> parseArchiveReply(std::string_view reply);

}  // namespace corvelle::collect
