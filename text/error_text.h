// Why something failed, as the program shows it.
#pragma once

#include <string>
#include <string_view>

namespace corvelle::text {

// An outcome's error text as display text (GBK). Error texts are UTF-8 wherever they come from: the
// system's own words as the platform layer reports them (platform::WriteOutcome::error) on every system,
// and the program's own reasons beside them. A character GBK lacks, or a byte that starts no UTF-8
// character, becomes "?"; the line ends a system message may leave at its end are dropped.
[[nodiscard]] std::string displayErrorText(std::string_view utf8Error);

}  // namespace corvelle::text
