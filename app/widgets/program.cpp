// Program start, wiring and the ordered shutdown.
#include "app/widgets/program.h"

#include "app/widgets/about_window.h"
#include "shell/settings_file.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTranslator>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace corvelle::app {

namespace {

// How long exit waits for the tune to close its sound device.
constexpr int kTuneExitGraceMs = 2000;

// Milliseconds on the steady clock: a seed for the sorts' pivots that differs from one start to the next.
unsigned int sortSeedFromClock()
{
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

}  // namespace

ProgramServices desktopServices()
{
    ProgramServices services;
    services.showMessage = [](const std::string& text, const std::string& detail) {
        shell::showMessage(text, detail);
    };
    services.openWebAddress = shell::openWebAddress;
    services.openAboutAddress = openAboutAddress;
    services.clock = exporting::currentLocalDateTime;
    services.saveDialog = exporting::runQtSaveDialog;
    services.makeTunePlayer = AboutTune::defaultPlayer();
    services.clipboard = QGuiApplication::clipboard();
    services.askImportPath = shell::askImportFilePath;
    services.askHoldingsCsvPath = shell::askHoldingsCsvPath;
    services.askPortfolioName = shell::askPortfolioName;
    services.confirm = [](QWidget*, const std::string& question) { return shell::askConfirmation(question); };
    services.sortSeed = sortSeedFromClock();
    return services;
}

bool loadQtTranslation(QTranslator& translator, const QLocale& systemLocale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (systemLocale.language() == QLocale::Chinese &&
        translator.load(systemLocale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return true;
    return translator.load(QStringLiteral("qtbase_zh_CN"), folder);
}

void prepareWindow(shell::MainWindow& window, ThemeState& theme)
{
    shell::setControlText(window.codeBox(), std::string());
    setControlText(window.progressLabel(), std::string());
    theme.number = shell::readSavedTheme(shell::settingsFilePath());
    theme.counter.set(3, theme.number);  // a refused value leaves the counter as it was; ★ then gives 1
    applyTheme(window, theme.number);
}

void saveThemeSetting(const ThemeState& theme)
{
    shell::saveTheme(shell::settingsFilePath(), theme.number);
}

Program::Program(ProgramServices services)
    : m_services(std::move(services)), m_tune(m_services.makeTunePlayer)
{
    // The web addresses and the time a run may spend on each service are read once, at start; the theme
    // is read as the window is prepared.
    const collect::ServiceAddresses addresses = shell::readServiceAddresses(shell::settingsFilePath());
    collect::FetchLimits limits;
    limits.pacing.serviceBudget = shell::readServiceBudget(shell::settingsFilePath());
    prepareWindow(m_window, m_theme);
    // The portfolio last used, with its codes in the code box.
    m_portfolios = new shell::PortfolioChooser(m_window, {[] { return shell::settingsFilePath(); },
                                                          m_services.showMessage, m_services.askPortfolioName,
                                                          m_services.confirm,
                                                          [this] { m_results->closeMenuWindows(); }});
    m_portfolios->load();

    const exporting::ExportServices exportServices{m_services.clock, m_services.saveDialog,
                                                   m_services.showMessage};
    // The menu's windows are handed where the settings live, the theme in force, the clipboard, the
    // message box, the export's way of asking for a file, for its chart, and the clock quotes age by.
    windows::ResultsServices results{
        m_services.openWebAddress, m_services.clipboard,
        windows::WindowServices{
            [] { return shell::settingsFilePath(); }, [this] { return m_theme.number; }, m_services.clipboard,
            m_services.showMessage,
            [exportServices](QWidget* owner) { return exporting::askChartImagePath(owner, exportServices); },
            [] { return std::chrono::system_clock::now(); }},
        m_services.sortSeed};
    m_results = std::make_unique<windows::ResultsController>(m_window, addresses, std::move(limits),
                                                             std::move(results));
    connectThemeLabel(m_window, m_theme, [this](std::int32_t theme) { m_results->applyTheme(theme); });

    QObject::connect(m_window.exportLabel(), &shell::ClickLabel::pressed, &m_window, [this, exportServices] {
        results::AnalysisSession& session = m_results->session();
        exporting::exportResults(
            &m_window, m_window.resultsList(), [&session] { return session.tableSize(); }, exportServices);
    });
    QObject::connect(m_window.importLabel(), &shell::ClickLabel::pressed, &m_window,
                     [this] { openImportWindow(&m_window, m_window.codeBox(), importServices()); });
    QObject::connect(m_window.aboutLabel(), &shell::ClickLabel::pressed, &m_window, [this] {
        openAbout(&m_window, {m_tune, m_services.openAboutAddress});
    });

    // The one handler of the window's closing: the order of the shutdown is written out there.
    QObject::connect(&m_window, &shell::MainWindow::aboutToClose, &m_window, [this] { shutDown(); });
}

shell::ImportServices Program::importServices() const
{
    return {[] { return shell::settingsFilePath(); },
            m_services.clipboard,
            m_services.showMessage,
            m_services.askImportPath,
            m_services.askHoldingsCsvPath,
            [this] { m_results->closeMenuWindows(); }};
}

void Program::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_results->shutdown();
    m_portfolios->saveCodeBox();
    saveThemeSetting(m_theme);
}

int runProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The desktop entry the package installs (corvelle.desktop): desktops show its name and icon for the
    // window.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvelle"));
    // Fusion paints every control from its palette, so the theme colours show whatever the desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Qt's own dialogs speak Chinese, like the rest of the program.
    QTranslator qtTranslator;
    if (loadQtTranslation(qtTranslator, QLocale::system()))
        QApplication::installTranslator(&qtTranslator);

    Program program(desktopServices());
    program.window().show();
    QApplication::exec();
    // Closing the window shut the program down; a loop that ended otherwise does it here.
    program.shutDown();

    // The settings are written and the workers joined; only the tune may still be busy closing its sound
    // device. A thread left inside FluidSynth while exit unloads the libraries under it could crash the
    // program on its way out, so after the grace period the process ends at once, without running the
    // remaining destructors.
    if (!program.stopTuneBeforeExit(kTuneExitGraceMs)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace corvelle::app
