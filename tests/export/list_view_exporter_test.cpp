// ListViewExporter: binding by kind, the read caps, and what a failed write leaves on disk.
#include "export/list_view_exporter.h"
#include "tests/export/export_lists.h"
#include "tests/export/golden_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace corvelle::exporting {
namespace {

using testing::TempDir;

// One binding case: the kind the list reports, the kind passed to bindToList, and whether binding
// must succeed.
struct BindCase {
    const char* name;
    std::string kind;
    std::string expectedKind;
    bool accepted;
};

void PrintTo(const BindCase& param, std::ostream* out)
{
    *out << param.name;
}

class BindToList : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindToList, ComparesTheKindByteForByte)
{
    const BindCase& param = GetParam();
    const MemoryList list({"a"}, {{"x"}}, param.kind);
    ListViewExporter exporter;
    // A refused binding must leave the exporter reading as empty: 0 rows, 0 columns and an empty
    // cell at (0, 0).
    EXPECT_EQ(exporter.bindToList(&list, param.expectedKind), param.accepted);
    EXPECT_EQ(exporter.rowCount(), param.accepted ? 1 : 0);
    EXPECT_EQ(exporter.columnCount(), param.accepted ? 1 : 0);
    EXPECT_EQ(exporter.cellText(0, 0), param.accepted ? "x" : "");
}

// 53 bytes long. The case below expects only its first 49 bytes to be compared with the expected
// kind.
const std::string kLongKind = std::string(49, 'K') + "tail";

// Only an exact, case-sensitive match of the whole name is accepted. "reportlist",
// "ReportListItem" and an empty kind are all refused.
INSTANTIATE_TEST_SUITE_P(Kinds, BindToList,
                         ::testing::Values(BindCase{"ResultsList", "ReportList", "ReportList", true},
                                           BindCase{"OtherControl", "QTableWidget", "ReportList", false},
                                           BindCase{"OtherCase", "reportlist", "ReportList", false},
                                           BindCase{"LongerName", "ReportListItem", "ReportList", false},
                                           BindCase{"NoKind", "", "ReportList", false},
                                           BindCase{"KindReadUpTo49Bytes", kLongKind, kLongKind.substr(0, 49),
                                                    true}),
                         [](const ::testing::TestParamInfo<BindCase>& info) { return info.param.name; });

TEST(BindToList, DefaultKindIsTheResultsList)
{
    const MemoryList results = testing::resultsList();
    const MemoryList other({"a"}, {{"x"}}, "QListWidget");
    ListViewExporter exporter;
    // Without an explicit kind, only a list of kResultsListKind binds, and nullptr is refused.
    EXPECT_FALSE(exporter.bindToList(nullptr));
    EXPECT_FALSE(exporter.bindToList(&other));
    EXPECT_TRUE(exporter.bindToList(&results));
}

TEST(BindToList, FailedBindingKeepsThePreviousOne)
{
    const MemoryList results = testing::resultsList();
    const MemoryList other({"a"}, {{"x"}}, "QListWidget");
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&results));
    EXPECT_FALSE(exporter.bindToList(&other));
    // The 3×5 counts of the results list remain after the refused bind, so a failed bind does not
    // clear the earlier binding.
    EXPECT_EQ(exporter.rowCount(), 3);
    EXPECT_EQ(exporter.columnCount(), 5);
}

// capacity counts a terminating zero, so a capacity of 5 keeps at most 4 bytes of text.
struct CapCase {
    const char* name;
    std::string text;
    int capacity;
    std::string expected;
};

void PrintTo(const CapCase& param, std::ostream* out)
{
    *out << param.name;
}

class CapToCapacity : public ::testing::TestWithParam<CapCase> {};

TEST_P(CapToCapacity, KeepsWholeCharacters)
{
    EXPECT_EQ(capToCapacity(GetParam().text, GetParam().capacity), GetParam().expected);
}

// With capacity 5, four bytes fit. In "abc\xC3\xA9" the pair starting at byte 3 would need bytes 3
// and 4, so it is dropped, leaving "abc". In "ab\xC3\xA9z" the pair fills bytes 2 and 3 and is
// kept, while "z" is dropped. 0x80 counts as one byte. A lone lead byte that fits is kept.
// Capacities 1 and 0 both give "".
INSTANTIATE_TEST_SUITE_P(Texts, CapToCapacity,
                         ::testing::Values(CapCase{"ShortTextWhole", "abc", 260, "abc"},
                                           CapCase{"ExactFit", "abcd", 5, "abcd"},
                                           CapCase{"OneByteTooLong", "abcde", 5, "abcd"},
                                           CapCase{"PairStraddlingTheCapDropped", "abc\xC3\xA9", 5, "abc"},
                                           CapCase{"PairEndingAtTheCapKept", "ab\xC3\xA9z", 5, "ab\xC3\xA9"},
                                           CapCase{"EuroByteIsSingle", "abc\x80\x41", 5, "abc\x80"},
                                           CapCase{"LoneLeadByteAtTheEnd", "abcd\xC3", 6, "abcd\xC3"},
                                           CapCase{"NoRoomBesideTheZero", "abc", 1, ""},
                                           CapCase{"ZeroCapacity", "abc", 0, ""}),
                         [](const ::testing::TestParamInfo<CapCase>& info) { return info.param.name; });

TEST(ReadCaps, CellsAndTitles)
{
    const std::string longText(300, 'y');
    const MemoryList list({longText}, {{longText}}, std::string(kResultsListKind));
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    // By default a cell is read into 260 bytes, so at most 259 bytes of text come back. Passing
    // kCellCapacity returns all 300.
    EXPECT_EQ(exporter.cellText(0, 0).size(), 259U);  // the default buffer of 260 bytes
    EXPECT_EQ(exporter.cellText(0, 0, kCellCapacity), longText);
    EXPECT_EQ(exporter.columnTitle(0).size(), 259U);
    // Reads outside the list, by row, column or title index, give an empty string rather than
    // failing.
    EXPECT_EQ(exporter.cellText(1, 0), "");
    EXPECT_EQ(exporter.cellText(0, -1), "");
    EXPECT_EQ(exporter.columnTitle(1), "");
}

TEST(EscapeHtml, OnlyTheThreeMarkupCharacters)
{
    // Only <, & and > are replaced. Quotes stay as they are, and already escaped text is escaped
    // again. GBK bytes pass through unchanged.
    EXPECT_EQ(escapeHtml("<a&b>\"'"), "&lt;a&amp;b&gt;\"'");
    EXPECT_EQ(escapeHtml("AT&amp;T"), "AT&amp;amp;T");
    const std::string name = testing::gbk("贵州茅台");
    EXPECT_EQ(escapeHtml(name), name);
}

// Each test gets its own temporary folder. The old content is over 4000 bytes, so a partial or
// appended write could not pass for either the old or the new file.
class WriteHtmlTable : public ::testing::Test {
protected:
    TempDir m_folder;
    const std::string m_oldContent = "old content that must survive\r\n" + std::string(4000, '#');

    std::string existingFile()
    {
        // Writes the old content to the same file name on every call.
        const std::string path = m_folder.file("existing.xls").string();
        testing::writeFileBytes(path, m_oldContent);
        return path;
    }

    [[nodiscard]] std::size_t filesInFolder() const
    {
        // Counts every entry in the folder, so a stray temporary or output file fails the count.
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            ++count;
        return count;
    }
};

TEST_F(WriteHtmlTable, NothingToWriteLeavesTheFileAlone)
{
    const MemoryList noRows = testing::makeList({"a", "b"}, {});
    const MemoryList noColumns = testing::makeList({}, {{"a"}, {"b"}});
    const MemoryList results = testing::resultsList();
    const MemoryList otherKind({"a"}, {{"x"}}, "QListWidget");

    struct Attempt {
        const char* name;
        const MemoryList* list;
    };
    // For each unusable state, a write over an existing file and a write to a new name must both
    // fail without touching the disk.
    for (const Attempt& attempt : {Attempt{"unbound", nullptr}, Attempt{"no rows", &noRows},
                                   Attempt{"no columns", &noColumns}, Attempt{"other kind", &otherKind}}) {
        SCOPED_TRACE(attempt.name);
        ListViewExporter exporter;
        // The result of bindToList is ignored here. The other-kind list is refused, so that
        // exporter stays unbound.
        if (attempt.list)
            exporter.bindToList(attempt.list);
        const std::string path = existingFile();
        EXPECT_FALSE(exporter.writeHtmlTable(path, TitleRow::Omitted));
        EXPECT_EQ(testing::readFileBytes(path), m_oldContent);
        const std::string fresh = m_folder.file("fresh.xls").string();
        EXPECT_FALSE(exporter.writeHtmlTable(fresh, TitleRow::Included));
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
    // The single entry left is existing.xls, which every attempt rewrote with the old content.
    EXPECT_EQ(filesInFolder(), 1U);
}

TEST_F(WriteHtmlTable, ExistingFileReplacedCompletely)
{
    const MemoryList list = testing::exampleList();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string path = existingFile();
    // The new file is much shorter than the old one. Matching the golden file exactly shows no old
    // bytes remain at its end, and a folder count of one shows nothing else was left.
    ASSERT_TRUE(exporter.writeHtmlTable(path, TitleRow::Omitted));
    EXPECT_TRUE(testing::matchesGolden(testing::readFileBytes(path), "example-2x2.xls"));
    EXPECT_EQ(filesInFolder(), 1U);
}

TEST_F(WriteHtmlTable, UnwritablePathsFail)
{
    const MemoryList list = testing::exampleList();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string regularFile = existingFile();
    // The paths are empty, have a missing parent folder, lie under a regular file, or name the
    // folder itself. Each must fail with the existing file unchanged.
    for (const std::string& path : {std::string(), m_folder.file("missing/out.xls").string(),
                                    regularFile + "/out.xls", m_folder.path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(exporter.writeHtmlTable(path, TitleRow::Omitted));
    }
    EXPECT_EQ(testing::readFileBytes(regularFile), m_oldContent);
    EXPECT_EQ(filesInFolder(), 1U);
}

TEST_F(WriteHtmlTable, FullDiskLeavesTheOldFileWhole)
{
    if (!testing::FileSizeLimit::kSupported)
        GTEST_SKIP() << testing::FileSizeLimit::kSkipReason;
    const MemoryList list = testing::longCellList();
    ListViewExporter exporter;
    ASSERT_TRUE(exporter.bindToList(&list));
    const std::string path = existingFile();
    {
        // While the limit is in scope, files are limited to 1000 bytes, fewer than the long-cell
        // table needs, so the write cannot finish. The block lifts the limit before the file is
        // read back.
        testing::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(exporter.writeHtmlTable(path, TitleRow::Omitted));
    }
    // The old bytes surviving shows the target is not truncated before the full output has been
    // written.
    EXPECT_EQ(testing::readFileBytes(path), m_oldContent);
    EXPECT_EQ(filesInFolder(), 1U) << "the temporary file was left behind";
}

}  // namespace
}  // namespace corvelle::exporting
