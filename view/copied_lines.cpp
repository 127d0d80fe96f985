// One copied table line.
#include "view/copied_lines.h"

#include "text/text_rules.h"

namespace corvelle::view {

// With the default textColumns of 0, every cell is written exactly as given; only the first
// textColumns cells pass through spreadsheetTextCell.
void appendCopiedLine(std::string& text, const std::vector<std::string>& cells, std::size_t textColumns)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += '\t';
        text += i < textColumns ? text::spreadsheetTextCell(cells[i]) : cells[i];
    }
    text += '\n';
}

}  // namespace corvelle::view
