// Feeds arbitrary bytes to the holdings archive reader as a reply: it must never crash or hang, and never
// give more quarters or rows than it reads, nor a weight that is not a number from 0 to 100.
#include "collect/archive_reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto quarters = corvelle::collect::parseArchiveReply(reply);
    if (quarters.size() > corvelle::collect::kMaxArchiveQuarters)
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
