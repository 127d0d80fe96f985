// Both export formats against golden files, byte for byte: the HTML table and the tab-separated text.
#include "export/list_view_exporter.h"
#include "export/text_export.h"
#include "tests/export/export_lists.h"
#include "tests/export/golden_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

namespace corvelle::exporting {
namespace {

using testing::TempDir;

// Counts non-overlapping matches, resuming each search just past the previous match:
// countOf("\r\n\r\n", "\n") gives 2. Counting "\n" next to "\r\n" shows whether any LF lacks its
// CR.
std::size_t countOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// One case of the HTML golden test. The name is both the test-name suffix and the printed
// parameter. The list is a factory, so each test builds its own list. The golden field is a file
// name looked up under tests/data/export.
struct HtmlCase {
    const char* name;
    std::function<MemoryList()> list;
    TitleRow titleRow;
    const char* golden;
};

// Makes googletest print only the case name in failure messages, instead of the raw bytes of a
// struct that holds a std::function.
void PrintTo(const HtmlCase& param, std::ostream* out)
{
    *out << param.name;
}

class HtmlTableGolden : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlTableGolden, FileMatches)
{
    // Binding has to succeed before anything is written. The file is then read back byte for byte,
    // so both line ends and encoding are checked.
    const HtmlCase& param = GetParam();
    const MemoryList list = param.list();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));

    TempDir folder;
    const std::string path = folder.file("out.xls").string();
    ASSERT_TRUE(exporter.writeHtmlTable(path, param.titleRow));
    const std::string written = testing::readFileBytes(path);

    // Every line, </table> included, ends in CR LF: 2 + rows × (columns + 2), plus the title row's lines.
    const std::size_t columns = static_cast<std::size_t>(list.columnCount());
    const std::size_t rows = static_cast<std::size_t>(list.rowCount());
    // Worked counts: the 2×2 example without titles gives 2 + 2 × 4 = 10 lines, and 14 with its
    // title row. The 3×5 results list gives 2 + 3 × 7 = 23 lines, and 30 with titles.
    const std::size_t lines =
        2 + rows * (columns + 2) + (param.titleRow == TitleRow::Included ? columns + 2 : 0);
    EXPECT_EQ(countOf(written, "\r\n"), lines);
    // The LF count equals the CR LF count only when every LF is preceded by a CR.
    EXPECT_EQ(countOf(written, "\n"), lines) << "a bare LF in the file";
    EXPECT_TRUE(written.ends_with("</table>\r\n"));
    // matchesGolden returns an AssertionResult, so a failure shows its report of the first
    // differing line and byte.
    EXPECT_TRUE(testing::matchesGolden(written, param.golden));
}

// The lambda names each instance after its case, giving test names such as
// HtmlTableGolden.FileMatches/TwoByTwoTitled. Case names must stay unique. The titled and untitled
// variants share a list but not a golden file.
INSTANTIATE_TEST_SUITE_P(
    Lists, HtmlTableGolden,
    ::testing::Values(
        HtmlCase{"TwoByTwoExample", testing::exampleList, TitleRow::Omitted, "example-2x2.xls"},
        HtmlCase{"TwoByTwoTitled", testing::exampleList, TitleRow::Included, "example-2x2-titled.xls"},
        HtmlCase{"ResultsThreeRows", testing::resultsList, TitleRow::Omitted, "results-3rows.xls"},
        HtmlCase{"ResultsThreeRowsTitled", testing::resultsList, TitleRow::Included,
                 "results-3rows-titled.xls"},
        HtmlCase{"EmptyCells", testing::emptyCellsList, TitleRow::Omitted, "empty-cells.xls"},
        HtmlCase{"LeadingBlank", testing::leadingBlankList, TitleRow::Omitted, "leading-blank.xls"},
        HtmlCase{"LongCells", testing::longCellList, TitleRow::Omitted, "long-cell.xls"},
        HtmlCase{"Markup", testing::markupList, TitleRow::Omitted, "markup.xls"},
        HtmlCase{"MarkupTitled", testing::markupList, TitleRow::Included, "markup-titled.xls"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return info.param.name; });

// Has no title-row field, because listToText takes only the list.
struct TextCase {
    const char* name;
    std::function<MemoryList()> list;
    const char* golden;
};

void PrintTo(const TextCase& param, std::ostream* out)
{
    *out << param.name;
}

class TextGolden : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextGolden, TextMatches)
{
    const TextCase& param = GetParam();
    const MemoryList list = param.list();
    // The text export is produced as a string and is not written to a file.
    const std::string text = listToText(list);

    // R lines of C TABs each, R - 1 line breaks and none after the last line.
    const std::size_t rows = static_cast<std::size_t>(list.rowCount());
    // For the 3×5 results list this expects 15 TABs and 2 CR LF pairs, because every cell, the
    // last one included, is followed by a TAB.
    EXPECT_EQ(countOf(text, "\t"), rows * static_cast<std::size_t>(list.columnCount()));
    EXPECT_EQ(countOf(text, "\r\n"), rows - 1);
    EXPECT_TRUE(text.ends_with('\t'));
    EXPECT_TRUE(testing::matchesGolden(text, param.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TextGolden,
    ::testing::Values(TextCase{"TwoByTwoExample", testing::exampleList, "example-2x2.txt"},
                      TextCase{"ResultsThreeRows", testing::resultsList, "results-3rows.txt"},
                      TextCase{"EmptyCells", testing::emptyCellsList, "empty-cells.txt"},
                      TextCase{"LeadingBlank", testing::leadingBlankList, "leading-blank.txt"},
                      TextCase{"LongCells", testing::longCellList, "long-cell.txt"},
                      TextCase{"Markup", testing::markupList, "markup.txt"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(HtmlTableContent, LongCellsCutToTheCapWithoutSplittingACharacter)
{
    const MemoryList list = testing::longCellList();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string table = exporter.htmlTable(TitleRow::Omitted);
    // The search includes the closing tag and CR LF, so only a cell of exactly 1023 ASCII bytes
    // matches. A longer or shorter cell fails.
    EXPECT_NE(table.find("<td>" + testing::longAsciiCell().substr(0, 1023) + "</td>\r\n"), std::string::npos);
    // The 512th character would end at byte 1024, so only 511 characters fit.
    EXPECT_NE(table.find("<td>" + testing::longGbkCell().substr(0, 1022) + "</td>\r\n"), std::string::npos);
}

// The cell is 1024 bytes. The cap keeps 1023: 1022 "x" and the "&", dropping "y". Escaping then
// turns the "&" into "&amp;", so the written cell can exceed the cap.
TEST(HtmlTableContent, CapCountsTheTextBeforeEscaping)
{
    // 1022 bytes then "&y": the cap keeps the "&", which is escaped afterwards.
    const MemoryList list = testing::makeList({"a"}, {{std::string(1022, 'x') + "&y"}});
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    EXPECT_NE(exporter.htmlTable(TitleRow::Omitted).find("<td>" + std::string(1022, 'x') + "&amp;</td>\r\n"),
              std::string::npos);
}

// Codes and names come from web pages; a spreadsheet must read them as text, while a negative price or
// ratio stays a number.
TEST(BothFormats, FormulaLikeCodesAndNamesAreWrittenAsText)
{
    const MemoryList list =
        testing::makeList(testing::resultsTitles(), {
                                                        {"=1+2", "-5+6", "-1.5", "-2", "1"},
                                                        {"@x", "+y", "0", "+3", "2"},
                                                        {"\tz", "\rw", "1", "2", "3"},
                                                        {"600519", "a=b", "1", "2", "=4"},
                                                    });
    // In these rows, cells of the first two columns that start with =, -, @, +, TAB or CR get a
    // leading apostrophe. The same starts in later columns ("-1.5", "+3", "=4") stay as they are.
    // Only the first character counts, so "a=b" and "600519" are unchanged. TAB and CR inside a
    // cell are written raw.
    EXPECT_EQ(listToText(list), "'=1+2\t'-5+6\t-1.5\t-2\t1\t\r\n"
                                "'@x\t'+y\t0\t+3\t2\t\r\n"
                                "'\tz\t'\rw\t1\t2\t3\t\r\n"
                                "600519\ta=b\t1\t2\t=4\t");
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string table = exporter.htmlTable(TitleRow::Omitted);
    // Builds one expected row in the table's layout: two-space indent for <tr>, four for each
    // <td>, and every line ended by CR LF.
    const auto cells = [](std::initializer_list<const char*> texts) {
        std::string row = "  <tr>\r\n";
        for (const char* text : texts)
            row += std::string("    <td>") + text + "</td>\r\n";
        return row + "  </tr>\r\n";
    };
    // With TitleRow::Omitted the table holds only the opening tag, the data rows and the closing
    // tag. The apostrophes pass through HTML escaping unchanged.
    EXPECT_EQ(table, "<table border=\"1\">\r\n" + cells({"'=1+2", "'-5+6", "-1.5", "-2", "1"}) +
                         cells({"'@x", "'+y", "0", "+3", "2"}) + cells({"'\tz", "'\rw", "1", "2", "3"}) +
                         cells({"600519", "a=b", "1", "2", "=4"}) + "</table>\r\n");
}

// The apostrophe is added before the cap is applied and counts against it. The written cell is "'"
// + "=" + 1021 "x" = 1023 bytes, from a 1501-byte cell.
TEST(HtmlTableContent, FormulaMarkCountsAgainstTheCap)
{
    const MemoryList list = testing::makeList({"code"}, {{"=" + std::string(1500, 'x')}});
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    EXPECT_NE(exporter.htmlTable(TitleRow::Omitted).find("<td>'=" + std::string(1021, 'x') + "</td>\r\n"),
              std::string::npos);
}

TEST(HtmlTableContent, TitlesOnlyInTheTitleRow)
{
    const MemoryList list = testing::resultsList();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string plain = exporter.htmlTable(TitleRow::Omitted);
    const std::string titled = exporter.htmlTable(TitleRow::Included);
    std::string titleCells;
    for (const std::string& title : testing::resultsTitles()) {
        // No title text may appear anywhere in the untitled table. This works because no cell of
        // the results list contains a title's bytes.
        EXPECT_EQ(plain.find(title), std::string::npos);
        titleCells += "    <th>" + title + "</th>\r\n";
    }
    // Position 0 means the <th> row comes directly after the opening tag, ahead of every data row.
    EXPECT_EQ(titled.find("<table border=\"1\">\r\n  <tr>\r\n" + titleCells + "  </tr>\r\n"), 0U);
}

}  // namespace
}  // namespace corvelle::exporting
