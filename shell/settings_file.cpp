// The program's settings in 配置.ini, read and written through the INI text rules, touching nothing but
// the values being written.
#include "shell/settings_file.h"

#include "collect/web_address.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/ini_text.h"
#include "shell/portfolios.h"
#include "text/amount_text.h"
#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/number_text.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <vector>

namespace corvelle::shell {

namespace {

// A settings file is a few lines; anything far larger is not ours to load.
constexpr std::size_t kMaxSettingsBytes = std::size_t{4} * 1024 * 1024;

struct IniNames {
    std::string themeSection = text::utf8ToGbk("设置");
    std::string themeKey = text::utf8ToGbk("颜色");
    std::string networkSection = text::utf8ToGbk("网络");
    std::string fundSiteKey = text::utf8ToGbk("基金网址");
    std::string quoteServiceKey = text::utf8ToGbk("行情网址");
    std::string archiveServiceKey = text::utf8ToGbk("档案网址");
    std::string serviceBudgetKey = text::utf8ToGbk("服务限时分钟");
};

const IniNames& iniNames()
{
    static const IniNames kNames;
    return kNames;
}

constexpr std::size_t kMaxKeyBytes = 32;

// A value is written only when it reads back as an amount by the rule the amount fields use, so the file
// never holds a value the program wrote and then refuses.
bool isSavableHoldingAmount(const HoldingAmountSetting& setting)
{
    return isPlainSettingKey(setting.first) && text::parseAmount(setting.second).ok();
}

std::optional<std::string> webAddress(std::string_view text, std::string_view key)
{
    std::optional<std::string> value = findIniValue(text, iniNames().networkSection, key);
    // Only an address the program may fetch from: http or https with a real host (and port).
    if (!value || !collect::isWebAddress(*value))
        return std::nullopt;
    return value;
}

enum class FileState { Missing, Readable, Unreadable };

FileState readRegularFile(const std::string& path, std::string& bytes)
{
    switch (platform::readRegularFile(platform::pathFromUtf8(path), kMaxSettingsBytes, bytes)) {
    case platform::FileRead::Missing:
        return FileState::Missing;
    case platform::FileRead::Read:
        return FileState::Readable;
    case platform::FileRead::Unreadable:
    case platform::FileRead::TooLarge:
        break;
    }
    return FileState::Unreadable;
}

}  // namespace

std::int32_t themeFromSettings(std::string_view text)
{
    std::optional<std::string> value = findIniValue(text, iniNames().themeSection, iniNames().themeKey);
    if (!value || value->empty())
        return 1;
    return text::readLeadingInteger(*value);
}

std::string withThemeSetting(std::string_view text, std::int32_t theme)
{
    return withIniValue(text, iniNames().themeSection, iniNames().themeKey, std::to_string(theme));
}

collect::ServiceAddresses addressesFromSettings(std::string_view text)
{
    collect::ServiceAddresses addresses;
    const IniNames& names = iniNames();
    const auto given = [&](const std::string& key) {
        const std::optional<std::string> value = findIniValue(text, names.networkSection, key);
        return value && !value->empty();
    };
    // With nothing given the defaults are the sample site set-up and all three stand; once anything is
    // given, a default only fills the place of what was left out or mistyped, and is no chosen address.
    if (given(names.fundSiteKey) || given(names.quoteServiceKey) || given(names.archiveServiceKey)) {
        addresses.fundSiteChosen = webAddress(text, names.fundSiteKey).has_value();
        addresses.quoteServiceChosen = webAddress(text, names.quoteServiceKey).has_value();
        addresses.archiveServiceChosen = webAddress(text, names.archiveServiceKey).has_value();
    }
    if (std::optional<std::string> fundSite = webAddress(text, iniNames().fundSiteKey)) {
        addresses.fundSiteBase = *fundSite;
        if (addresses.fundSiteBase.back() != '/')
            addresses.fundSiteBase.push_back('/');
    }
    if (std::optional<std::string> quotes = webAddress(text, iniNames().quoteServiceKey)) {
        addresses.quoteService = *quotes;
        while (addresses.quoteService.back() == '/')
            addresses.quoteService.pop_back();
    }
    if (std::optional<std::string> archive = webAddress(text, iniNames().archiveServiceKey)) {
        addresses.archiveService = *archive;
        while (addresses.archiveService.back() == '/')
            addresses.archiveService.pop_back();
    }
    return addresses;
}

std::chrono::minutes serviceBudgetFromSettings(std::string_view text)
{
    constexpr std::chrono::minutes kDefault{10};
    constexpr int kLongest = 24 * 60;
    const std::optional<std::string> value =
        findIniValue(text, iniNames().networkSection, iniNames().serviceBudgetKey);
    if (!value)
        return kDefault;
    const std::string_view digits = text::trimBlanks(*value);
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), text::isAsciiDigit))
        return kDefault;
    int minutes = 0;
    for (char digit : digits)
        minutes = minutes * 10 + (digit - '0');
    return minutes >= 1 && minutes <= kLongest ? std::chrono::minutes{minutes} : kDefault;
}

std::string settingsFilePath()
{
    return platform::withTrailingSeparator(platform::currentDirectory()) + "配置.ini";
}

std::optional<std::string> readSettingsText(const std::string& path)
{
    std::string bytes;
    if (readRegularFile(path, bytes) != FileState::Readable)
        return std::nullopt;
    return bytes;
}

std::int32_t readSavedTheme(const std::string& path)
{
    return themeFromSettings(readSettingsText(path).value_or(std::string()));
}

collect::ServiceAddresses readServiceAddresses(const std::string& path)
{
    return addressesFromSettings(readSettingsText(path).value_or(std::string()));
}

std::chrono::minutes readServiceBudget(const std::string& path)
{
    return serviceBudgetFromSettings(readSettingsText(path).value_or(std::string()));
}

bool saveTheme(const std::string& path, std::int32_t theme)
{
    std::string old;
    FileState state = readRegularFile(path, old);
    if (state == FileState::Unreadable)
        return false;  // never replace what could not be read: its content would be lost
    std::string updated = withThemeSetting(old, theme);
    if (state == FileState::Readable && updated == old)
        return true;
    return platform::replaceFileContent(platform::pathFromUtf8(path), updated).ok;
}

bool isPlainSettingKey(std::string_view code)
{
    if (code.empty() || code.size() > kMaxKeyBytes)
        return false;
    return std::all_of(code.begin(), code.end(), text::isAsciiAlphanumeric);
}

std::map<std::string, std::string> holdingAmountTexts(std::string_view text,
                                                      const std::vector<std::string>& codes)
{
    // One pass over the text for all codes: a long file read once per fund took seconds.
    std::vector<std::string> plain;
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(plain), isPlainSettingKey);
    return findIniValues(text, amountSectionOf(currentPortfolio(text)), plain);
}

std::string withHoldingAmounts(std::string_view text, const std::vector<HoldingAmountSetting>& values)
{
    std::vector<HoldingAmountSetting> savable;
    std::copy_if(values.begin(), values.end(), std::back_inserter(savable), isSavableHoldingAmount);
    return withIniValues(text, amountSectionOf(currentPortfolio(text)), savable);
}

std::map<std::string, std::string> readHoldingAmountTexts(const std::string& path,
                                                          const std::vector<std::string>& codes)
{
    return holdingAmountTexts(readSettingsText(path).value_or(std::string()), codes);
}

platform::WriteOutcome saveHoldingAmounts(const std::string& path,
                                          const std::vector<HoldingAmountSetting>& values)
{
    // The reasons are UTF-8, as the platform layer's are; the window shows them through displayErrorText.
    if (!std::all_of(values.begin(), values.end(), isSavableHoldingAmount))
        return {false, "基金代码或金额不能写成配置项"};
    return changeSettingsFile(path,
                              [&values](std::string_view old) { return withHoldingAmounts(old, values); });
}

platform::WriteOutcome changeSettingsFile(const std::string& path,
                                          const std::function<std::string(std::string_view)>& change)
{
    std::string old;
    FileState state = readRegularFile(path, old);
    if (state == FileState::Unreadable)  // replacing it would lose its content
        return {false, "现有文件无法读取，未覆盖"};
    std::string updated = change(old);
    if (state == FileState::Readable && updated == old)
        return {true, {}};
    return platform::replaceFileContent(platform::pathFromUtf8(path), updated);
}

}  // namespace corvelle::shell
