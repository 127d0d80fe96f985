// One copied table line.
#include "windows/copied_lines.h"

#include "text/text_rules.h"

namespace corvelle::windows {

std::string copiedLine(std::span<const std::string> cells, std::size_t textColumns)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += '\t';
        // Only the first textColumns cells go through spreadsheetTextCell. With the default 0,
        // cells {"a","b"} are written unchanged as "a\tb".
        line += i < textColumns ? text::spreadsheetTextCell(cells[i]) : cells[i];
    }
    return line;
}

void appendCopiedLine(std::string& text, const std::vector<std::string>& cells, std::size_t textColumns)
{
    // Every line gets its own '\n', the last included.
    text += copiedLine(cells, textColumns);
    text += '\n';
}

}  // namespace corvelle::windows
