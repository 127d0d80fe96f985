// The 导入持仓 window on real widgets offscreen: a list pasted or opened from a real file, its preview,
// 确定 and 取消 against a real 配置.ini (compared byte for byte), a write that fails, and 导出持仓 read
// back unchanged.
#include "shell/widgets/import_window.h"

#include "shell/settings_file.h"
#include "shell/widgets/windowing.h"
#include "tests/support/gbk.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::shell {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// Settings with a leading comment, a 设置 section, two amounts in 持有金额 and an unrelated 其他 section;
// the tests expect all of it kept in place, with amounts changed inside 持有金额 and a 组合:默认 section
// appended at the end.
const char* const kSettings =
    "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=500.5\r\n"
    "[其他]\r\n未知=1\r\n";
const char* const kList =
    "代码\t名称\t持有金额\r\n002264\t景顺长城\t1,000\r\n110011\t易方达中小盘\t12,345.67\r\n"
    "161005\t富国天惠\t-5\r\n110011\t易方达中小盘\t0.33\r\n合计\t\t13346\r\n";

// A window over a real code box and a real 配置.ini in a temporary folder, its parts found by name.
class ImportWindowTest : public ::testing::Test {
protected:
    TempDir m_folder;
    fs::path m_file = m_folder.file("配置.ini");
    // The same file as m_file, given to the window as a UTF-8 path; the path service reads it at
    // each call, so a test may point it elsewhere before building a window.
    std::string m_path = m_folder.utf8("配置.ini");
    QPlainTextEdit m_codeBox;
    // Each message's text and detail, turned from GBK into UTF-8.
    std::vector<std::pair<std::string, std::string>> m_messages;
    // What the open and save dialogs answer; an empty path stands for a cancelled dialog.
    std::string m_openPath;
    std::string m_savePath;

    ImportServices services()
    {
        // The members in order: the settings path, the clipboard, the message sink, the open
        // dialog, the save dialog and a default-constructed last member.
        return {[this] { return m_path; },
                QApplication::clipboard(),
                [this](const std::string& text, const std::string& detail) {
                    m_messages.emplace_back(text::gbkToUtf8(text), text::gbkToUtf8(detail));
                },
                [this](QWidget*) { return m_openPath; },
                [this](QWidget*) { return m_savePath; },
                {}};
    }

    template <typename Widget> static Widget* part(const ImportWindow& window, const char* name)
    {
        // Parts are found by object name; a missing one records a failure and comes back null.
        auto* found = window.findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void press(const ImportWindow& window, const char* name)
    {
        QTest::mouseClick(part<QPushButton>(window, name), Qt::LeftButton);
    }

    // The preview's cells, row by row, as UTF-8.
    static std::vector<std::vector<std::string>> previewCells(const ImportWindow& window)
    {
        const auto* table = part<QTableWidget>(window, "表格_导入预览");
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells.push_back(table->item(row, column)->text().toStdString());
            rows.push_back(cells);
        }
        return rows;
    }

    static std::string summary(const ImportWindow& window)
    {
        return part<QLabel>(window, "标签_导入说明")->text().toStdString();
    }
};

TEST_F(ImportWindowTest, PastedListIsPreviewedThenConfirmedIntoTheCodeBoxAndTheFile)
{
    writeFileBytes(m_file, gbk(kSettings));
    setControlText(&m_codeBox, "481010\r\n002264");
    QApplication::clipboard()->setText(QString::fromUtf8(kList));
    ImportWindow window(&m_codeBox, services());
    window.show();
    // 确定 stays disabled until a list has been read.
    EXPECT_FALSE(part<QPushButton>(window, "按钮_确定")->isEnabled()) << "nothing read yet";

    press(window, "按钮_粘贴");
    EXPECT_EQ(summary(window), "剪贴板（UTF-8）：2 只基金，2 个金额，跳过 2 行");
    const std::vector<std::vector<std::string>> expected{
        {"002264", "景顺长城", "1000.00", ""},
        {"110011", "易方达中小盘", "12346.00", "合计 2 行"},
        {"第 4 行", "161005\t富国天惠\t-5", "", "跳过：金额为零或负数"},
        {"第 6 行", "合计\t\t13346", "", "跳过：没有六位基金代码"},
    };
    EXPECT_EQ(previewCells(window), expected);
    // Reading and previewing leave 配置.ini byte for byte as it was.
    EXPECT_EQ(readFileBytes(m_file), gbk(kSettings)) << "the preview changes nothing";

    press(window, "按钮_确定");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The codes already in the box come first; 002264 is among them, so only 110011 is appended.
    EXPECT_EQ(editBoxText(&m_codeBox), "481010\r\n002264\r\n110011") << "after the codes there, none twice";
    // 481010 keeps 10000, 002264's 500.5 becomes the imported 1000 and 110011 gets 12346; the
    // other sections stay, and the codes go into an appended 组合:默认 section.
    EXPECT_EQ(
        text::gbkToUtf8(readFileBytes(m_file)),
        "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n002264=1000\r\n110011=12346\r\n"
        "[其他]\r\n未知=1\r\n[组合:默认]\r\n代码=481010,002264,110011\r\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ImportWindowTest, ReplacingAllAmountsLeavesOnlyTheImportedOnes)
{
    writeFileBytes(m_file, gbk(kSettings));
    QApplication::clipboard()->setText(QString::fromUtf8("110011 2000"));
    ImportWindow window(&m_codeBox, services());
    press(window, "按钮_粘贴");
    // The radio button is clicked near its top-left corner.
    QTest::mouseClick(part<QRadioButton>(window, "选项_全部替换"), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(part<QRadioButton>(window, "选项_全部替换")->isChecked());
    press(window, "按钮_确定");
    EXPECT_EQ(editBoxText(&m_codeBox), "110011");
    // With 全部替换, the 持有金额 section keeps only the imported amount, and the empty code box ends up
    // with just the imported code.
    EXPECT_EQ(text::gbkToUtf8(readFileBytes(m_file)),
              "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n110011=2000\r\n"
              "[其他]\r\n未知=1\r\n[组合:默认]\r\n代码=110011\r\n");
}

TEST_F(ImportWindowTest, CancelChangesNothing)
{
    writeFileBytes(m_file, gbk(kSettings));
    setControlText(&m_codeBox, "481010");
    QApplication::clipboard()->setText(QString::fromUtf8(kList));
    ImportWindow window(&m_codeBox, services());
    window.show();
    press(window, "按钮_粘贴");
    press(window, "按钮_取消");
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(editBoxText(&m_codeBox), "481010");
    EXPECT_EQ(readFileBytes(m_file), gbk(kSettings));
}

// Two ways the write can fail: a folder standing where 配置.ini should be, and a parent folder that
// does not exist; each must give one message with a reason and leave the code box and the window
// as they were.
TEST_F(ImportWindowTest, AFailedWriteIsShownAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string path;
    };
    TempDir elsewhere;
    const Case cases[] = {
        {"a folder where the file should be",
         [](const TempDir& folder) { fs::create_directory(folder.file("配置.ini")); },
         elsewhere.utf8("配置.ini")},
        {"a folder that is not there", [](const TempDir&) {}, elsewhere.utf8("没有/配置.ini")},
    };
    for (const Case& c : cases) {
        c.prepare(elsewhere);
        m_path = c.path;
        m_messages.clear();
        setControlText(&m_codeBox, "481010");
        QApplication::clipboard()->setText(QString::fromUtf8("110011 2000"));
        ImportWindow window(&m_codeBox, services());
        window.show();
        press(window, "按钮_粘贴");
        press(window, "按钮_确定");
        ASSERT_EQ(m_messages.size(), 1u) << c.name;
        EXPECT_EQ(m_messages[0].first, "配置.ini 未能写入，代码框和金额都没有改动。") << c.name;
        EXPECT_FALSE(m_messages[0].second.empty()) << c.name << ": the reason";
        EXPECT_EQ(editBoxText(&m_codeBox), "481010") << c.name;
        EXPECT_TRUE(window.isVisible()) << c.name << ": open, to try again or cancel";
    }
    // The folder made by the first case is still there and still empty, so the failed write put
    // nothing in it.
    EXPECT_TRUE(fs::is_directory(elsewhere.file("配置.ini")));
    EXPECT_TRUE(fs::is_empty(elsewhere.file("配置.ini")));
}

// One window opens four files in turn; the summary names the encoding that was read, and a refused
// file disables 确定 and leaves an empty preview.
TEST_F(ImportWindowTest, FilesAreReadInTheirEncodingOrRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string summary;
        bool readable;
    };
    const Case cases[] = {
        {"GBK", gbk("110011,易方达,500\r\n"), "列表.csv（GBK）：1 只基金，1 个金额", true},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "110011\t500\r\n",
         "列表.csv（UTF-8 BOM）：1 只基金，1 个金额", true},
        {"NUL bytes", std::string("110011\0", 7), "列表.csv：文件含有 NUL 字节，不是文本文件，未读取。",
         false},
        {"no code", "abc 500", "列表.csv：没有一行含有可用的六位基金代码。", false},
    };
    ImportWindow window(&m_codeBox, services());
    m_openPath = m_folder.utf8("列表.csv");
    for (const Case& c : cases) {
        writeFileBytes(m_folder.file("列表.csv"), c.bytes);
        press(window, "按钮_打开");
        EXPECT_EQ(summary(window), c.summary) << c.name;
        EXPECT_EQ(part<QPushButton>(window, "按钮_确定")->isEnabled(), c.readable) << c.name;
        EXPECT_EQ(part<QTableWidget>(window, "表格_导入预览")->rowCount(), c.readable ? 1 : 0) << c.name;
    }
    // With the open dialog cancelled, the summary keeps the last case's text.
    m_openPath.clear();
    press(window, "按钮_打开");
    EXPECT_EQ(summary(window), "列表.csv：没有一行含有可用的六位基金代码。")
        << "a cancelled dialog reads nothing";
}

TEST_F(ImportWindowTest, ExportedHoldingsReadBackUnchanged)
{
    const std::string settings =
        gbk("[持有金额]\r\n481010=10000\r\n002264=500.5\r\n161005=abc\r\n[组合:默认]\r\n"
            "代码=481010,002264,161005\r\n");
    writeFileBytes(m_file, settings);
    setControlText(&m_codeBox, "481010\r\n002264\r\n161005");
    m_savePath = m_folder.utf8("持仓.csv");
    ImportWindow window(&m_codeBox, services());
    press(window, "按钮_导出持仓");
    // The export is UTF-8 with a BOM; 500.5 is written as 500.50, and 161005's unreadable abc
    // becomes an empty amount.
    EXPECT_EQ(readFileBytes(m_folder.file("持仓.csv")),
              "\xEF\xBB\xBF基金代码,持有金额\r\n481010,10000\r\n002264,500.50\r\n161005,\r\n");
    EXPECT_EQ(summary(window), "已导出 3 只基金：持仓.csv");

    m_openPath = m_savePath;
    press(window, "按钮_打开");
    const std::vector<std::vector<std::string>> expected{
        {"481010", "", "10000.00", ""}, {"002264", "", "500.50", ""}, {"161005", "", "—", ""}};
    EXPECT_EQ(previewCells(window), expected);
    press(window, "按钮_确定");
    EXPECT_EQ(editBoxText(&m_codeBox), "481010\r\n002264\r\n161005");
    // Confirming without an amount for 161005 keeps its abc, while 002264 is rewritten as 500.50.
    EXPECT_EQ(text::gbkToUtf8(readFileBytes(m_file)), "[持有金额]\r\n481010=10000\r\n002264=500.50\r\n161005="
                                                      "abc\r\n[组合:默认]\r\n代码=481010,002264,161005\r\n")
        << "the same amounts, written as the amount rule writes them";

    // A folder that does not exist makes the export fail with one message.
    m_savePath = m_folder.utf8("没有/持仓.csv");
    press(window, "按钮_导出持仓");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].first, "导出持仓失败。");
}

}  // namespace
}  // namespace corvelle::shell
