// The portfolios' sections of 配置.ini over the INI text rules.
#include "shell/portfolios.h"

#include "shell/ini_text.h"
#include "shell/settings_file.h"
#include "text/amount_text.h"
#include "text/charset.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <iterator>

namespace corvelle::shell {

namespace {

// Counts bytes, not characters: a name of 16 two-byte GBK characters already reaches the limit.
constexpr std::size_t kMaxNameBytes = 32;

// The GBK spellings of the file's section and key names, converted from UTF-8 once and shared
// through names().
struct PortfolioNames {
    std::string defaultName = text::utf8ToGbk("默认");
    std::string indexSection = text::utf8ToGbk("组合");
    std::string currentKey = text::utf8ToGbk("当前");
    std::string codesPrefix = text::utf8ToGbk("组合:");
    std::string amountsPrefix = text::utf8ToGbk("组合金额:");
    std::string codesKey = text::utf8ToGbk("代码");
    std::string heldAmountSection = text::utf8ToGbk("持有金额");
};

const PortfolioNames& names()
{
    // Built on the first call; every later call returns the same object, so the conversions run
    // once.
    static const PortfolioNames kNames;
    return kNames;
}

std::string codesSectionOf(std::string_view name)
{
    return names().codesPrefix + std::string(name);
}

// The portfolio a section belongs to, when it is one of a portfolio's: the name behind the prefix.
std::optional<std::string> portfolioOfSection(std::string_view section)
{
    // The prefix must be strictly shorter than the section, so the name behind it is never empty.
    // The index section 组合 is shorter than 组合: and is never taken for a portfolio. A name failing
    // isPortfolioName, such as one with a leading blank, makes the section belong to no portfolio.
    for (const std::string* prefix : {&names().codesPrefix, &names().amountsPrefix}) {
        if (section.size() > prefix->size() &&
            text::equalIgnoringAsciiCase(section.substr(0, prefix->size()), *prefix)) {
            const std::string_view name = section.substr(prefix->size());
            if (isPortfolioName(name))
                return std::string(name);
        }
    }
    return std::nullopt;
}

bool isSavableAmount(const std::pair<std::string, std::string>& amount)
{
    // Both the key and the amount text must pass, so 110011=abc is dropped whole rather than saved
    // as text.
    return isPlainSettingKey(amount.first) && text::parseAmount(amount.second).ok();
}

}  // namespace

const std::string& defaultPortfolio()
{
    return names().defaultName;
}

bool isPortfolioName(std::string_view gbkName)
{
    if (gbkName.empty() || gbkName.size() > kMaxNameBytes || text::trimBlanks(gbkName) != gbkName)
        return false;
    constexpr std::string_view kForbidden = "[]=;#\"";
    // Walks character by character: two-byte characters pass whole, and only single bytes are
    // checked against the forbidden set.
    for (std::size_t at = 0; at < gbkName.size(); at += text::characterLength(gbkName, at)) {
        if (text::characterLength(gbkName, at) == 2)
            continue;
        const char c = gbkName[at];
        // A lead byte standing alone at the end would take the closing bracket as its second byte.
        if (text::isLeadByte(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
            kForbidden.find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

std::vector<std::string> portfolioNames(std::string_view text)
{
    // 默认 leads even when the file has no section of its own. A portfolio named by either prefix
    // counts, and names differing only in ASCII case collapse into the first spelling met. For
    // example, [组合:abc] then [组合金额:ABC] give 默认, abc.
    std::vector<std::string> found{defaultPortfolio()};
    for (const std::string& section : findIniSections(text)) {
        const std::optional<std::string> name = portfolioOfSection(section);
        if (!name)
            continue;
        const bool known = std::any_of(found.begin(), found.end(), [&](const std::string& other) {
            return text::equalIgnoringAsciiCase(other, *name);
        });
        if (!known)
            found.push_back(*name);
    }
    return found;
}

std::string currentPortfolio(std::string_view text)
{
    const std::optional<std::string> wanted = findIniValue(text, names().indexSection, names().currentKey);
    if (wanted) {
        // Returns the list's spelling: 当前=ABC with a section [组合:abc] gives abc.
        for (const std::string& name : portfolioNames(text)) {
            if (text::equalIgnoringAsciiCase(name, *wanted))
                return name;
        }
    }
    return defaultPortfolio();
}

std::string amountSectionOf(std::string_view name)
{
    if (text::equalIgnoringAsciiCase(name, defaultPortfolio()))
        return names().heldAmountSection;
    return names().amountsPrefix + std::string(name);
}

std::vector<std::string> portfolioCodes(std::string_view text, std::string_view name)
{
    const std::optional<std::string> value = findIniValue(text, codesSectionOf(name), names().codesKey);
    std::vector<std::string> codes;
    if (!value)
        return codes;
    std::string_view rest = *value;
    // Each comma-separated piece is trimmed and kept only as a plain key. A trailing comma adds
    // nothing, because the rest is empty once the last comma is passed.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view code = text::trimBlanks(rest.substr(0, comma));
        if (isPlainSettingKey(code))
            codes.emplace_back(code);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return codes;
}

std::vector<std::pair<std::string, std::string>> portfolioAmountTexts(std::string_view text,
                                                                      std::string_view name)
{
    return findIniEntries(text, amountSectionOf(name));
}

namespace {

// Calls take with each of the box's lines, trimmed.
template <typename Take> void forEachCodeBoxLine(std::string_view codeBoxText, Take take)
{
    std::string_view rest = codeBoxText;
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        // The box is split on LF alone. A final LF leaves an empty rest, so take is not called for
        // a line after it.
        take(text::trimBlanks(rest.substr(0, feed)));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }
}

}  // namespace

std::vector<std::string> codesOfCodeBox(std::string_view codeBoxText)
{
    std::vector<std::string> codes;
    forEachCodeBoxLine(codeBoxText, [&codes](std::string_view line) {
        if (isPlainSettingKey(line))
            codes.emplace_back(line);
    });
    return codes;
}

std::size_t linesNotKept(std::string_view codeBoxText)
{
    std::size_t lost = 0;
    forEachCodeBoxLine(codeBoxText, [&lost](std::string_view line) {
        // Blank lines are not counted, so a box of codes separated by empty lines loses nothing.
        if (!line.empty() && !isPlainSettingKey(line))
            ++lost;
    });
    return lost;
}

std::string codeBoxOfCodes(const std::vector<std::string>& codes)
{
    std::string box;
    for (const std::string& code : codes)
        box.append(box.empty() ? "" : "\r\n").append(code);
    return box;
}

std::string withPortfolioCodes(std::string_view text, std::string_view name,
                               const std::vector<std::string>& codes)
{
    std::string value;
    for (const std::string& code : codes) {
        // Codes are filtered again here. An empty list still writes 代码= with an empty value; the
        // key is not removed.
        if (isPlainSettingKey(code))
            value.append(value.empty() ? "" : ",").append(code);
    }
    return withIniValue(text, codesSectionOf(name), names().codesKey, value);
}

std::string withCurrentPortfolio(std::string_view text, std::string_view name)
{
    return withIniValue(text, names().indexSection, names().currentKey, name);
}

std::string withPortfolioAmounts(std::string_view text, std::string_view name,
                                 const std::vector<std::pair<std::string, std::string>>& amounts,
                                 AmountUpdate update)
{
    std::vector<std::pair<std::string, std::string>> savable;
    // Filtering comes first, so an invalid pair neither writes an amount nor keeps a saved one
    // alive under ReplaceAll.
    std::copy_if(amounts.begin(), amounts.end(), std::back_inserter(savable), isSavableAmount);
    const std::string section = amountSectionOf(name);
    std::string kept(text);
    // Saved codes matching no given code, compared without ASCII case, are removed before the
    // values are set. With saved 001=100 and 002=50 and given 001=120, the 002 line goes and 001
    // becomes 120.
    if (update == AmountUpdate::ReplaceAll) {
        std::vector<std::string> dropped;
        for (const auto& entry : findIniEntries(text, section)) {
            const std::string& code = entry.first;
            const bool given = std::any_of(savable.begin(), savable.end(), [&code](const auto& amount) {
                return text::equalIgnoringAsciiCase(amount.first, code);
            });
            if (!given)
                dropped.push_back(code);
        }
        kept = withoutIniKeys(kept, section, dropped);
    }
    return withIniValues(kept, section, savable);
}

std::string withPortfolioSwitched(std::string_view text, std::string_view from,
                                  const std::vector<std::string>& codes, std::string_view to)
{
    // The leaving portfolio's codes are written before the switch, so the box's codes are not lost
    // when 当前 changes.
    return withCurrentPortfolio(withPortfolioCodes(text, from, codes), to);
}

std::string withPortfolioSavedAs(std::string_view text, std::string_view from,
                                 const std::vector<std::string>& codes, std::string_view name)
{
    // from keeps the box's codes and the new portfolio gets them too. Amounts are read from the
    // original text's from. ReplaceAll makes an existing portfolio of that name lose its older
    // amounts.
    std::string updated = withPortfolioCodes(text, from, codes);
    updated = withPortfolioCodes(updated, name, codes);
    updated = withPortfolioAmounts(updated, name, portfolioAmountTexts(text, from), AmountUpdate::ReplaceAll);
    return withCurrentPortfolio(updated, name);
}

std::string withoutPortfolio(std::string_view text, std::string_view name)
{
    if (text::equalIgnoringAsciiCase(name, defaultPortfolio()))
        return std::string(text);
    std::string updated = withoutIniSection(text, codesSectionOf(name));
    updated = withoutIniSection(updated, amountSectionOf(name));
    // Checked on the original text. Once the sections are gone the name is no longer listed, and
    // currentPortfolio would already answer 默认 while 当前 still named it.
    if (text::equalIgnoringAsciiCase(currentPortfolio(text), name))
        updated = withCurrentPortfolio(updated, defaultPortfolio());
    return updated;
}

}  // namespace corvelle::shell
