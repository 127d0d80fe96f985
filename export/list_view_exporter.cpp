// ListViewExporter: a bound report list as an HTML table file.
#include "export/list_view_exporter.h"

#include "platform/files.h"
#include "results/ui_ports.h"
#include "text/gbk_text.h"
#include "text/text_rules.h"

namespace corvelle::exporting {

namespace {

// A kind counts with its first 49 bytes only, so a source reporting a longer text binds when that start
// matches; every kind the program reports is shorter.
constexpr std::size_t kMaxKindLength = 49;

// Every line of the table ends in CR LF.
void appendLine(std::string& out, std::string_view text)
{
    out += text;
    out += "\r\n";
}

void appendElement(std::string& out, std::string_view open, std::string_view gbk, std::string_view close)
{
    out += open;
    // Only the text between the tags is escaped; the tags themselves are written as given.
    out += escapeHtml(gbk);
    out += close;
    out += "\r\n";
}

}  // namespace

std::string capToCapacity(std::string_view gbk, int capacity)
{
    // capacity counts one byte beyond the kept text, so at most capacity - 1 bytes remain: a
    // capacity of 10 keeps up to 9 bytes, and a capacity of 1 or less keeps nothing.
    if (capacity <= 1)
        return {};
    return std::string(text::cutOnCharacterBoundary(gbk, static_cast<std::size_t>(capacity) - 1));
}

std::string escapeHtml(std::string_view gbk)
{
    std::string escaped;
    escaped.reserve(gbk.size());
    // Quotes are left as they are, since the text only ever lands between tags, never inside an
    // attribute.
    for (char byte : gbk) {
        switch (byte) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

bool ListViewExporter::bindToList(const ListSource* list, std::string_view expectedKind)
{
    if (!list)
        return false;
    std::string kind = list->kind();
    // The kind is cut to 49 bytes before comparing, so an expectedKind longer than that never
    // matches.
    if (kind.size() > kMaxKindLength)
        kind.resize(kMaxKindLength);
    // On a mismatch or a null list the earlier binding, if any, stays in place.
    if (kind != expectedKind)
        return false;
    m_list = list;
    return true;
}

int ListViewExporter::columnCount() const
{
    return m_list ? m_list->columnCount() : 0;
}

int ListViewExporter::rowCount() const
{
    return m_list ? m_list->rowCount() : 0;
}

std::string ListViewExporter::cellText(int row, int column, int capacity) const
{
    // Negative indexes give the empty text without asking the source.
    if (!m_list || row < 0 || column < 0)
        return {};
    return capToCapacity(m_list->cellText(row, column), capacity);
}

std::string ListViewExporter::columnTitle(int column) const
{
    if (!m_list || column < 0)
        return {};
    return capToCapacity(m_list->columnTitle(column), kTitleCapacity);
}

std::string ListViewExporter::htmlTable(TitleRow titleRow) const
{
    const int columns = columnCount();
    const int rows = rowCount();
    // A list with no rows gives no table even when it has titles, and writeHtmlTable then reports
    // that there is nothing to write.
    if (columns <= 0 || rows <= 0)
        return {};

    std::string out;
    appendLine(out, "<table border=\"1\">");
    if (titleRow == TitleRow::Included) {
        appendLine(out, "  <tr>");
        for (int column = 0; column < columns; ++column)
            appendElement(out, "    <th>", columnTitle(column), "</th>");
        appendLine(out, "  </tr>");
    }
    for (int row = 0; row < rows; ++row) {
        appendLine(out, "  <tr>");
        for (int column = 0; column < columns; ++column) {
            // A code or name that a spreadsheet would take for a formula is marked as text first, then
            // capped like every cell.
            const std::string cell =
                results::isTextColumn(column) && m_list
                    ? capToCapacity(text::spreadsheetTextCell(m_list->cellText(row, column)), kCellCapacity)
                    : cellText(row, column, kCellCapacity);
            appendElement(out, "    <td>", cell, "</td>");
        }
        appendLine(out, "  </tr>");
    }
    appendLine(out, "</table>");
    return out;
}

platform::WriteOutcome ListViewExporter::writeHtmlTable(const std::filesystem::path& path,
                                                        TitleRow titleRow) const
{
    const std::string table = htmlTable(titleRow);
    if (table.empty())
        return {false, "nothing to write"};
    // The file is written only when there is a table; its previous content is replaced by
    // platform::replaceFileContent, whose outcome is returned as is.
    return platform::replaceFileContent(path, table);
}

}  // namespace corvelle::exporting
