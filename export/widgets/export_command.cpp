// The export command: save dialog, format choice by extension, the two writers and their messages.
#include "export/widgets/export_command.h"

#include "export/list_view_exporter.h"
#include "export/text_export.h"
#include "export/widgets/qt_list_source.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "text/error_text.h"

#include <QFileDialog>
#include <QStringList>
#include <QTreeView>

#include <filesystem>
#include <utility>

namespace corvelle::exporting {

namespace {

// The command's fixed texts, converted to GBK once.
struct ExportTexts {
    std::string dialogTitle = text::utf8ToGbk("保存文件");
    std::string defaultFilters = text::utf8ToGbk("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*");
    std::string exportFilters = text::utf8ToGbk("TXT文本|*.txt| Excel工作表|*.xls");
    std::string listIncomplete = text::utf8ToGbk("稍等，列表内数据还未加载完毕");
    std::string textFailed = text::utf8ToGbk("导出到文本，失败？");
    std::string chartTitle = text::utf8ToGbk("保存图片");
    std::string chartFilters = text::utf8ToGbk("PNG图片(*.png)|*.png");
    std::string chartNameSuffix = text::utf8ToGbk(".持仓穿透");
    std::string sheetFailed = text::utf8ToGbk("导出到工作表，失败？");
};

const ExportTexts& texts()
{
    static const ExportTexts kTexts;
    return kTexts;
}

constexpr std::string_view kDefaultNameSuffix = ".Marlune";

// Paths travel as UTF-8 on every platform: QFile::encodeName would give the ANSI code page on Windows
// (GBK on a Chinese system), which loses every character outside it.
std::string utf8Path(const QString& path)
{
    return path.toUtf8().toStdString();
}

QString pathText(const std::string& path)
{
    return QString::fromUtf8(path);
}

// What Qt's dialog shows for one entry of the type list.
QString nameFilterText(const FileFilter& filter)
{
    QString patterns = shell::toQString(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return shell::toQString(filter.description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// A refill that has not finished yet leaves the list shorter than the table (or, just begun, empty).
bool listIncomplete(int rows, const std::function<std::size_t()>& tableSize)
{
    const std::size_t records = tableSize ? tableSize() : 0;
    return rows <= 0 || static_cast<std::size_t>(rows) < records;
}

void tell(const ExportServices& services, const std::string& gbkText, const std::string& gbkDetail = {})
{
    if (services.showMessage)
        services.showMessage(gbkText, gbkDetail);
}

// The folder both save dialogs open in, with its separator at the end: an installed program's own folder
// belongs to the system and takes no files from the user.
std::string proposedDirectory(const ExportServices& services)
{
    const std::string executable =
        services.executableDirectory ? services.executableDirectory() : platform::executableDirectory();
    return platform::withTrailingSeparator(platform::exportDirectory(executable));
}

}  // namespace

SaveDialogAnswer runQtSaveDialog(const SaveDialogRequest& request)
{
    QFileDialog dialog(request.owner, shell::toQString(request.title), pathText(request.initialDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A chosen file is replaced without a question, and the extension rule applied after the dialog may
    // change the name, so a question about the typed name could be about the wrong file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);

    QStringList nameFilters;
    for (const FileFilter& filter : request.filters)
        nameFilters << nameFilterText(filter);
    dialog.setNameFilters(nameFilters);
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters.at(request.filterIndex - 1));
    dialog.selectFile(shell::toQString(request.defaultName));

    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return {};

    // Qt may tidy the blanks of a filter text, so the selection is matched the same way.
    const QString selected = dialog.selectedNameFilter().simplified();
    int selectedFilter = request.filterIndex;
    for (qsizetype i = 0; i < nameFilters.size(); ++i) {
        if (nameFilters.at(i).simplified() == selected)
            selectedFilter = static_cast<int>(i) + 1;
    }
    return {utf8Path(files.first()), selectedFilter};
}

std::string askSaveFileName(const SaveDialogFunction& dialog, QWidget* owner,
                            const std::string& initialDirectory, const std::optional<std::string>& title,
                            const std::string& defaultName, const std::optional<std::string>& filters,
                            int filterIndex, bool keepDirectory)
{
    const std::string workingDirectory = platform::currentDirectory();

    SaveDialogRequest request;
    request.owner = owner;
    request.initialDirectory = initialDirectory.empty() ? workingDirectory : initialDirectory;
    request.title = title.value_or(texts().dialogTitle);
    request.defaultName = defaultName;
    request.filters = parseFilters(filters.value_or(texts().defaultFilters));
    request.filterIndex = filterIndex < 1 ? 1 : filterIndex;
    if (static_cast<std::size_t>(request.filterIndex) > request.filters.size())
        request.filterIndex = 1;

    const SaveDialogAnswer answer = dialog ? dialog(request) : SaveDialogAnswer{};

    // The settings file is looked up in the working directory, so a dialog that wandered must not move it.
    if (!keepDirectory && !workingDirectory.empty())
        platform::setCurrentDirectory(workingDirectory);

    return withChosenExtension(answer.path, request.filters, answer.selectedFilter);
}

std::string askChartImagePath(QWidget* owner, const ExportServices& services)
{
    const LocalDateTime now = services.clock ? services.clock() : currentLocalDateTime();
    return askSaveFileName(services.saveDialog, owner, proposedDirectory(services), texts().chartTitle,
                           dateTimeStamp(now) + texts().chartNameSuffix, texts().chartFilters, 1);
}

void exportResults(QWidget* owner, QTreeView* resultsList, const std::function<std::size_t()>& tableSize,
                   const ExportServices& services)
{
    ListViewExporter sheetWriter;
    const QtListSource list(resultsList);

    const int rows = list.rowCount();
    if (rows == 0)
        return;
    if (listIncomplete(rows, tableSize)) {
        tell(services, texts().listIncomplete);
        return;
    }

    const LocalDateTime now = services.clock ? services.clock() : currentLocalDateTime();
    const std::string defaultName = dateTimeStamp(now) + std::string(kDefaultNameSuffix);
    const std::string path = askSaveFileName(services.saveDialog, owner, proposedDirectory(services),
                                             std::nullopt, defaultName, texts().exportFilters, 1);

    const std::string extension = extensionOfName(fileNameOfPath(path));
    // The dialog keeps a name typed as "报告.TXT"; refusing it here would write nothing and say nothing.
    const bool asText = isExtension(extension, "txt");
    const bool asSheet = isExtension(extension, "xls");
    if (!asText && !asSheet)
        return;

    // The dialog ran an event loop in which rows of an earlier refill may have arrived: export only a
    // complete list. Each writer then reads every cell in one go on this thread, where no row can
    // arrive, so the file holds one consistent list.
    if (listIncomplete(list.rowCount(), tableSize)) {
        tell(services, texts().listIncomplete);
        return;
    }

    const std::filesystem::path target = platform::pathFromUtf8(path);
    if (asText) {
        if (const platform::WriteOutcome written = platform::replaceFileContent(target, listToText(list));
            !written.ok)
            tell(services, texts().textFailed, text::displayErrorText(written.error));
        return;
    }
    // A refused binding needs no check of its own: the unbound writer then reports failure.
    sheetWriter.bindToList(&list);
    if (const platform::WriteOutcome written = sheetWriter.writeHtmlTable(target, TitleRow::Omitted);
        !written.ok)
        tell(services, texts().sheetFailed, text::displayErrorText(written.error));
}

}  // namespace corvelle::exporting
