// The number reader and the number formats over arbitrary text: no crash, no undefined behaviour, only
// finite values read, and written numbers read back exactly.
#include "text/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = corvelle::text::readLeadingNumber(text);
    // Whatever the text says, what it reads as is finite.
    if (!std::isfinite(value) || !std::isfinite(corvelle::text::readFloat(text)))
        std::abort();
    (void)corvelle::text::readLeadingInteger(text);
    (void)corvelle::text::mapFullWidthToAscii(text);
    (void)corvelle::text::cutAfterDecimals(text, static_cast<int>(size % 5) - 1);
    const std::string formatted = corvelle::text::formatGeneral(value, 13);
    // What the program writes it must read back to the same value.
    const double again = corvelle::text::readLeadingNumber(corvelle::text::formatGeneral(value, 17));
    if (again != value)
        std::abort();
    if (value > 0 && value <= 1)
        (void)corvelle::text::formatProgressPercent(value);
    return formatted.empty() ? -1 : 0;
}
