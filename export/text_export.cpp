// The tab-separated text of a report list.
#include "export/text_export.h"

#include "results/ui_ports.h"
#include "text/text_rules.h"

namespace corvelle::exporting {

namespace {

// Every line ends in this CR LF pair, and trimLineBreaks removes only whole pairs, so a lone CR or
// LF at either end of the text stays.
constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

// Each row becomes one line in which every cell is followed by a tab, including the last one. A
// row of three cells gives "a\tb\tc\t". Cells of columns that results::isTextColumn picks go
// through text::spreadsheetTextCell first.
std::string listToText(const ListSource& list)
{
    const int rows = list.rowCount();
    // A negative row count gives no lines at all, so the result is the empty text.
    std::vector<std::string> lines(static_cast<std::size_t>(rows > 0 ? rows : 0));
    for (int row = 0; row < rows; ++row) {
        std::string& line = lines[static_cast<std::size_t>(row)];
        // The column count is asked per row, as the list may report it differently for each.
        const int columns = list.columnCount();
        for (int column = 0; column < columns; ++column) {
            const std::string cell = list.cellText(row, column);
            line += results::isTextColumn(column) ? text::spreadsheetTextCell(cell) : cell;
            line += '\t';
        }
    }
    return joinLines(lines);
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + kLineBreak.size();
    joined.reserve(size);
    for (const std::string& line : lines) {
        joined += line;
        joined += kLineBreak;
    }
    // The trim drops the last break and any empty lines at either end: {"a","b"} gives "a\r\nb",
    // and {"", "a"} gives "a".
    return trimLineBreaks(joined);
}

std::string trimLineBreaks(std::string_view text)
{
    // The end is stripped before the start. A text made only of breaks becomes empty.
    while (text.ends_with(kLineBreak))
        text.remove_suffix(kLineBreak.size());
    while (text.starts_with(kLineBreak))
        text.remove_prefix(kLineBreak.size());
    return std::string(text);
}

}  // namespace corvelle::exporting
