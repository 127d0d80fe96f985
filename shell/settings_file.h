// The settings file 配置.ini: the colour theme, the web service addresses, the time a run may spend on each
// service and the held amounts, kept as GBK INI text (shell/ini_text.h).
#pragma once

#include "collect/service_addresses.h"
#include "platform/files.h"
#include "shell/ini_text.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelle::shell {

// The program's settings over the file's text.

// The saved theme: 1 when section 设置 or key 颜色 is missing or the value empty; otherwise the value's
// leading integer, 0 when it has no leading digits.
[[nodiscard]] std::int32_t themeFromSettings(std::string_view text);
[[nodiscard]] std::string withThemeSetting(std::string_view text, std::int32_t theme);

// Section 网络, keys 基金网址, 行情网址 and 档案网址; a missing, empty or non-http(s) value keeps the
// default. The fund site's address is given a trailing "/"; the quote and archive services' lose one.
// When none of the three has a value, all three defaults are chosen (the sample site set-up); otherwise
// only the valid values given are.
[[nodiscard]] collect::ServiceAddresses addressesFromSettings(std::string_view text);

// Section 网络, key 服务限时分钟: the minutes one analysis (or one 持仓变化 window) may spend on each service
// before it stops asking that service; a plain whole number from 1 to 1440. Missing or anything else: 10.
[[nodiscard]] std::chrono::minutes serviceBudgetFromSettings(std::string_view text);

// Section 持有金额: the amount the user holds in each fund, one key per fund code, the value the amount in
// yuan as plain decimal text ("481010=12345.67"). Values travel as the texts they are; which text is an
// amount is decided by whoever reads them. With portfolios (shell/portfolios.h) the amounts read and
// written are those of the portfolio in use: 持有金额 for 默认, as in every file without portfolios.

// A (code, amount text) pair for the section.
using HoldingAmountSetting = std::pair<std::string, std::string>;

// True for a fund code that can stand as a key as it is: 1 to 32 ASCII letters and digits. Anything
// else (an "=", a ";", a line break) could change what the file means.
[[nodiscard]] bool isPlainSettingKey(std::string_view code);

// The saved texts of those codes that have a key in the section, by code.
[[nodiscard]] std::map<std::string, std::string> holdingAmountTexts(std::string_view text,
                                                                    const std::vector<std::string>& codes);

// text with each pair's key set to its value, every other byte kept (see withIniValue). A pair whose key
// is not plain or whose value is no amount (text::parseAmount) is left out.
[[nodiscard]] std::string withHoldingAmounts(std::string_view text,
                                             const std::vector<HoldingAmountSetting>& values);

// The file itself.

// Where the settings live: the current working directory at the moment of the call, joined to
// "配置.ini" (the path is UTF-8 text, never GBK, turned into the file system's own form when the file is
// opened; the content is GBK).
[[nodiscard]] std::string settingsFilePath();

// The file's bytes; nullopt when it is missing or cannot be read as a regular file.
[[nodiscard]] std::optional<std::string> readSettingsText(const std::string& path);

[[nodiscard]] std::int32_t readSavedTheme(const std::string& path);
[[nodiscard]] collect::ServiceAddresses readServiceAddresses(const std::string& path);
[[nodiscard]] std::chrono::minutes readServiceBudget(const std::string& path);

// Writes theme into the file, creating the file or the section when missing and keeping every other
// line, through a temporary file renamed over the old one. A file that exists but cannot be read is
// left alone. Returns whether the file now holds the theme; the program ignores a failure.
bool saveTheme(const std::string& path, std::int32_t theme);

// holdingAmountTexts over the file; nothing when it is missing or cannot be read.
[[nodiscard]] std::map<std::string, std::string>
readHoldingAmountTexts(const std::string& path, const std::vector<std::string>& codes);

// Writes the pairs into the file's section 持有金额 as saveTheme writes the theme: every other line kept,
// through a temporary file renamed over the old one, a file that exists but cannot be read left alone.
// Refuses (and writes nothing) when a pair is one withHoldingAmounts would leave out. On failure the
// outcome says what failed (UTF-8, like the platform layer's outcomes; text::displayErrorText shows it),
// for the user to see: amounts are typed by hand and must not vanish quietly.
[[nodiscard]] platform::WriteOutcome saveHoldingAmounts(const std::string& path,
                                                        const std::vector<HoldingAmountSetting>& values);

// Reads the file, hands its text to change and writes what change gives in its place, as saveTheme
// writes: every byte change keeps stays, a file that exists but cannot be read is left alone, nothing is
// written when nothing changed, and the new text replaces the old in one step. A missing file is read as
// the empty text. On failure the outcome says what failed (UTF-8).
[[nodiscard]] platform::WriteOutcome
changeSettingsFile(const std::string& path, const std::function<std::string(std::string_view)>& change);

}  // namespace corvelle::shell
