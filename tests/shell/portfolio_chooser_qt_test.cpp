// The portfolio chooser on a real main window offscreen, over a real 配置.ini in a temporary folder:
// an old file opens as 默认 and stays byte for byte, switching brings each portfolio's codes, 另存为… and
// 删除 change the file and the chooser, the last one used opens again, and a failed write changes nothing.
#include "shell/widgets/portfolio_chooser.h"

#include "shell/portfolios.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/support/gbk.h"
#include "tests/support/temp_dir.h"
#include "text/charset.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::shell {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// A settings file with a comment, 设置, 持有金额 amounts and an unknown section, but no portfolio
// sections; tests expect it to stay byte for byte and only gain sections at its end.
const char* const kOldFile =
    "; 我的设置\r\n[设置]\r\n颜色=2\r\n[持有金额]\r\n481010=10000\r\n[其他]\r\n未知=1\r\n";

class PortfolioChooserTest : public ::testing::Test {
protected:
    TempDir m_folder;
    // The same file twice: as a path for reading and writing bytes in the tests, and as the UTF-8
    // string the chooser gets through its first callback.
    fs::path m_file = m_folder.file("配置.ini");
    std::string m_path = m_folder.utf8("配置.ini");
    std::string m_name;  // what the name dialog answers (UTF-8)
    bool m_yes = true;   // what the question before 删除 answers
    // Every message and question the chooser shows, turned from GBK into UTF-8 for comparison.
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;

    // A window and its chooser as the program makes them at start.
    struct Opened {
        std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
        // The struct holds the chooser only as a plain pointer and never deletes it.
        PortfolioChooser* chooser = nullptr;
    };

    Opened open()
    {
        Opened opened;
        // The window starts with sample codes in its box; emptying the box here leaves what it
        // holds after load to the chooser alone.
        setControlText(opened.window->codeBox(), std::string());
        // Callbacks in order: the file path, a message sink that ignores its second argument, the
        // name dialog answering m_name in GBK, the yes/no question that records its text and
        // answers m_yes, and an empty last one.
        opened.chooser =
            new PortfolioChooser(*opened.window, {[this] { return m_path; },
                                                  [this](const std::string& text, const std::string&) {
                                                      m_messages.push_back(text::gbkToUtf8(text));
                                                  },
                                                  [this](QWidget*) { return gbk(m_name); },
                                                  [this](QWidget*, const std::string& question) {
                                                      m_questions.push_back(text::gbkToUtf8(question));
                                                      return m_yes;
                                                  },
                                                  {}});
        opened.chooser->load();
        return opened;
    }

    static std::vector<std::string> choices(const MainWindow& window)
    {
        std::vector<std::string> names;
        // Names are read in list order, which is the order the tests expect.
        for (int i = 0; i < window.portfolioChooser()->count(); ++i)
            names.push_back(window.portfolioChooser()->itemText(i).toStdString());
        return names;
    }

    static std::string shown(const MainWindow& window)
    {
        return window.portfolioChooser()->currentText().toStdString();
    }

    // Chooses the next portfolio in the list with the keyboard, as a user does.
    static void chooseNext(const MainWindow& window)
    {
        window.portfolioChooser()->setFocus();
        // The chooser needs focus for the key to reach it; Down moves to the next item and does
        // nothing on the last one.
        QTest::keyClick(window.portfolioChooser(), Qt::Key_Down);
    }

    // The file is read as GBK bytes and compared as UTF-8.
    std::string fileText() const { return text::gbkToUtf8(readFileBytes(m_file)); }
};

TEST_F(PortfolioChooserTest, AnOldFileOpensAsDefaultAndStaysByteForByte)
{
    writeFileBytes(m_file, gbk(kOldFile));
    Opened opened = open();
    EXPECT_EQ(choices(*opened.window), std::vector<std::string>{"默认"});
    EXPECT_EQ(shown(*opened.window), "默认");
    // The old file has no portfolio section, so 默认 opens with an empty box.
    EXPECT_EQ(editBoxText(opened.window->codeBox()), "");
    // Saving an empty box must not touch the file.
    opened.chooser->saveCodeBox();
    EXPECT_EQ(readFileBytes(m_file), gbk(kOldFile)) << "opened and closed with no codes typed";

    setControlText(opened.window->codeBox(), "481010\r\n002264");
    opened.chooser->saveCodeBox();
    // The box's CRLF lines are stored as one comma-separated 代码 value in a new section appended
    // after the old text.
    EXPECT_EQ(fileText(), std::string(kOldFile) + "[组合:默认]\r\n代码=481010,002264\r\n");
}

TEST_F(PortfolioChooserTest, SwitchSaveAsDeleteAndReopen)
{
    writeFileBytes(m_file, gbk(kOldFile));
    {
        Opened opened = open();
        MainWindow& window = *opened.window;
        setControlText(window.codeBox(), "481010\r\n002264");

        m_name = "养老";
        // 另存为… keeps the typed codes, first saves them into 默认, copies the 持有金额 amounts into
        // 组合金额:养老, and records 养老 as 当前.
        QTest::mouseClick(window.saveAsLabel(), Qt::LeftButton);
        EXPECT_EQ(choices(window), (std::vector<std::string>{"默认", "养老"}));
        EXPECT_EQ(shown(window), "养老");
        EXPECT_EQ(editBoxText(window.codeBox()), "481010\r\n002264") << "the codes come along";
        EXPECT_EQ(fileText(), std::string(kOldFile) +
                                  "[组合:默认]\r\n代码=481010,002264\r\n[组合:养老]\r\n代码=481010,002264\r\n"
                                  "[组合金额:养老]\r\n481010=10000\r\n[组合]\r\n当前=养老\r\n");

        setControlText(window.codeBox(), "110011");
        window.portfolioChooser()->setFocus();
        // Leaving 养老 stores the box's 110011 in it, as both the switch back and the later file
        // show.
        QTest::keyClick(window.portfolioChooser(), Qt::Key_Up);
        EXPECT_EQ(shown(window), "默认");
        EXPECT_EQ(editBoxText(window.codeBox()), "481010\r\n002264");
        chooseNext(window);
        EXPECT_EQ(shown(window), "养老");
        EXPECT_EQ(editBoxText(window.codeBox()), "110011") << "what the box held when left";

        m_name = "父母";
        QTest::mouseClick(window.saveAsLabel(), Qt::LeftButton);
        ASSERT_EQ(shown(window), "父母");
        // Saving here writes 父母 and its codes before the window is destroyed at the end of the
        // block.
        opened.chooser->saveCodeBox();
    }
    // The last one used opens at start, with its codes.
    {
        // A fresh window and chooser over the same file: 当前 selects 父母.
        Opened opened = open();
        EXPECT_EQ(choices(*opened.window), (std::vector<std::string>{"默认", "养老", "父母"}));
        EXPECT_EQ(shown(*opened.window), "父母");
        EXPECT_EQ(editBoxText(opened.window->codeBox()), "110011");

        m_yes = false;
        QTest::mouseClick(opened.window->deleteLabel(), Qt::LeftButton);
        EXPECT_EQ(m_questions, std::vector<std::string>{"删除组合“父母”和它的代码、金额吗？"});
        EXPECT_EQ(shown(*opened.window), "父母") << "否 deletes nothing";

        m_yes = true;
        QTest::mouseClick(opened.window->deleteLabel(), Qt::LeftButton);
        EXPECT_EQ(choices(*opened.window), (std::vector<std::string>{"默认", "养老"}));
        EXPECT_EQ(shown(*opened.window), "默认");
        EXPECT_EQ(editBoxText(opened.window->codeBox()), "481010\r\n002264");
        // Deleting 父母 removes its sections, moves 当前 to 默认, and leaves 养老 with the 110011 it was
        // given.
        EXPECT_EQ(fileText(), std::string(kOldFile) +
                                  "[组合:默认]\r\n代码=481010,002264\r\n[组合:养老]\r\n代码=110011\r\n"
                                  "[组合金额:养老]\r\n481010=10000\r\n[组合]\r\n当前=默认\r\n");

        // Deleting 默认 shows a message instead of asking.
        QTest::mouseClick(opened.window->deleteLabel(), Qt::LeftButton);
        EXPECT_EQ(m_messages, std::vector<std::string>{"默认组合不能删除。"});
    }
}

TEST_F(PortfolioChooserTest, LinesThatAreNoCodeGoOnlyWhenTheUserSaysSo)
{
    writeFileBytes(m_file, gbk("[组合:养老]\r\n代码=110011\r\n"));
    Opened opened = open();
    MainWindow& window = *opened.window;
    // One line is not a code; the question below counts 1, so the empty line between codes is not
    // counted.
    const std::string typed = "481010\r\n" + gbk("易方达蓝筹 005827") + "\r\n\r\n002264";
    setControlText(window.codeBox(), typed);
    const std::string before = readFileBytes(m_file);

    m_yes = false;
    // Answering no to the question keeps both the shown portfolio and the box's text, and writes
    // nothing.
    chooseNext(window);
    EXPECT_EQ(m_questions, std::vector<std::string>{
                               "代码框里有 1 行不是基金代码，组合只保存代码，这些行会丢失。继续吗？"});
    EXPECT_EQ(shown(window), "默认") << "否 stays";
    EXPECT_EQ(editBoxText(window.codeBox()), typed);
    m_name = "父母";
    // 另存为… asks the same question first; refused, it adds no name and writes nothing.
    QTest::mouseClick(window.saveAsLabel(), Qt::LeftButton);
    EXPECT_EQ(m_questions.size(), 2U);
    EXPECT_EQ(choices(window), (std::vector<std::string>{"默认", "养老"}));
    EXPECT_EQ(readFileBytes(m_file), before) << "nothing written while the user keeps the lines";

    m_yes = true;
    chooseNext(window);
    EXPECT_EQ(shown(window), "养老");
    // Once the user agrees, 默认 is saved with only the two codes; its section follows the existing
    // 养老 section, and 组合 comes last.
    EXPECT_EQ(fileText(),
              "[组合:养老]\r\n代码=110011\r\n[组合:默认]\r\n代码=481010,002264\r\n[组合]\r\n当前=养老\r\n");
    EXPECT_EQ(m_questions.size(), 3U);
    // Neither this Down on the last item nor the Up after it adds a question, because the box now
    // holds only codes.
    chooseNext(window);  // 养老 is the last: Down stays on it
    window.portfolioChooser()->setFocus();
    QTest::keyClick(window.portfolioChooser(), Qt::Key_Up);
    EXPECT_EQ(shown(window), "默认");
    EXPECT_EQ(m_questions.size(), 3U) << "codes alone ask nothing";
}

TEST_F(PortfolioChooserTest, NamesThatCannotBeUsedAreRefused)
{
    writeFileBytes(m_file, gbk("[组合:养老]\r\n代码=1\r\n"));
    Opened opened = open();
    const std::string before = readFileBytes(m_file);
    struct Case {
        const char* name;
        const char* message;
    };
    // An existing name, 默认, a name with a forbidden character, and a blank name; the blank one is
    // treated like a cancel, with no message, and none of them changes the file.
    const Case cases[] = {
        {"养老", "已有同名的组合：养老"},
        {"默认", "已有同名的组合：默认"},
        {"a]b",
         "组合名称要有 1 到 16 个汉字（或 32 个字母、数字），首尾不能是空格，不能含有 [ ] = ; # \" 。"},
        {"  ", nullptr},  // blank: as cancelled
    };
    for (const Case& c : cases) {
        m_messages.clear();
        m_name = c.name;
        QTest::mouseClick(opened.window->saveAsLabel(), Qt::LeftButton);
        EXPECT_EQ(m_messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(readFileBytes(m_file), before) << c.name;
    }
}

TEST_F(PortfolioChooserTest, AFailedWriteKeepsThePortfolioShown)
{
    writeFileBytes(m_file, gbk("[组合:养老]\r\n代码=110011\r\n"));
    Opened opened = open();
    setControlText(opened.window->codeBox(), "481010");
    // The file goes and a folder takes its place: nothing can be written there.
    fs::remove(m_file);
    fs::create_directory(m_file);
    chooseNext(*opened.window);
    // After the failed switch, the chooser, current() (in GBK) and the box all stay on 默认, and
    // nothing is written into the folder.
    EXPECT_EQ(m_messages, std::vector<std::string>{"配置.ini 未能写入，仍是原来的组合。"});
    EXPECT_EQ(shown(*opened.window), "默认");
    EXPECT_EQ(opened.chooser->current(), gbk("默认"));
    EXPECT_EQ(editBoxText(opened.window->codeBox()), "481010");
    EXPECT_TRUE(fs::is_empty(m_file));
}

}  // namespace
}  // namespace corvelle::shell
