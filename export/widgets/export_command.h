// The export command behind the "导出" label: asks for a file name and writes the results list as
// tab-separated text (.txt) or as an HTML table that spreadsheet programs open (.xls).
#pragma once

#include "export/file_naming.h"
#include "shell/widgets/windowing.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTreeView;
class QWidget;

namespace corvelle::exporting {

// What the save dialog is asked. Paths are UTF-8 (platform::pathFromUtf8 makes them paths); texts are GBK.
struct SaveDialogRequest {
    QWidget* owner = nullptr;
    std::string initialDirectory;
    std::string title;
    std::string defaultName;
    std::vector<FileFilter> filters;
    int filterIndex = 1;  // 1-based, always valid when filters is not empty
};

// The dialog's answer: the path as the user confirmed it (empty when cancelled) and the filter
// selected at that moment (1-based).
struct SaveDialogAnswer {
    std::string path;
    int selectedFilter = 1;
};

using SaveDialogFunction = std::function<SaveDialogAnswer(const SaveDialogRequest&)>;

// Qt's own save dialog (not the desktop's native one, so it behaves the same everywhere); it never
// asks before replacing a file.
[[nodiscard]] SaveDialogAnswer runQtSaveDialog(const SaveDialogRequest& request);

// What the export command needs from the program; the program hands in the real ones, tests fakes.
struct ExportServices {
    // The local date and time the proposed file name is made from; the program hands in
    // currentLocalDateTime.
    std::function<LocalDateTime()> clock;
    // Asks for the file name; the program hands in runQtSaveDialog. None: the export is cancelled.
    SaveDialogFunction saveDialog;
    // Says why nothing was written; the write's own error goes in the detail. None: nothing is said.
    shell::MessageBoxService showMessage;
    // The folder the program's executable lies in (UTF-8), from which the folder the dialogs propose is
    // decided. None: the running executable's folder.
    std::function<std::string()> executableDirectory{};
};

// Runs on the UI thread when the label is pressed. Does nothing for an empty list; shows the waiting
// message while the list holds fewer rows than the result table (tableSize), before the dialog and
// again after it; otherwise writes the chosen file and shows a message only when the write failed, with
// what failed below it.
void exportResults(QWidget* owner, QTreeView* resultsList, const std::function<std::size_t()>& tableSize,
                   const ExportServices& services);

// Asks for the file the look-through chart is saved to, as the export asks for its own: the services'
// dialog in the export's folder (platform::exportDirectory: the working directory for an installed
// program, else the executable's folder), a name made of the date and time ("2021-10-30-09-05-07.持仓穿透"),
// the PNG type, the working directory kept. The path with ".png", or the empty text when cancelled.
[[nodiscard]] std::string askChartImagePath(QWidget* owner, const ExportServices& services);

// Asks dialog for a file name and returns the chosen path as UTF-8, with the selected
// type's extension added by withChosenExtension, or the empty text when cancelled. initialDirectory
// empty: the current working directory. title and filters (GBK, "description|pattern|...") default
// to "保存文件" and "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*"; filterIndex 0 means 1. Unless
// keepDirectory, the working directory is set back afterwards, whatever the dialog did.
[[nodiscard]] std::string askSaveFileName(const SaveDialogFunction& dialog, QWidget* owner,
                                          const std::string& initialDirectory = {},
                                          const std::optional<std::string>& title = std::nullopt,
                                          const std::string& defaultName = {},
                                          const std::optional<std::string>& filters = std::nullopt,
                                          int filterIndex = 0, bool keepDirectory = false);

}  // namespace corvelle::exporting
