// The windowing services over Qt Widgets.
#include "shell/widgets/windowing.h"

#include "collect/web_address.h"
#include "shell/bgr_colour.h"
#include "text/charset.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidgetItem>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace corvelle::app {

namespace {

// The report list keeps its text background here, so rows appended later get it too.
constexpr char kTextBackgroundProperty[] = "corvelleTextBackground";

// Rows taken out of the report list, freed a few thousand per pass of the event loop. Freeing 100,000 rows
// at once holds the window for tens of milliseconds. The rows go with this object, so whatever is left
// when the list itself goes is freed then.
class TakenRows final : public QObject {
public:
    static constexpr qsizetype kRowsPerPass = 8192;

    TakenRows(QList<QTreeWidgetItem*> rows, QObject* parent) : QObject(parent), m_rows(std::move(rows))
    {
        QTimer::singleShot(0, this, &TakenRows::freeSome);
    }
    ~TakenRows() override { qDeleteAll(m_rows.begin() + m_freed, m_rows.end()); }
    TakenRows(const TakenRows&) = delete;
    TakenRows& operator=(const TakenRows&) = delete;

private:
    void freeSome()
    {
        const qsizetype end = std::min(m_freed + kRowsPerPass, m_rows.size());
        qDeleteAll(m_rows.begin() + m_freed, m_rows.begin() + end);
        m_freed = end;
        if (m_freed == m_rows.size())
            deleteLater();
        else
            QTimer::singleShot(0, this, &TakenRows::freeSome);
    }

    QList<QTreeWidgetItem*> m_rows;
    qsizetype m_freed = 0;
};

QTreeWidgetItem* itemAt(const QTreeWidget* list, int row, int column)
{
    if (column < 0 || column >= list->columnCount())
        return nullptr;
    return list->topLevelItem(row);
}

void paintTextBackground(QTreeWidgetItem* item, const QBrush& brush, int columns)
{
    for (int column = 0; column < columns; ++column)
        item->setBackground(column, brush);
}

// Edit boxes and lists paint their fields with the Base and Text roles, everything else with Window and
// WindowText.
bool paintsField(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, unsigned int bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colourFromBgr(bgr));
    widget->setPalette(palette);
}

}  // namespace

QString toQString(const std::string& gbk)
{
    return QString::fromStdString(text::gbkToUtf8(gbk));
}

std::string toGbk(const QString& text)
{
    return text::utf8ToGbk(text.toStdString());
}

QColor colourFromBgr(unsigned int bgr)
{
    return QColor(redOf(bgr), greenOf(bgr), blueOf(bgr));
}

QString plainToolTip(const QString& text)
{
    // Escaped only when Qt would read markup (its own test, the one QToolTip applies), so a plain tooltip
    // keeps its text for readers of toolTip(). Blanks stay as typed, lines as given.
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + escaped + QStringLiteral("</p>");
}

QString plainToolTip(const std::string& gbk)
{
    return plainToolTip(toQString(gbk));
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
}

void setPlainToolTip(QTableWidgetItem* item, const QString& text)
{
    item->setToolTip(plainToolTip(text));
}

void setPlainToolTip(QTreeWidgetItem* item, int column, const QString& text)
{
    item->setToolTip(column, plainToolTip(text));
}

void showPlainToolTip(const QPoint& globalPosition, const QString& text, QWidget* widget, const QRect& area)
{
    QToolTip::showText(globalPosition, plainToolTip(text), widget, area);
}

void hideToolTip()
{
    QToolTip::hideText();
}

QLabel* newPlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);  // owned by the parent
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setControlText(QLabel* label, const std::string& gbk)
{
    label->setTextFormat(Qt::PlainText);  // a text from a web page must never be read as markup
    label->setText(toQString(gbk));
}

void setControlText(QPlainTextEdit* edit, const std::string& gbk)
{
    QString text = toQString(gbk);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(text);
}

std::string editBoxText(const QPlainTextEdit* edit)
{
    QString text = edit->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return toGbk(text);
}

void deleteAllRows(QTreeWidget* list)
{
    // Not clear(): that resets the model, and a list reset from 100,000 rows spends about 100 ms on the
    // next pass of the event loop. Taking the rows out is one removal and costs a few milliseconds.
    QList<QTreeWidgetItem*> rows = list->invisibleRootItem()->takeChildren();
    if (rows.size() <= TakenRows::kRowsPerPass)
        qDeleteAll(rows);
    else
        new TakenRows(std::move(rows), list);  // owned by the list
}

void appendEmptyRow(QTreeWidget* list)
{
    auto* item = new QTreeWidgetItem(list);  // owned by the list
    QVariant textBackground = list->property(kTextBackgroundProperty);
    if (textBackground.isValid())
        paintTextBackground(item, QBrush(textBackground.value<QColor>()), list->columnCount());
}

void setCellText(QTreeWidget* list, int row, int column, const std::string& gbk)
{
    if (QTreeWidgetItem* item = itemAt(list, row, column))
        item->setText(column, toQString(gbk));
}

int rowCount(const QTreeWidget* list)
{
    return list->topLevelItemCount();
}

int columnCount(const QTreeWidget* list)
{
    return list->columnCount();
}

std::string cellText(const QTreeWidget* list, int row, int column)
{
    const QTreeWidgetItem* item = itemAt(list, row, column);
    return item ? toGbk(item->text(column)) : std::string();
}

std::string columnTitle(const QTreeWidget* list, int column)
{
    if (column < 0 || column >= list->columnCount())
        return {};
    return toGbk(list->headerItem()->text(column));
}

int currentSelection(const QTreeWidget* list)
{
    int first = -1;
    for (QTreeWidgetItem* item : list->selectedItems()) {
        int row = list->indexOfTopLevelItem(item);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    return first;
}

void setBackgroundColour(QWidget* widget, unsigned int bgr)
{
    if (paintsField(widget)) {
        setPaletteColour(widget, QPalette::Base, bgr);
        return;
    }
    setPaletteColour(widget, QPalette::Window, bgr);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, unsigned int bgr)
{
    setPaletteColour(widget, paintsField(widget) ? QPalette::Text : QPalette::WindowText, bgr);
}

void setTextBackgroundColour(QTreeWidget* list, unsigned int bgr)
{
    QColor colour = colourFromBgr(bgr);
    list->setProperty(kTextBackgroundProperty, colour);
    QBrush brush(colour);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        paintTextBackground(list->topLevelItem(row), brush, list->columnCount());
}

void showMessage(const std::string& gbkText, const std::string& gbkDetail)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8("信息："), toQString(gbkText), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (!gbkDetail.empty()) {
        box.setInformativeText(toQString(gbkDetail));
        // Qt reads an informative text as markup when it looks like some; a detail (a file name, the
        // system's words) is shown as it is.
        for (QLabel* label : box.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void openWebAddress(const std::string& address)
{
    // Whatever the caller checked, the browser is never handed anything but a web address.
    if (collect::isWebAddress(address))
        QDesktopServices::openUrl(QUrl(toQString(address)));
}

}  // namespace corvelle::app
