// The windowing services the program's logic uses, over Qt Widgets. GBK texts cross into Qt here and
// nowhere else.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPoint;
class QTableWidgetItem;
class QAbstractItemView;
class QVariant;
class QWidget;

namespace corvelle::shell {

// GBK bytes to a QString and back; characters GBK cannot hold become "?".
[[nodiscard]] QString toQString(const std::string& gbk);
[[nodiscard]] std::string toGbk(const QString& text);

// A 0x00BBGGRR colour value (red in the lowest byte) as a QColor.
[[nodiscard]] QColor colourFromBgr(unsigned int bgr);

// The one way texts reach tooltips and labels. Qt reads a tooltip, and a label left to guess, as rich
// text when it looks like markup, and rich text loads what an <img> tag names: a name from a web page
// could make the window open a file, a device or a network share. Every text from the web or from
// 配置.ini (and, for simplicity, every other text too) goes through these and shows as typed;
// scripts/check-plain-text.sh keeps the other ways out of the program.
//
// A tooltip text that Qt shows as it is: unchanged when Qt would not read it as markup, else written
// out as markup that shows it literally (escaped, blanks and line breaks kept).
[[nodiscard]] QString plainToolTip(const QString& text);
[[nodiscard]] QString plainToolTip(const std::string& gbk);
void setPlainToolTip(QWidget* widget, const QString& text);
void setPlainToolTip(QTableWidgetItem* item, const QString& text);
// What a list model gives for a cell's role: for the tooltip role the text as a plain tooltip, nothing for
// an empty text or any other role.
[[nodiscard]] QVariant plainToolTipData(int role, const std::string& gbk);
// Shows a tooltip at once (for widgets that work out their tooltip when hovered); with an area, it stays
// while the pointer is inside it.
void showPlainToolTip(const QPoint& globalPosition, const QString& text, QWidget* widget,
                      const QRect& area = {});
void hideToolTip();
// A label that shows its text as it is, never as markup.
[[nodiscard]] QLabel* newPlainLabel(QWidget* parent);

// Label and edit box texts.
void setControlText(QLabel* label, const std::string& gbk);
void setControlText(QPlainTextEdit* edit, const std::string& gbk);
// The edit box's whole text with CR LF between lines, as a platform edit box returns it.
[[nodiscard]] std::string editBoxText(const QPlainTextEdit* edit);

// A list read through its model, its texts as GBK. Rows and columns count from 0; a cell, title or count
// the list lacks gives the empty text or 0.
[[nodiscard]] int rowCount(const QAbstractItemView* list);
[[nodiscard]] int columnCount(const QAbstractItemView* list);
[[nodiscard]] std::string cellText(const QAbstractItemView* list, int row, int column);
[[nodiscard]] std::string columnTitle(const QAbstractItemView* list, int column);
// The first selected row, or -1 when none is selected.
[[nodiscard]] int currentSelection(const QAbstractItemView* list);

// Colours: background (and for labels and edit boxes the text colour) take effect at once.
void setBackgroundColour(QWidget* widget, unsigned int bgr);
void setTextColour(QWidget* widget, unsigned int bgr);
// The report list's background behind item texts: kept on the list, painted by its model from
// textBackground (a brush, or nothing before a colour was set).
void setTextBackgroundColour(QAbstractItemView* list, unsigned int bgr);
[[nodiscard]] QVariant textBackground(const QAbstractItemView* list);

// The program's message box: caption "信息：", one OK button, modal; returns when closed. A detail that
// is not empty shows in smaller type below the text.
void showMessage(const std::string& gbkText, const std::string& gbkDetail = {});

// The program's question box: caption "确认：", 是 and 否 (否 the default), modal; true for 是.
[[nodiscard]] bool askConfirmation(const std::string& gbkQuestion);

// Opens an address with the system's default handler; the result is not examined.
void openWebAddress(const std::string& address);

// The message box and the browser as the classes that use them receive them: the program hands in the
// two functions above, tests hand in fakes. An empty one shows or opens nothing.
using MessageBoxService = std::function<void(const std::string& gbkText, const std::string& gbkDetail)>;
using WebAddressOpener = std::function<void(const std::string& address)>;

}  // namespace corvelle::shell
