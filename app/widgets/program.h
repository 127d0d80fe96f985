// The program's composition root: it makes the services, the main window, the results side, the theme,
// the export command and the About window, wires their events, and shuts them down in order.
#pragma once

#include "app/widgets/about_tune.h"
#include "app/widgets/theme.h"
#include "export/file_naming.h"
#include "export/widgets/export_command.h"
#include "shell/widgets/import_window.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/portfolio_chooser.h"
#include "shell/widgets/windowing.h"
#include "windows/widgets/results_controller.h"

#include <functional>
#include <memory>
#include <string>

class QClipboard;
class QLocale;
class QTranslator;
class QWidget;

namespace corvelle::app {

// Everything the program reaches outside itself, made once by the program and handed to the parts
// that use it; tests hand in fakes.
struct ProgramServices {
    shell::MessageBoxService showMessage;
    shell::WebAddressOpener openWebAddress;
    // Opens the About window's links (web addresses and the program's own pages).
    std::function<void(const std::string& address)> openAboutAddress;
    std::function<exporting::LocalDateTime()> clock;
    exporting::SaveDialogFunction saveDialog;
    AboutTune::PlayerFactory makeTunePlayer;
    QClipboard* clipboard = nullptr;
    // The import window's file dialogs: the text file to read, the CSV file to write (UTF-8 paths, empty
    // when cancelled).
    std::function<std::string(QWidget* owner)> askImportPath;
    std::function<std::string(QWidget* owner)> askHoldingsCsvPath;
    // The portfolio chooser's name dialog (GBK, empty when cancelled) and its question before 删除.
    std::function<std::string(QWidget* owner)> askPortfolioName;
    std::function<bool(QWidget* owner, const std::string& gbkQuestion)> confirm;
    // Where the sorts' pivot draws start.
    unsigned int sortSeed = 0;
};

// The real services: Qt's message box, save dialog and clipboard, the desktop's browser, the system
// clock, the FluidSynth player, and a sort seed that differs from one start to the next.
[[nodiscard]] ProgramServices desktopServices();

// The window's start state: empties the code box, the list and the progress label, reads the saved theme
// from 配置.ini in the current working directory, sets the counter to it (maximum 3) and paints the window.
void prepareWindow(shell::MainWindow& window, ThemeState& theme);

// Writes the theme in force to 配置.ini in the current working directory; a failed write is ignored.
void saveThemeSetting(const ThemeState& theme);

// Loads Qt's own translation for its standard dialogs: the system's when its language is Chinese and Qt
// has that variant (traditional characters on a Taiwan system), else simplified Chinese. False when
// neither is installed.
bool loadQtTranslation(QTranslator& translator, const QLocale& systemLocale);

// The program from start to exit. Made on the UI thread with a QApplication running: reads the web
// addresses from 配置.ini, builds and wires everything, and prepares the window (not yet shown).
class Program {
public:
    explicit Program(ProgramServices services);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] shell::MainWindow& window() { return m_window; }
    [[nodiscard]] windows::ResultsController& results() { return *m_results; }
    [[nodiscard]] const ThemeState& theme() const { return m_theme; }

    // What closing the window does, in this order: stops a run in progress (aborting its transfer) and
    // joins every worker, closes the windows opened from the list's menu (they save their amounts), keeps
    // the code box's codes in the portfolio in use, then writes the theme. Runs once; later calls do
    // nothing.
    void shutDown();

    // At exit: stops the About tune and waits at most timeoutMs for its player (see AboutTune).
    [[nodiscard]] bool stopTuneBeforeExit(int timeoutMs) { return m_tune.stopTuneBeforeExit(timeoutMs); }

private:
    // What the import window is handed: 配置.ini in the working directory, the clipboard, the message box
    // and the file dialogs.
    [[nodiscard]] shell::ImportServices importServices() const;

    ProgramServices m_services;
    ThemeState m_theme;
    AboutTune m_tune;
    shell::MainWindow m_window;
    shell::PortfolioChooser* m_portfolios = nullptr;        // owned by the window
    std::unique_ptr<windows::ResultsController> m_results;  // before the window goes, its workers stop
    bool m_shutDown = false;
};

// Makes the QApplication and the program, shows the window, runs the message loop until it closes,
// shuts the program down and returns 0.
int runProgram(int argc, char** argv);

}  // namespace corvelle::app
