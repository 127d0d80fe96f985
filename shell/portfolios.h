// Several named portfolios in 配置.ini: each keeps the codes of the code box and the amounts held in
// them, and the one last used opens at start. Texts are GBK, as the file is; no toolkit here.
//
// The file's sections:
//   [组合]               当前=<name>: the portfolio in use (默认 when missing or naming none)
//   [组合:<name>]        代码=<code>,<code>,...: the code box's codes, in its order
//   [组合金额:<name>]    <code>=<amount>: the amounts held, one key per fund, as [持有金额] keeps them
// The portfolio named 默认 is what files without portfolios hold: its amounts are [持有金额] itself,
// and its codes [组合:默认]. A file without these sections reads as 默认 with no codes, and reading
// it changes nothing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvelle::shell {

// 默认, the portfolio every file has.
[[nodiscard]] const std::string& defaultPortfolio();

// A name that can stand inside a section's brackets and reads back the same: 1 to 32 bytes of GBK,
// no blanks at either end, none of [ ] = ; # " and no control character.
[[nodiscard]] bool isPortfolioName(std::string_view gbkName);

// 默认 first, then every other portfolio the file names, in the order of its sections.
[[nodiscard]] std::vector<std::string> portfolioNames(std::string_view text);

// The portfolio in use: [组合] 当前 when it names one of portfolioNames (compared without ASCII case,
// given as the list spells it), else 默认.
[[nodiscard]] std::string currentPortfolio(std::string_view text);

// The section holding name's amounts: 持有金额 for 默认, 组合金额:<name> for the others.
[[nodiscard]] std::string amountSectionOf(std::string_view name);

// name's codes, in order; codes that could not stand as keys are left out.
[[nodiscard]] std::vector<std::string> portfolioCodes(std::string_view text, std::string_view name);

// name's amounts as saved: (code, amount text) in the order of the file.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> portfolioAmountTexts(std::string_view text,
                                                                                    std::string_view name);

// The code box's lines as a portfolio keeps them: each line trimmed, kept when it is a plain key
// (isPlainSettingKey), in order.
[[nodiscard]] std::vector<std::string> codesOfCodeBox(std::string_view codeBoxText);
// How many of the code box's lines are neither blank nor kept by codesOfCodeBox: what a portfolio would
// lose of the box's text.
[[nodiscard]] std::size_t linesNotKept(std::string_view codeBoxText);
// The codes as the code box shows them, one a line, CR LF between.
[[nodiscard]] std::string codeBoxOfCodes(const std::vector<std::string>& codes);

// The changes, each a new text with every other byte kept.

// name's codes set (the section made when missing).
[[nodiscard]] std::string withPortfolioCodes(std::string_view text, std::string_view name,
                                             const std::vector<std::string>& codes);
// name made the portfolio in use.
[[nodiscard]] std::string withCurrentPortfolio(std::string_view text, std::string_view name);

enum class AmountUpdate {
    AddAndUpdate,  // the codes given get their amounts; every other saved amount stays
    ReplaceAll,    // the saved amounts become exactly the ones given
};

// name's amounts set from (code, amount text) pairs; pairs whose code is no plain key or whose text is no
// amount are left out.
[[nodiscard]] std::string
withPortfolioAmounts(std::string_view text, std::string_view name,
                     const std::vector<std::pair<std::string, std::string>>& amounts, AmountUpdate update);

// Leaving from for to: from keeps the code box's codes, to becomes the one in use.
[[nodiscard]] std::string withPortfolioSwitched(std::string_view text, std::string_view from,
                                                const std::vector<std::string>& codes, std::string_view to);

// from's codes (the code box's) and amounts copied into a new portfolio, which becomes the one in use;
// from keeps the codes too.
[[nodiscard]] std::string withPortfolioSavedAs(std::string_view text, std::string_view from,
                                               const std::vector<std::string>& codes, std::string_view name);

// name gone with its sections, 默认 in use. 默认 itself is never removed: the text comes back unchanged.
[[nodiscard]] std::string withoutPortfolio(std::string_view text, std::string_view name);

}  // namespace corvelle::shell
