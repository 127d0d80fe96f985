// Feeds arbitrary bytes to the holdings archive reader as a reply: it must never crash or hang, and never
// give more quarters, years or rows than it reads, quarters out of date order, quarters of a reply it
// could not read, nor a weight that is not a number from 0 to 100.
#include "collect/archive_reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const corvelle::collect::ArchiveReply read = corvelle::collect::readArchiveReply(reply);
    const auto& quarters = read.quarters;
    if (quarters.size() > corvelle::collect::kMaxArchiveQuarters ||
        read.years.size() > corvelle::collect::kMaxArchiveYears || (!read.readable && !quarters.empty()))
        std::abort();
    // Newest first: a dated quarter never follows an older one, nor an undated one.
    for (std::size_t k = 1; k < quarters.size(); ++k) {
        const int before = corvelle::collect::yearOfDate(quarters[k - 1].asOfDate);
        const int after = corvelle::collect::yearOfDate(quarters[k].asOfDate);
        if ((after != 0 && before == 0) || (after != 0 && after > before))
            std::abort();
    }
    for (const int year : read.years)
        if (year < 1000 || year > 9999)
            std::abort();
    for (const auto& quarter : quarters) {
        if (quarter.holdings.size() > corvelle::collect::kMaxArchiveRows || quarter.title.size() > 64)
            std::abort();
        for (const auto& holding : quarter.holdings)
            if (!(holding.ratio >= 0.0F && holding.ratio <= 100.0F) || holding.name.empty() ||
                holding.name.size() > 256 || holding.code.size() > 64)
                std::abort();
    }
    return 0;
}
