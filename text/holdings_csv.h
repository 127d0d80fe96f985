// The holdings written out as a CSV file that spreadsheets open right and the import reads back
// unchanged: UTF-8 with a byte-order mark (a spreadsheet takes a file without one for the system's
// code page), a header naming the columns, one fund a line.
#pragma once

#include "text/amount_text.h"

#include <map>
#include <string>
#include <vector>

namespace corvelle::text {

// "基金代码,持有金额" and then each code with its amount as amountText writes it ("12345.67"), or with
// nothing behind the comma when it has none; CR LF line ends. Codes are ASCII and amounts plain
// numbers, so nothing needs quotes; a code that is not plain ASCII letters and digits is left out.
[[nodiscard]] std::string holdingsCsv(const std::vector<std::string>& codes,
                                      const std::map<std::string, Fen>& amounts);

}  // namespace corvelle::text
