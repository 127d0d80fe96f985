// The windowing services the program's logic uses, over Qt Widgets. GBK texts cross into Qt here and
// nowhere else.
#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace corvelle::app {

// GBK bytes to a QString and back; characters GBK cannot hold become "?".
[[nodiscard]] QString toQString(const std::string& gbk);
[[nodiscard]] std::string toGbk(const QString& text);

// A 0x00BBGGRR colour value (red in the lowest byte) as a QColor.
[[nodiscard]] QColor colourFromBgr(unsigned int bgr);

// Label and edit box texts.
void setControlText(QLabel* label, const std::string& gbk);
void setControlText(QPlainTextEdit* edit, const std::string& gbk);
// The edit box's whole text with CR LF between lines, as a platform edit box returns it.
[[nodiscard]] std::string editBoxText(const QPlainTextEdit* edit);

// The report list. Rows and columns count from 0.
void deleteAllRows(QTreeWidget* list);
void appendEmptyRow(QTreeWidget* list);
void setCellText(QTreeWidget* list, int row, int column, const std::string& gbk);
[[nodiscard]] int rowCount(const QTreeWidget* list);
[[nodiscard]] int columnCount(const QTreeWidget* list);
[[nodiscard]] std::string cellText(const QTreeWidget* list, int row, int column);
[[nodiscard]] std::string columnTitle(const QTreeWidget* list, int column);
// The first selected row, or -1 when none is selected.
[[nodiscard]] int currentSelection(const QTreeWidget* list);

// Colours: background (and for labels and edit boxes the text colour) take effect at once.
void setBackgroundColour(QWidget* widget, unsigned int bgr);
void setTextColour(QWidget* widget, unsigned int bgr);
// The report list's background behind item texts.
void setTextBackgroundColour(QTreeWidget* list, unsigned int bgr);

// The program's message box: caption "信息：", one OK button, modal; returns when closed. A detail that
// is not empty shows in smaller type below the text.
void showMessage(const std::string& gbkText, const std::string& gbkDetail = {});

// Opens an address with the system's default handler; the result is not examined.
void openWebAddress(const std::string& address);

// The message box and the browser as the classes that use them receive them: the program hands in the
// two functions above, tests hand in fakes. An empty one shows or opens nothing.
using MessageBoxService = std::function<void(const std::string& gbkText, const std::string& gbkDetail)>;
using WebAddressOpener = std::function<void(const std::string& address)>;

}  // namespace corvelle::app
