// 导入持仓: a small window that reads a list of holdings from the clipboard or a file, shows what it
// found before anything changes, and on 确定 puts the codes into the code box and the amounts into the
// portfolio in use; 导出持仓 writes the code box's codes and their amounts as a CSV file it reads back.
#pragma once

#include "shell/holdings_import.h"
#include "shell/widgets/windowing.h"

#include <QDialog>

#include <functional>
#include <string>

class QClipboard;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace corvelle::shell {

// What the window needs from the program. An empty part does nothing: no 配置.ini is read or written,
// nothing is pasted, no box is shown, no file is asked for.
struct ImportServices {
    // Where 配置.ini is at the moment of reading or writing.
    std::function<std::string()> settingsPath;
    // Where 粘贴 reads from.
    QClipboard* clipboard = nullptr;
    MessageBoxService showMessage;
    // The file to read (打开…) or to write (导出持仓…), a UTF-8 path; the empty text when cancelled.
    std::function<std::string(QWidget* owner)> askOpenPath;
    std::function<std::string(QWidget* owner)> askSavePath;
    // Called before 确定 writes the amounts: the windows that weigh them close, saving what was typed
    // into them first, so that none shows or later saves amounts the import replaced.
    std::function<void()> beforeWrite;
};

// The window, its controls named for tests: 按钮_粘贴, 按钮_打开, 按钮_导出持仓, 标签_导入说明,
// 表格_导入预览, 选项_添加更新, 选项_全部替换, 按钮_确定, 按钮_取消.
class ImportWindow : public QDialog {
    Q_OBJECT

public:
    ImportWindow(QPlainTextEdit* codeBox, ImportServices services, QWidget* parent = nullptr);

private:
    void paste();
    void openFile();
    void exportHoldings();
    void confirm();
    // Shows what was read, or why nothing was; 确定 is open only while something was read.
    void showRead(const std::string& gbkSource, const text::DecodedText& decoded);
    void say(const std::string& gbkText);

    QPlainTextEdit* m_codeBox;
    ImportServices m_services;
    text::HoldingLines m_lines;
    QLabel* m_summary = nullptr;
    QTableWidget* m_preview = nullptr;
    QRadioButton* m_addAndUpdate = nullptr;
    QRadioButton* m_replaceAll = nullptr;
    QPushButton* m_confirm = nullptr;
};

// Opens the window over owner, modal to it, and deletes it when closed.
void openImportWindow(QWidget* owner, QPlainTextEdit* codeBox, const ImportServices& services);

// The program's file dialogs for the window (Qt's own, in Chinese, the same everywhere): which text file
// to read, and where to write the CSV (".csv" added to a name without it).
[[nodiscard]] std::string askImportFilePath(QWidget* owner);
[[nodiscard]] std::string askHoldingsCsvPath(QWidget* owner);

}  // namespace corvelle::shell
