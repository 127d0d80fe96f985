// The composition root: the program built from handed-in services, and what closing its window does.
#include "app/widgets/program.h"

#include "shell/settings_file.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/held_response.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/support/working_directory.h"
#include "text/charset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace corvelle::app {
namespace {

// A player that plays nothing.
class SilentPlayer : public TunePlayer {
public:
    // Discards the tune and ignores stop, so a program built with these services opens no sound
    // device and starts no worker through its player.
    void play(std::string /*midi*/) override {}
    void stop() override {}
};

// Services that reach nothing outside the test: every message and address is recorded.
struct FakeDesktop {
    // Most of the handlers capture this, so the FakeDesktop must outlive every Program made from
    // these services; each test declares it before its Program for that reason.
    ProgramServices services()
    {
        ProgramServices s;
        s.showMessage = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        s.openWebAddress = [this](const std::string& address) { opened.push_back(address); };
        // About-window addresses land in the same opened list as web addresses, so one emptiness
        // check covers both kinds.
        s.openAboutAddress = s.openWebAddress;
        // A fixed local time, so anything the program stamps with the clock is the same on every
        // run.
        s.clock = [] { return exporting::LocalDateTime{2021, 10, 30, 9, 5, 7}; };
        // Every save request gets a default-constructed answer; nothing is ever written through a
        // dialog.
        s.saveDialog = [](const exporting::SaveDialogRequest&) { return exporting::SaveDialogAnswer{}; };
        // Each call makes a fresh SilentPlayer.
        s.makeTunePlayer = [] { return std::make_unique<SilentPlayer>(); };
        return s;
    }

    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

// The run is left hanging on a page the server never answers; closing must end it without that
// answer arriving, then save theme 3 while keeping the addresses already in the file.
TEST(Program, ClosingTheWindowDuringARunAbortsAndJoinsTheRunThenSavesTheTheme)
{
    testing::TestServer server;
    // The page is served only when released, so the run started below stays busy on this one
    // request.
    testing::HeldResponse held("<html></html>", "text/html");
    held.serveOn(server, "/900001.html");
    server.start();
    testing::TempDir folder;
    testing::WorkingDirectory inFolder(folder.path());
    // Written as GBK with CRLF lines, the way the program reads it from the working directory; the
    // fund site address keeps a trailing slash, which the later check expects back unchanged.
    testing::writeFileBytes(folder.file("配置.ini"),
                            text::utf8ToGbk("[网络]\r\n基金网址=" + server.baseUrl() + "/\r\n行情网址=" +
                                            server.baseUrl() + "\r\n[设置]\r\n颜色=2\r\n"));

    FakeDesktop desktop;
    Program program(desktop.services());
    EXPECT_EQ(program.theme().number, 2) << "the saved theme is read at start";
    program.window().show();
    shell::setControlText(program.window().codeBox(), std::string("900001"));
    // With 900001 in the code box, the run asks the held server for /900001.html.
    QTest::mouseClick(program.window().analyseLabel(), Qt::LeftButton);
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never reached the held page";
    QTest::mouseClick(program.window().themeLabel(), Qt::LeftButton);  // 2 becomes 3

    program.window().close();
    // close returns only after the run is stopped and joined, so these checks need no waiting.
    EXPECT_FALSE(program.results().session().isRunning());
    EXPECT_FALSE(held.answered()) << "the window waited for the server instead of aborting";
    EXPECT_EQ(shell::readSavedTheme(shell::settingsFilePath()), 3);
    EXPECT_EQ(shell::readServiceAddresses(shell::settingsFilePath()).fundSiteBase, server.baseUrl() + "/")
        << "saving the theme keeps the other settings";
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(desktop.opened.empty());
}

// The per-service budget defaults to 10 minutes both without a file and when the value is not a
// whole number.
TEST(Program, TheTimeARunMaySpendOnEachServiceComesFromTheSettingsFile)
{
    struct Case {
        const char* name;
        const char* settings;
        int minutes;
    };
    const Case cases[] = {
        {"no file", nullptr, 10},
        {"set", "[网络]\r\n服务限时分钟=3\r\n", 3},
        {"not a number of minutes", "[网络]\r\n服务限时分钟=soon\r\n", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and working directory per case, so no case reads another case's 配置.ini.
        testing::TempDir folder;
        testing::WorkingDirectory inFolder(folder.path());
        if (c.settings != nullptr)
            testing::writeFileBytes(folder.file("配置.ini"), text::utf8ToGbk(c.settings));
        FakeDesktop desktop;
        Program program(desktop.services());
        EXPECT_EQ(program.results().session().limits().pacing.serviceBudget, std::chrono::minutes(c.minutes));
        // Shuts the program down while this case's folder is still the working directory.
        program.shutDown();
    }
}

// Opens 我的持仓穿透 over a finished run of the code box's codes and types amount for fund into it,
// without Enter: the amount is saved only when the typing pauses or the window closes.
QWidget* typeIntoLookThrough(Program& program, const char* fund, const char* amount)
{
    // The menu entry exists only after the run has ended, its workers are joined and its posted
    // results have been handled, hence the three waits in this order.
    QTest::mouseClick(program.window().analyseLabel(), Qt::LeftButton);
    results::AnalysisSession& session = program.results().session();
    EXPECT_TRUE(testing::waitUntil([&] { return !session.isRunning(); }));
    session.waitForWorkers();
    testing::processPosted();
    // Any missing piece returns nullptr instead of failing here; the callers assert on the result.
    QAction* entry = testing::freshResultsMenuEntry(program.window(), "菜单项_持仓穿透");
    if (entry == nullptr || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    testing::processPosted();
    auto* window = program.window().findChild<QWidget*>(QString::fromUtf8("窗口_持仓穿透"));
    auto* field =
        window ? window->findChild<QLineEdit*>(QString::fromUtf8("输入框_金额_") + QString::fromUtf8(fund))
               : nullptr;
    if (field == nullptr)
        return nullptr;
    // Ctrl+A selects the field's current text, so the typed amount replaces it rather than being
    // appended.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromUtf8(amount));
    return window;
}

TEST(Program, WindowsWeighingAmountsCloseAndSaveBeforeAPortfolioSwitchOrAnImportChangesThem)
{
    testing::FixtureFundSite site;
    const collect::ServiceAddresses addresses = site.addresses();
    testing::TempDir folder;
    testing::WorkingDirectory inFolder(folder.path());
    testing::writeFileBytes(
        folder.file("配置.ini"),
        text::utf8ToGbk("[网络]\r\n基金网址=" + addresses.fundSiteBase + "\r\n行情网址=" +
                        addresses.quoteService + "\r\n档案网址=" + addresses.archiveService +
                        "\r\n[组合:默认]\r\n代码=481010\r\n[组合:养老]\r\n代码=002264\r\n"));
    FakeDesktop desktop;
    ProgramServices services = desktop.services();
    // The real application clipboard, so the text set on it later reaches the import dialog's
    // paste button.
    services.clipboard = QGuiApplication::clipboard();
    Program program(std::move(services));
    program.window().show();

    // 10000 typed for 481010 in 默认, then 养老 chosen before the typing was saved.
    QPointer<QWidget> lookThrough = typeIntoLookThrough(program, "481010", "10000");
    ASSERT_NE(lookThrough, nullptr);
    // Down moves from 默认 to 养老; the assert below confirms that order.
    QComboBox* chooser = program.window().portfolioChooser();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    testing::processPosted();
    ASSERT_EQ(chooser->currentText(), QString::fromUtf8("养老"));
    // A QPointer turns null once its widget is destroyed, so this tells the window was deleted,
    // not merely hidden.
    EXPECT_TRUE(lookThrough.isNull()) << "a window weighing 默认's amounts stayed open over 养老's";
    const std::string afterSwitch =
        text::gbkToUtf8(shell::readSettingsText(shell::settingsFilePath()).value_or(std::string()));
    // 默认's amounts are saved under [持有金额], while 养老's go under their own [组合金额:养老] section, which
    // must not exist yet.
    EXPECT_NE(afterSwitch.find("[持有金额]\r\n481010=10000\r\n"), std::string::npos)
        << "the typed amount belongs to 默认: " << afterSwitch;
    EXPECT_EQ(afterSwitch.find("[组合金额:养老]"), std::string::npos) << afterSwitch;

    // In 养老: 20 typed for 002264, then an import replacing every amount with 5000 for it.
    lookThrough = typeIntoLookThrough(program, "002264", "20");
    ASSERT_NE(lookThrough, nullptr);
    // One tab-separated code and amount, which the paste button reads.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("002264\t5000\n"));
    QTest::mouseClick(program.window().importLabel(), Qt::LeftButton);
    auto* importer = program.window().findChild<QDialog*>(QString::fromUtf8("导入持仓"));
    ASSERT_NE(importer, nullptr);
    QTest::mouseClick(importer->findChild<QPushButton*>(QString::fromUtf8("按钮_粘贴")), Qt::LeftButton);
    QTest::mouseClick(importer->findChild<QWidget*>(QString::fromUtf8("选项_全部替换")), Qt::LeftButton);
    QTest::mouseClick(importer->findChild<QPushButton*>(QString::fromUtf8("按钮_确定")), Qt::LeftButton);
    testing::processPosted();
    EXPECT_TRUE(lookThrough.isNull()) << "the look-through stayed open over amounts the import replaced";
    const std::string afterImport =
        text::gbkToUtf8(shell::readSettingsText(shell::settingsFilePath()).value_or(std::string()));
    EXPECT_NE(afterImport.find("[组合金额:养老]\r\n002264=5000\r\n"), std::string::npos)
        << "the import's amount, not the one typed before it: " << afterImport;
    // Neither the switch nor the import in 养老 touches the amount saved for 默认.
    EXPECT_NE(afterImport.find("[持有金额]\r\n481010=10000\r\n"), std::string::npos) << afterImport;
    program.shutDown();
    EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace corvelle::app
