// What the import window shows and does, without the window: the preview's rows and summary, the code
// box and 配置.ini once the import is confirmed. Texts are GBK; no toolkit here.
#pragma once

#include "shell/portfolios.h"
#include "text/holding_lines.h"
#include "text/text_file_encoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvelle::shell {

// One row of the preview table: a fund taken (code, name, amount, and a note when its lines were added
// up) or a line skipped (its number in the code column, its text as the name, the reason as the note).
struct PreviewRow {
    std::string code;
    std::string name;
    std::string amount;
    std::string note;
    bool skipped = false;

    friend bool operator==(const PreviewRow&, const PreviewRow&) = default;
};

// The taken funds in the order of the list, then the skipped lines.
[[nodiscard]] std::vector<PreviewRow> previewRows(const text::HoldingLines& lines);

// The line above the table: where the text came from, its encoding, how many funds and amounts were
// taken and how many lines skipped ("持仓.csv（GBK）：3 只基金，2 个金额，跳过 1 行").
[[nodiscard]] std::string previewSummary(std::string_view gbkSource, text::TextEncoding encoding,
                                         const text::HoldingLines& lines);

// Why nothing could be read, as a sentence for the user; empty when the text was read.
[[nodiscard]] std::string refusalText(text::TextRefusal refusal);
[[nodiscard]] std::string refusalText(text::LinesRefusal refusal);

// The code box once the import is confirmed: its text as it was, then each imported code it does not
// hold yet (compared with its lines trimmed), one a line, CR LF between.
[[nodiscard]] std::string codeBoxWithImported(std::string_view codeBoxText, const text::HoldingLines& lines);

// 配置.ini's text once the import is confirmed into the portfolio in use: its codes are the code box's
// (codeBoxText, the box as codeBoxWithImported made it), and its amounts get the imported ones as update
// says. Every other byte stays.
[[nodiscard]] std::string withImportedHoldings(std::string_view settingsText, std::string_view codeBoxText,
                                               const text::HoldingLines& lines, AmountUpdate update);

}  // namespace corvelle::shell
