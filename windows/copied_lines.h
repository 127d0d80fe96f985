// The lines a window's table or the results list's row is copied as, for pasting into a spreadsheet.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace corvelle::windows {

// One copied line without its line break: the cells with TAB between them. The first textColumns cells
// hold text that came from pages (codes, names, industries): those a spreadsheet would take for a formula
// are written as text.
[[nodiscard]] std::string copiedLine(std::span<const std::string> cells, std::size_t textColumns = 0);

// Appends copiedLine and "\n" after it to text.
void appendCopiedLine(std::string& text, const std::vector<std::string>& cells, std::size_t textColumns = 0);

}  // namespace corvelle::windows
