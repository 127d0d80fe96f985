// The import's preview texts and the changes it confirms.
#include "shell/holdings_import.h"

#include "text/amount_text.h"
#include "text/charset.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <set>

namespace corvelle::shell {

namespace {

// Every message the import shows, converted from UTF-8 to GBK; a Before and After pair wraps a
// number, so a count of 3 reads linesAddedBefore + "3" + linesAddedAfter.
struct ImportTexts {
    std::string noAmount = text::utf8ToGbk("—");
    std::string linesAddedBefore = text::utf8ToGbk("合计 ");
    std::string linesAddedAfter = text::utf8ToGbk(" 行");
    std::string lineBefore = text::utf8ToGbk("第 ");
    std::string lineAfter = text::utf8ToGbk(" 行");
    std::string noCode = text::utf8ToGbk("跳过：没有六位基金代码");
    std::string notPlainAmount = text::utf8ToGbk("跳过：金额不是普通金额（最多两位小数，不用科学计数法）");
    std::string notPositive = text::utf8ToGbk("跳过：金额为零或负数");
    std::string totalTooLarge = text::utf8ToGbk("跳过：合计超过一万亿元");
    std::string summaryOpen = text::utf8ToGbk("（");
    std::string summaryClose = text::utf8ToGbk("）：");
    std::string funds = text::utf8ToGbk(" 只基金，");
    std::string amounts = text::utf8ToGbk(" 个金额");
    std::string skipped = text::utf8ToGbk("，跳过 ");
    std::string skippedLines = text::utf8ToGbk(" 行");
    std::string tooLarge = text::utf8ToGbk("文本超过 1 MiB，不像是持仓列表，未读取。");
    std::string nulByte = text::utf8ToGbk("文件含有 NUL 字节，不是文本文件，未读取。");
    std::string brokenUtf16 = text::utf8ToGbk("文件以 UTF-16 标记开头，但内容不是完整的 UTF-16，未读取。");
    std::string unknownEncoding = text::utf8ToGbk("文件既不是 UTF-8、UTF-16，也不是 GBK 文本，未读取。");
    std::string missing = text::utf8ToGbk("文件不存在。");
    std::string unreadable = text::utf8ToGbk("文件无法读取（或不是普通文件）。");
    std::string tooManyLines = text::utf8ToGbk("超过 10000 行，不像是持仓列表，未读取。");
    std::string noCodeAnywhere = text::utf8ToGbk("没有一行含有可用的六位基金代码。");
};

const ImportTexts& texts()
{
    // Built on the first call and kept for the rest of the program, so each text is converted once
    // and callers receive copies.
    static const ImportTexts kTexts;
    return kTexts;
}

std::string reasonText(text::SkipReason reason)
{
    switch (reason) {
    case text::SkipReason::NoCode:
        return texts().noCode;
    case text::SkipReason::NotPlainAmount:
        return texts().notPlainAmount;
    case text::SkipReason::NotPositive:
        return texts().notPositive;
    case text::SkipReason::TotalTooLarge:
        return texts().totalTooLarge;
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

}  // namespace

std::vector<PreviewRow> previewRows(const text::HoldingLines& lines)
{
    std::vector<PreviewRow> rows;
    for (const text::ImportedHolding& holding : lines.holdings) {
        // A holding without an amount shows the noAmount text in place of a number; the note is
        // set only when more than one line fed the holding, so two lines give a note around 2.
        PreviewRow row{holding.code,
                       holding.name,
                       holding.amount ? text::yuanText(*holding.amount) : texts().noAmount,
                       {},
                       false};
        if (holding.lines.size() > 1)
            row.note =
                texts().linesAddedBefore + std::to_string(holding.lines.size()) + texts().linesAddedAfter;
        rows.push_back(std::move(row));
    }
    // Skipped lines come after all holdings, in the order lines.skipped holds them, with their
    // line number in the first cell, the reason's text and true in the last field.
    for (const text::SkippedLine& skipped : lines.skipped) {
        rows.push_back({texts().lineBefore + std::to_string(skipped.lineNumber) + texts().lineAfter,
                        skipped.text,
                        {},
                        reasonText(skipped.reason),
                        true});
    }
    return rows;
}

std::string previewSummary(std::string_view gbkSource, text::TextEncoding encoding,
                           const text::HoldingLines& lines)
{
    // Counts only holdings that carry an amount, so 5 holdings of which 3 have amounts read as 5
    // funds and 3 amounts.
    const auto withAmount =
        std::count_if(lines.holdings.begin(), lines.holdings.end(),
                      [](const text::ImportedHolding& holding) { return holding.amount.has_value(); });
    std::string summary(gbkSource);
    summary.append(texts().summaryOpen).append(text::encodingName(encoding)).append(texts().summaryClose);
    summary.append(std::to_string(lines.holdings.size())).append(texts().funds);
    summary.append(std::to_string(withAmount)).append(texts().amounts);
    // The skipped part is added only when at least one line was skipped.
    if (!lines.skipped.empty())
        summary.append(texts().skipped)
            .append(std::to_string(lines.skipped.size()))
            .append(texts().skippedLines);
    return summary;
}

std::string refusalText(text::TextRefusal refusal)
{
    switch (refusal) {
    case text::TextRefusal::None:
        // None gives an empty text, so an empty result means nothing was refused.
        return {};
    case text::TextRefusal::TooLarge:
        return texts().tooLarge;
    case text::TextRefusal::NulByte:
        return texts().nulByte;
    case text::TextRefusal::BrokenUtf16:
        return texts().brokenUtf16;
    case text::TextRefusal::UnknownEncoding:
        return texts().unknownEncoding;
    case text::TextRefusal::Missing:
        return texts().missing;
    case text::TextRefusal::Unreadable:
        return texts().unreadable;
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

std::string refusalText(text::LinesRefusal refusal)
{
    switch (refusal) {
    case text::LinesRefusal::None:
        // None gives an empty text, as for TextRefusal.
        return {};
    case text::LinesRefusal::TooManyLines:
        return texts().tooManyLines;
    case text::LinesRefusal::NoCode:
        return texts().noCodeAnywhere;
    }
    return {};
}

std::string codeBoxWithImported(std::string_view codeBoxText, const text::HoldingLines& lines)
{
    std::set<std::string, std::less<>> present;
    // Each existing line, without its blanks, goes into present, so a code the box already holds
    // is not added again, nor is a code two holdings share.
    for (std::string_view rest = codeBoxText; !rest.empty();) {
        const std::size_t feed = rest.find('\n');
        present.emplace(text::trimBlanks(rest.substr(0, feed)));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }
    std::string box(codeBoxText);
    // New codes start on a line of their own, after the box's last line without its blanks.
    while (!box.empty() && text::isAsciiBlank(box.back()))
        box.pop_back();
    for (const text::ImportedHolding& holding : lines.holdings) {
        // Codes are joined with CRLF and an empty box gets none before its first code: a box of
        // 000001 with holdings 000001 and 000002 becomes 000001, CRLF, 000002.
        if (present.insert(holding.code).second)
            box.append(box.empty() ? "" : "\r\n").append(holding.code);
    }
    return box;
}

std::string withImportedHoldings(std::string_view settingsText, std::string_view codeBoxText,
                                 const text::HoldingLines& lines, AmountUpdate update)
{
    // Both steps work on the portfolio the settings name as current: its codes are set from the
    // code box first, then the amounts go onto that result.
    const std::string portfolio = currentPortfolio(settingsText);
    std::vector<std::pair<std::string, std::string>> amounts;
    for (const text::ImportedHolding& holding : lines.holdings) {
        // Holdings without an amount are left out, so their stored amounts are not written here.
        if (holding.amount)
            amounts.emplace_back(holding.code, text::amountText(*holding.amount));
    }
    const std::string withCodes = withPortfolioCodes(settingsText, portfolio, codesOfCodeBox(codeBoxText));
    return withPortfolioAmounts(withCodes, portfolio, amounts, update);
}

}  // namespace corvelle::shell
