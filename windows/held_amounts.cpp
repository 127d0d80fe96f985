// Reads the held amounts of 配置.ini through the one amount rule.
#include "windows/held_amounts.h"

#include "shell/settings_file.h"

namespace corvelle::windows {

HeldAmounts readHeldAmounts(const std::string& settingsPath, const std::vector<std::string>& codes)
{
    HeldAmounts held;
    // An empty path is no file at all, never the working directory's.
    if (settingsPath.empty())
        return held;
    for (const auto& [code, text] : shell::readHoldingAmountTexts(settingsPath, codes)) {
        const AmountInput amount = parseAmount(text);
        if (amount.ok())
            held.amounts.emplace(code, amount.fen);
        else
            held.notAmounts.insert(code);
    }
    return held;
}

}  // namespace corvelle::windows
