// A report list held in memory.
#include "tests/support/memory_list.h"

#include <utility>

namespace corvelle::exporting {

namespace {

// Bounds-checked lookup shared by cells and titles: a negative or past-the-end index gives an
// empty text rather than failing, so with titles {"A","B"} both index 2 and index -1 read as "".
template <typename Texts> std::string textAt(const Texts& texts, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size())
        return {};
    return texts[static_cast<std::size_t>(index)];
}

}  // namespace

MemoryList::MemoryList(std::vector<std::string> titles, std::vector<std::vector<std::string>> rows,
                       std::string kind)
    : m_titles(std::move(titles)), m_rows(std::move(rows)), m_kind(std::move(kind))
{
}

int MemoryList::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

int MemoryList::columnCount() const
{
    return static_cast<int>(m_titles.size());
}

std::string MemoryList::cellText(int row, int column) const
{
    // A missing row reads as all-empty cells, the same rule textAt applies to a short or missing
    // column within a row.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return {};
    return textAt(m_rows[static_cast<std::size_t>(row)], column);
}

std::string MemoryList::columnTitle(int column) const
{
    return textAt(m_titles, column);
}

}  // namespace corvelle::exporting
