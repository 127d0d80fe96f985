// Writing the holdings as UTF-8 CSV.
#include "text/holdings_csv.h"

#include "text/charset.h"
#include "text/gbk_text.h"

#include <algorithm>

namespace corvelle::text {

// Rows follow the order of codes, and a code with no entry in amounts still gets a row with an
// empty amount column.
std::string holdingsCsv(const std::vector<std::string>& codes, const std::map<std::string, Fen>& amounts)
{
    std::string csv(kUtf8Bom);
    csv.append("基金代码,持有金额\r\n");
    for (const std::string& code : codes) {
        // An empty code or one with any byte besides ASCII letters and digits is dropped, so no
        // comma, quote or line break reaches an unquoted field.
        if (code.empty() || !std::all_of(code.begin(), code.end(), isAsciiAlphanumeric))
            continue;
        csv.append(code).append(",");
        if (const auto amount = amounts.find(code); amount != amounts.end())
            csv.append(amountText(amount->second));
        csv.append("\r\n");
    }
    return csv;
}

}  // namespace corvelle::text
