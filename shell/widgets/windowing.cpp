// The windowing services over Qt Widgets.
#include "shell/widgets/windowing.h"

#include "collect/web_address.h"
#include "shell/bgr_colour.h"
#include "text/charset.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QBrush>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidgetItem>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace corvelle::shell {

namespace {

// The report list keeps its text background here, where its model reads it for every row it paints.
constexpr char kTextBackgroundProperty[] = "corvelleTextBackground";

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

QVariant plainToolTipData(int role, const std::string& gbk)
{
    if (role != Qt::ToolTipRole || gbk.empty())
        return {};
    return plainToolTip(gbk);
}

int rowCount(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list->model();
    return model ? model->rowCount() : 0;
}

int columnCount(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list->model();
    return model ? model->columnCount() : 0;
}

std::string cellText(const QAbstractItemView* list, int row, int column)
{
    const QAbstractItemModel* model = list->model();
    if (model == nullptr || row < 0 || column < 0 || row >= model->rowCount() ||
        column >= model->columnCount())
        return {};
    return toGbk(model->data(model->index(row, column)).toString());
}

std::string columnTitle(const QAbstractItemView* list, int column)
{
    const QAbstractItemModel* model = list->model();
    if (model == nullptr || column < 0 || column >= model->columnCount())
        return {};
    return toGbk(model->headerData(column, Qt::Horizontal).toString());
}

int currentSelection(const QAbstractItemView* list)
{
    const QItemSelectionModel* selection = list->selectionModel();
    if (selection == nullptr)
        return -1;
    int first = -1;
    for (const QModelIndex& index : selection->selectedIndexes()) {
        if (first < 0 || index.row() < first)
            first = index.row();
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

void setTextBackgroundColour(QAbstractItemView* list, unsigned int bgr)
{
    list->setProperty(kTextBackgroundProperty, colourFromBgr(bgr));
    // The rows are painted from the model, which asks for the colour as it paints them.
    list->viewport()->update();
}

QVariant textBackground(const QAbstractItemView* list)
{
    const QVariant colour = list->property(kTextBackgroundProperty);
    if (!colour.isValid())
        return {};
    return QBrush(colour.value<QColor>());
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

bool askConfirmation(const std::string& gbkQuestion)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("确认："), toQString(gbkQuestion),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);  // Enter alone never destroys anything
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

void openWebAddress(const std::string& address)
{
    // Whatever the caller checked, the browser is never handed anything but a web address.
    if (collect::isWebAddress(address))
        QDesktopServices::openUrl(QUrl(toQString(address)));
}

}  // namespace corvelle::shell
