// ListViewExporter: writes a bound report list to a file as a plain HTML table that spreadsheet
// programs open as a worksheet.
#pragma once

#include "export/list_source.h"
#include "platform/files.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace corvelle::exporting {

// The kind a report list of the program's own reports (see ListSource::kind).
inline constexpr std::string_view kResultsListKind = "ReportList";

// The read limits of a cell and of a column title: capToCapacity keeps at most capacity - 1 bytes.
inline constexpr int kCellCapacity = 1024;
inline constexpr int kTitleCapacity = 260;

// The longest start of a GBK text of at most capacity - 1 bytes, never ending on the first half of a
// two-byte character; empty for a capacity of 1 or less.
[[nodiscard]] std::string capToCapacity(std::string_view gbk, int capacity);

// "&", "<" and ">" written as HTML character references; every other byte unchanged. None of the three
// can be the second byte of a GBK character, so the text stays valid GBK.
[[nodiscard]] std::string escapeHtml(std::string_view gbk);

// Whether a table starts with a row of the column titles.
enum class TitleRow { Omitted, Included };

class ListViewExporter {
public:
    ListViewExporter() = default;

    // Binds to list when its kind equals expectedKind byte for byte; otherwise returns false and keeps
    // whatever binding there was. The list must outlive the binding.
    bool bindToList(const ListSource* list, std::string_view expectedKind = kResultsListKind);

    // 0 while nothing is bound.
    [[nodiscard]] int columnCount() const;
    [[nodiscard]] int rowCount() const;
    // A cell or title cut to fit capacity (see capToCapacity); empty when it cannot be read.
    [[nodiscard]] std::string cellText(int row, int column, int capacity = kTitleCapacity) const;
    [[nodiscard]] std::string columnTitle(int column) const;

    // The whole file content, or the empty text when the list has no rows or no columns (or nothing
    // is bound). All cells are read in one go.
    [[nodiscard]] std::string htmlTable(TitleRow titleRow) const;

    // Writes htmlTable to path through a temporary file renamed over it; not ok, with what failed, when
    // there is nothing to write or any step fails, and then an existing file at path keeps its content.
    [[nodiscard]] platform::WriteOutcome writeHtmlTable(const std::filesystem::path& path,
                                                        TitleRow titleRow) const;

private:
    const ListSource* m_list = nullptr;
};

}  // namespace corvelle::exporting
