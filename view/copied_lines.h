// The lines a window's table is copied as, for pasting into a spreadsheet.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvelle::view {

// Appends one copied line to text: the cells with TAB between them and "\n" after them. The first
// textColumns cells hold text that came from pages (codes, names, industries): those a spreadsheet would
// take for a formula are written as text.
void appendCopiedLine(std::string& text, const std::vector<std::string>& cells, std::size_t textColumns = 0);

}  // namespace corvelle::view
