// The amounts the user holds in funds as 配置.ini's section 持有金额 keeps them, read once for every
// window that weighs money by them. No toolkit here.
#pragma once

#include "windows/holding_amount.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvelle::windows {

// What the file holds for the funds asked about.
struct HeldAmounts {
    // The funds whose saved value is an amount, by code.
    std::map<std::string, Fen> amounts;
    // The funds whose saved value is no amount: it counts as 0 and stays in the file until changed.
    std::set<std::string> notAmounts;

    friend bool operator==(const HeldAmounts&, const HeldAmounts&) = default;
};

// Reads the values the file at settingsPath keeps for codes, each through parseAmount. An empty path
// reads nothing (no 配置.ini handed in); so does a file that is missing or cannot be read.
[[nodiscard]] HeldAmounts readHeldAmounts(const std::string& settingsPath,
                                          const std::vector<std::string>& codes);

}  // namespace corvelle::windows
