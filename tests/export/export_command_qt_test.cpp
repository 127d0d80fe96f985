// The export command on a real report list, with the save dialog answered by the test.
#include "export/widgets/export_command.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "shell/widgets/windowing.h"
#include "tests/export/export_lists.h"
#include "tests/export/golden_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/results_list_qt.h"
#include "tests/support/system_error_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

#include <QCoreApplication>
#include <QDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::exporting {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

// Because it runs far past the end of any three-row export, a replacement that overwrote only the
// start of the file would leave trailing '#' bytes, and the golden comparison would fail.
const std::string kOldContent =
    "an older export that is longer than the new one\r\n" + std::string(4000, '#');

// Collects every file and folder under folder, at any depth, as relative paths with '/'
// separators, sorted. For example, a folder holding my.data/result.txt gives {"my.data",
// "my.data/result.txt"}.
std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).generic_string());  // "/" on every system
    // The order of recursive_directory_iterator is unspecified, so sorting lets callers compare
    // against a fixed expected vector.
    std::ranges::sort(names);
    return names;
}

// Each test gets a list of result rows, a temporary folder and services that record every dialog
// request and message. m_dialog decides how the save dialog answers.
class ExportCommand : public ::testing::Test {
protected:
    // The three result rows match the default m_tableSize of 3, so an unchanged test exports
    // normally.
    void SetUp() override { fillList(testing::resultsRows()); }

    // What a refill does to the list: its rows replaced at once.
    void fillList(const std::vector<std::vector<std::string>>& rows)
    {
        testing::showInResultsList(m_list, rows, testing::resultsTitles());
    }

    // The user confirms name (relative to the test folder) with the given type selected.
    void answerWith(const std::string& name, int selectedFilter = 1)
    {
        // name and selectedFilter are captured by value because the lambda runs later, inside the
        // export. The filter index is 1-based: 1 selects the text type and 2 the sheet type, as
        // the chosen-name cases show.
        m_dialog = [this, name, selectedFilter](const SaveDialogRequest&) {
            return SaveDialogAnswer{m_folder.file(name).string(), selectedFilter};
        };
    }

    // The size callback reads m_tableSize each time it is called, so a dialog answer that changes
    // it (RowsArrivingDuringTheDialogWait) is seen by the command's check after the dialog closes.
    void runExport()
    {
        exportResults(
            nullptr, &m_list, [this] { return m_tableSize; }, m_services);
    }

    [[nodiscard]] std::vector<std::string> files() const { return folderEntries(m_folder.path()); }

    QTreeView m_list;
    // This is the table's row count that the list is compared with. A list with fewer rows gets
    // the waiting message and no dialog; with equal or more rows, the export goes ahead.
    std::size_t m_tableSize = 3;
    testing::TempDir m_folder;
    // When this is empty, the dialog service returns a default answer, which the command treats as
    // cancelled: nothing is written.
    std::function<SaveDialogAnswer(const SaveDialogRequest&)> m_dialog;
    // Every request is recorded, including those for cancelled dialogs, so tests can check what
    // the dialog was asked to propose.
    std::vector<SaveDialogRequest> m_requests;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_details;  // what each message showed below its text
    // The fixed clock makes the proposed name predictable: 2021-10-30 09:05:07 becomes
    // 2021-10-30-09-05-07.Marlune. Messages and their details go into parallel vectors, one entry
    // each per message.
    const ExportServices m_services{[] { return LocalDateTime{2021, 10, 30, 9, 5, 7}; },
                                    [this](const SaveDialogRequest& request) {
                                        m_requests.push_back(request);
                                        return m_dialog ? m_dialog(request) : SaveDialogAnswer{};
                                    },
                                    [this](const std::string& text, const std::string& detail) {
                                        m_messages.push_back(text);
                                        m_details.push_back(detail);
                                    }};

    // The expected texts are built with gbk so they compare byte for byte with what the command
    // passes to the message sink and the dialog.
    const std::string m_waiting = gbk("稍等，列表内数据还未加载完毕");
    const std::string m_textFailed = gbk("导出到文本，失败？");
    const std::string m_sheetFailed = gbk("导出到工作表，失败？");
};

TEST_F(ExportCommand, EmptyListDoesNothing)
{
    // An empty list stops the command before the size check. With size 3 it would otherwise count
    // as shorter than the table and show the waiting message.
    fillList({});
    for (std::size_t tableSize : {0U, 3U}) {
        m_tableSize = tableSize;
        runExport();
    }
    EXPECT_TRUE(m_requests.empty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ExportCommand, ListShorterThanTableWaits)
{
    // Three rows against a table of four: the command waits, with no dialog and no file.
    m_tableSize = 4;
    answerWith("result.txt");
    runExport();
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_messages, std::vector<std::string>{m_waiting});
    EXPECT_TRUE(files().empty());
}

TEST_F(ExportCommand, ListLongerThanTableExports)
{
    // Three rows against a table of two: the export goes ahead and writes all three rows, not just
    // two.
    m_tableSize = 2;
    answerWith("result.txt");
    runExport();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(
        testing::matchesGolden(testing::readFileBytes(m_folder.file("result.txt")), "results-3rows.txt"));
}

TEST_F(ExportCommand, DialogProposesTheDatedNameInTheProgramFolder)
{
    // m_dialog is empty, so the dialog is cancelled, yet its request is still recorded.
    runExport();  // the dialog is cancelled
    ASSERT_EQ(m_requests.size(), 1U);
    const SaveDialogRequest& request = m_requests.front();
    // The program's folder as the system writes paths, with its separator at the end.
    EXPECT_EQ(request.initialDirectory,
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() +
                  platform::kPathSeparator);
    EXPECT_EQ(request.title, gbk("保存文件"));
    // Each date and time field is zero-padded to two digits: 9:05:07 gives 09-05-07.
    EXPECT_EQ(request.defaultName, "2021-10-30-09-05-07.Marlune");
    const std::vector<FileFilter> filters{{gbk("TXT文本"), "*.txt"}, {gbk(" Excel工作表"), "*.xls"}};
    EXPECT_EQ(request.filters, filters);
    // The 1-based index preselects the first filter, the text type.
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(files().empty());
}

// An installed program's folder belongs to the system: both the export's dialog and the chart's propose
// the user's working directory then, and a program run from its own folder proposes that folder.
TEST_F(ExportCommand, BothDialogsProposeTheExportFolder)
{
    // A throwaway tree with an installed layout (usr/bin), a build folder and a home folder used
    // as the working directory.
    testing::TempDir root;
    for (const char* folder : {"usr/bin", "usr/share/corvelle", "build", "home/user"})
        fs::create_directories(root.file(folder));
    const testing::WorkingDirectory inHome(root.file("home/user"));
    // The home path is read back through platform so it has the same form the command reports.
    const std::string home = platform::currentDirectory();
    ASSERT_FALSE(home.empty());

    struct Case {
        const char* name;
        std::string executableDirectory;
        std::string proposed;
    };
    // An executable in usr/bin gets the working directory proposed; one in build gets its own
    // folder proposed.
    const std::vector<Case> cases = {
        {"installed", root.utf8("usr/bin"), home},
        {"run from its own folder", root.utf8("build"), root.utf8("build")},
    };
    using Ask = std::function<void(const ExportServices&)>;
    const std::vector<std::pair<const char*, Ask>> dialogs = {
        {"导出",
         [this](const ExportServices& services) {
             exportResults(
                 nullptr, &m_list, [this] { return m_tableSize; }, services);
         }},
        {"保存图片", [](const ExportServices& services) { (void)askChartImagePath(nullptr, services); }},
    };
    for (const Case& c : cases) {
        for (const auto& [dialog, ask] : dialogs) {
            m_requests.clear();
            // Only executableDirectory is replaced. c is captured by reference, which holds
            // because ask runs within this iteration.
            ExportServices services = m_services;
            services.executableDirectory = [&c] { return c.executableDirectory; };
            ask(services);  // the dialog is cancelled
            ASSERT_EQ(m_requests.size(), 1U) << c.name << ", " << dialog;
            EXPECT_EQ(m_requests.front().initialDirectory, platform::withTrailingSeparator(c.proposed))
                << c.name << ", " << dialog;
        }
    }
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(files().empty());
}

// typed is the name confirmed relative to the test folder, selectedFilter is the 1-based type
// chosen, written is the file expected afterwards and golden is the reference its bytes must
// match.
struct ChosenNameCase {
    const char* name;
    std::string typed;
    int selectedFilter;
    std::string written;  // empty: nothing may be written
    std::string golden;
};

// Makes gtest print the case name for a failing parameter instead of its raw bytes.
void PrintTo(const ChosenNameCase& param, std::ostream* out)
{
    *out << param.name;
}

class ExportChosenName : public ExportCommand, public ::testing::WithParamInterface<ChosenNameCase> {};

TEST_P(ExportChosenName, ExtensionPicksTheFormat)
{
    const ChosenNameCase& param = GetParam();
    // A folder whose name contains a dot checks that only the file name's extension picks the
    // format (the DottedFolder case). It appears in every expected listing.
    fs::create_directory(m_folder.file("my.data"));
    answerWith(param.typed, param.selectedFilter);
    runExport();
    EXPECT_TRUE(m_messages.empty());
    std::vector<std::string> expected{"my.data"};
    // Sorting keeps expected in the order files() returns: "my.data" comes before both
    // "my.data/result.txt" and "result.txt".
    if (!param.written.empty()) {
        expected.push_back(param.written);
        std::ranges::sort(expected);
        EXPECT_TRUE(
            testing::matchesGolden(testing::readFileBytes(m_folder.file(param.written)), param.golden));
    }
    EXPECT_EQ(files(), expected);
}

// A .txt or .xls extension, in any letter case, picks the format whatever filter is selected
// (MixedCaseText with filter 2 still writes text). Any other name gets the selected type's
// extension added: "result" with filter 2 becomes "result.xls", and ".Marlune" with filter 1
// becomes ".Marlune.txt".
INSTANTIATE_TEST_SUITE_P(
    Names, ExportChosenName,
    ::testing::Values(ChosenNameCase{"Text", "result.txt", 1, "result.txt", "results-3rows.txt"},
                      ChosenNameCase{"Sheet", "result.xls", 1, "result.xls", "results-3rows.xls"},
                      ChosenNameCase{"ProposedNameAsText", "2021-10-30-09-05-07.Marlune", 1,
                                     "2021-10-30-09-05-07.Marlune.txt", "results-3rows.txt"},
                      ChosenNameCase{"ProposedNameAsSheet", "2021-10-30-09-05-07.Marlune", 2,
                                     "2021-10-30-09-05-07.Marlune.xls", "results-3rows.xls"},
                      ChosenNameCase{"NameWithoutExtension", "result", 2, "result.xls", "results-3rows.xls"},
                      ChosenNameCase{"DottedFolder", "my.data/result.txt", 2, "my.data/result.txt",
                                     "results-3rows.txt"},
                      ChosenNameCase{"UpperCaseText", "result.TXT", 1, "result.TXT", "results-3rows.txt"},
                      ChosenNameCase{"MixedCaseText", "result.Txt", 2, "result.Txt", "results-3rows.txt"},
                      ChosenNameCase{"UpperCaseSheet", "result.XLS", 1, "result.XLS", "results-3rows.xls"},
                      ChosenNameCase{"MixedCaseSheet", "result.Xls", 2, "result.Xls", "results-3rows.xls"}),
    [](const ::testing::TestParamInfo<ChosenNameCase>& info) { return info.param.name; });

TEST_F(ExportCommand, WorkingDirectoryRestoredAfterTheDialog)
{
    // The folder must differ from the starting directory, or a dialog that changed directory would
    // go unnoticed.
    const std::string before = platform::currentDirectory();
    ASSERT_NE(before, m_folder.path().string());
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        m_dialog = [this, confirm](const SaveDialogRequest&) {
            // The dialog changes the working directory. The command must restore it whether the
            // answer is a confirmation or a cancellation.
            platform::setCurrentDirectory(m_folder.path().string());  // the user browsed elsewhere
            return confirm ? SaveDialogAnswer{m_folder.file("result.txt").string(), 1} : SaveDialogAnswer{};
        };
        runExport();
        EXPECT_EQ(platform::currentDirectory(), before);
    }
    // Only the confirmed round writes result.txt.
    EXPECT_TRUE(fs::exists(m_folder.file("result.txt")));
}

TEST_F(ExportCommand, ExistingFileReplacedCompletely)
{
    for (const char* name : {"result.txt", "result.xls"}) {
        SCOPED_TRACE(name);
        testing::writeFileBytes(m_folder.file(name), kOldContent);
        answerWith(name);
        runExport();
        // For example, "result.xls" gives "results-3rows.xls".
        const std::string golden = std::string("results-3rows") + fs::path(name).extension().string();
        EXPECT_TRUE(testing::matchesGolden(testing::readFileBytes(m_folder.file(name)), golden));
    }
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(files(), (std::vector<std::string>{"result.txt", "result.xls"}));
}

TEST_F(ExportCommand, UnwritablePathsReported)
{
    // A regular file, so paths beneath it fail because a file is not a folder.
    testing::writeFileBytes(m_folder.file("plain-file"), kOldContent);
    struct Attempt {
        std::string name;
        std::string message;
        std::string reason;  // the system's words for the failed step
    };
    const std::string missing = testing::missingFolderText();
    const std::string notAFolder = testing::fileAsFolderText();
    for (const Attempt& attempt : {Attempt{"missing/result.txt", m_textFailed, missing},
                                   Attempt{"missing/result.xls", m_sheetFailed, missing},
                                   Attempt{"plain-file/result.txt", m_textFailed, notAFolder},
                                   Attempt{"plain-file/result.xls", m_sheetFailed, notAFolder}}) {
        SCOPED_TRACE(attempt.name);
        m_messages.clear();
        m_details.clear();
        answerWith(attempt.name);
        runExport();
        EXPECT_EQ(m_messages, std::vector<std::string>{attempt.message});
        // The detail names the step that failed, "create", followed by the system's reason.
        EXPECT_EQ(m_details, std::vector<std::string>{"create: " + attempt.reason})
            << "what failed, below it";
    }
    // No failed attempt creates anything, and the plain file keeps its bytes.
    EXPECT_EQ(files(), std::vector<std::string>{"plain-file"});
    EXPECT_EQ(testing::readFileBytes(m_folder.file("plain-file")), kOldContent);
}

TEST_F(ExportCommand, FullDiskKeepsTheOldFileAndReports)
{
    // Skipped on systems where a per-process file size limit cannot be set.
    if (!testing::FileSizeLimit::kSupported)
        GTEST_SKIP() << testing::FileSizeLimit::kSkipReason;
    for (const auto& [name, message] :
         {std::pair{"result.txt", m_textFailed}, std::pair{"result.xls", m_sheetFailed}}) {
        SCOPED_TRACE(name);
        testing::writeFileBytes(m_folder.file(name), kOldContent);
        m_messages.clear();
        m_details.clear();
        answerWith(name);
        {
            // The limit lasts only for this block, so later reads and writes by the test are
            // unaffected. The write fails with EFBIG.
            testing::FileSizeLimit limit(40);  // smaller than either export of the three rows
            ASSERT_TRUE(limit.active());
            runExport();
        }
        EXPECT_EQ(m_messages, std::vector<std::string>{message});
        EXPECT_EQ(m_details, std::vector<std::string>{std::string("write: ") + std::strerror(EFBIG)});
        // The failed export leaves the old file whole. The listing at the end shows that no extra
        // file is left beside it.
        EXPECT_EQ(testing::readFileBytes(m_folder.file(name)), kOldContent);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"result.txt", "result.xls"})) << "a temporary file was left";
}

TEST_F(ExportCommand, RowsArrivingDuringTheDialogWait)
{
    // A refill started before the press clears the list and has shown one row when the dialog closes.
    m_dialog = [this](const SaveDialogRequest&) {
        // The refill has shown one row of three when the dialog closes, so the list is shorter
        // than the table.
        fillList({testing::resultsRows().front()});
        return SaveDialogAnswer{m_folder.file("result.xls").string(), 1};
    };
    runExport();
    // An analysis that replaced the table with a longer one while the dialog was open.
    fillList(testing::resultsRows());
    m_dialog = [this](const SaveDialogRequest&) {
        // The table grows to four rows while the list still holds three.
        m_tableSize = 4;
        return SaveDialogAnswer{m_folder.file("result.txt").string(), 1};
    };
    runExport();
    // Each run ends in the waiting message because the size check is repeated after the dialog,
    // and neither run writes a file.
    EXPECT_EQ(m_messages, (std::vector<std::string>{m_waiting, m_waiting}));
    EXPECT_TRUE(files().empty());
}

TEST_F(ExportCommand, RefillFinishedDuringTheDialogIsWrittenWhole)
{
    // The rows are reversed so the file shows whether the export used the list as refilled during
    // the dialog.
    auto reordered = testing::resultsRows();
    std::ranges::reverse(reordered);
    m_dialog = [this, reordered](const SaveDialogRequest&) {
        fillList(reordered);
        return SaveDialogAnswer{m_folder.file("result.txt").string(), 1};
    };
    runExport();
    EXPECT_TRUE(m_messages.empty());
    // The rows are joined by "\r\n" with no line break after the last one, and each row ends with
    // a tab.
    EXPECT_EQ(testing::readFileBytes(m_folder.file("result.txt")),
              "00700\t" + gbk("腾讯控股") + "\t0\t4.1\t1\t\r\n" +         //
                  "000858\t" + gbk("五粮液") + "\t151.2\t8.4\t2\t\r\n" +  //
                  "600519\t" + gbk("贵州茅台") + "\t1800.5\t12.75\t3\t");
}

}  // namespace
}  // namespace corvelle::exporting
