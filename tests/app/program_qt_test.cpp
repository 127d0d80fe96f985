// The composition root: the program built from handed-in services, and what closing its window does.
#include "app/widgets/program.h"

#include "shell/settings_file.h"
#include "shell/widgets/windowing.h"
#include "tests/support/held_response.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/support/working_directory.h"
#include "text/charset.h"

#include <QPlainTextEdit>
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
    void play(std::string /*midi*/) override {}
    void stop() override {}
};

// Services that reach nothing outside the test: every message and address is recorded.
struct FakeDesktop {
    ProgramServices services()
    {
        ProgramServices s;
        s.showMessage = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        s.openWebAddress = [this](const std::string& address) { opened.push_back(address); };
        s.openAboutAddress = s.openWebAddress;
        s.clock = [] { return exporting::LocalDateTime{2021, 10, 30, 9, 5, 7}; };
        s.saveDialog = [](const exporting::SaveDialogRequest&) { return exporting::SaveDialogAnswer{}; };
        s.makeTunePlayer = [] { return std::make_unique<SilentPlayer>(); };
        return s;
    }

    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

TEST(Program, ClosingTheWindowDuringARunAbortsAndJoinsTheRunThenSavesTheTheme)
{
    testing::TestServer server;
    testing::HeldResponse held("<html></html>", "text/html");
    held.serveOn(server, "/900001.html");
    server.start();
    testing::TempDir folder;
    testing::WorkingDirectory inFolder(folder.path());
    testing::writeFileBytes(folder.file("配置.ini"),
                            text::utf8ToGbk("[网络]\r\n基金网址=" + server.baseUrl() + "/\r\n行情网址=" +
                                            server.baseUrl() + "\r\n[设置]\r\n颜色=2\r\n"));

    FakeDesktop desktop;
    Program program(desktop.services());
    EXPECT_EQ(program.theme().number, 2) << "the saved theme is read at start";
    program.window().show();
    shell::setControlText(program.window().codeBox(), std::string("900001"));
    QTest::mouseClick(program.window().analyseLabel(), Qt::LeftButton);
    ASSERT_TRUE(held.waitUntilRequested()) << "the run never reached the held page";
    QTest::mouseClick(program.window().themeLabel(), Qt::LeftButton);  // 2 becomes 3

    program.window().close();
    EXPECT_FALSE(program.results().session().isRunning());
    EXPECT_FALSE(held.answered()) << "the window waited for the server instead of aborting";
    EXPECT_EQ(shell::readSavedTheme(shell::settingsFilePath()), 3);
    EXPECT_EQ(shell::readServiceAddresses(shell::settingsFilePath()).fundSiteBase, server.baseUrl() + "/")
        << "saving the theme keeps the other settings";
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(desktop.opened.empty());
}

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
        testing::TempDir folder;
        testing::WorkingDirectory inFolder(folder.path());
        if (c.settings != nullptr)
            testing::writeFileBytes(folder.file("配置.ini"), text::utf8ToGbk(c.settings));
        FakeDesktop desktop;
        Program program(desktop.services());
        EXPECT_EQ(program.results().session().limits().pacing.serviceBudget, std::chrono::minutes(c.minutes));
        program.shutDown();
    }
}

}  // namespace
}  // namespace corvelle::app
