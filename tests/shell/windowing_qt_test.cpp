// The windowing services on real widgets: GBK texts in and out, list operations, colours, the message
// box and the opening of web addresses.
#include "shell/widgets/windowing.h"

#include "tests/support/gbk.h"
#include "text/charset.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvelle::shell {
namespace {

using testing::gbk;

TEST(GbkTexts, CrossIntoQtAndBackUnchanged)
{
    const char* texts[] = {
        "", "600519", "贵州茅台", "腾讯控股 00700", "价格▼", "100 % , 解析基金代码 002264 中…… ", "€"};
    for (const char* text : texts) {
        // Each text must cross both ways unchanged, the empty text and pure ASCII included.
        EXPECT_EQ(toQString(gbk(text)), QString::fromUtf8(text)) << text;
        EXPECT_EQ(toGbk(QString::fromUtf8(text)), gbk(text)) << text;
    }
    // The emoji is two UTF-16 units, yet exactly one "?" is expected in its place.
    EXPECT_EQ(toGbk(QString::fromUtf8("a😀b")), "a?b") << "a character GBK cannot hold";
}

TEST(ColourFromBgr, RedIsTheLowestByte)
{
    // The lowest byte FF becomes red 255, the middle 69 green 105, and the top 2A blue 42.
    EXPECT_EQ(colourFromBgr(0x2A69FF), QColor(255, 105, 42));
    EXPECT_EQ(colourFromBgr(0xDFFE01), QColor(1, 254, 223));
}

TEST(LabelText, IsShownAsPlainTextWhateverItHolds)
{
    QLabel label;
    // A tag and an entity must reach the label literally; the PlainText check ensures QLabel will
    // not interpret them later.
    setControlText(&label, "<b>600519</b>&amp;");
    EXPECT_EQ(label.text(), QStringLiteral("<b>600519</b>&amp;"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(PlainToolTip, ShowsTheTextAsTypedOnTheTooltipItself)
{
    struct Case {
        const char* name;
        const char* text;
        const char* shown;  // what the tooltip's own label shows, lines joined by "|"
    };
    const Case cases[] = {
        {"plain", "贵州茅台 9.87%", "贵州茅台 9.87%"},
        {"a tag", "<b>粗体</b>", "<b>粗体</b>"},
        {"a picture", "<img src=w.png>提示", "<img src=w.png>提示"},
        {"a link", "<a href=http://127.0.0.1:9/>链接</a>", "<a href=http://127.0.0.1:9/>链接</a>"},
        {"an entity", "&lt;实体 &amp;", "&lt;实体 &amp;"},
        {"blanks kept", "<i>a  b</i>   c", "<i>a  b</i>   c"},
        {"lines kept", "<b>行业</b>\n110011  9.50%", "<b>行业</b>|110011  9.50%"},
    };
    QWidget owner;
    owner.resize(200, 100);
    // The owner is shown so the hover event goes to a widget on screen.
    owner.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        setPlainToolTip(&owner, text);
        // A synthetic hover at local (10, 10), with its global position, makes QWidget's own event
        // handling pop up the tooltip it holds.
        QHelpEvent hover(QEvent::ToolTip, QPoint(10, 10), owner.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&owner, &hover);
        ASSERT_TRUE(QToolTip::isVisible());
        QLabel* shownTip = nullptr;
        // Qt's tooltip is a top-level QLabel with this object name; the last visible one found is
        // taken.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
                shownTip = qobject_cast<QLabel*>(widget);
        ASSERT_NE(shownTip, nullptr);
        QString shown = shownTip->text();
        // When the tooltip label renders markup, QTextDocument turns it into what a reader
        // actually sees. The comparison is then between visible text and the typed text, whatever
        // escaping setPlainToolTip applied.
        if (shownTip->textFormat() == Qt::RichText ||
            (shownTip->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        // Rendered line breaks come out as U+2028 and plain ones as "\n"; both become "|" to match
        // the expected texts.
        shown.replace(QChar::LineSeparator, QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
        EXPECT_EQ(shown.toStdString(), c.shown);
        // A text Qt would not read as markup stays as it is, for whoever reads toolTip().
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(owner.toolTip(), text);
        }
        // Hiding the tooltip makes the next case's isVisible check depend on its own hover only.
        QToolTip::hideText();
    }
}

TEST(EditBoxText, HasCrLfBetweenLines)
{
    QPlainTextEdit edit;
    setControlText(&edit, "481010\r\n002264\r\n\r\n110011");
    // The empty line between CRLFs still counts as a block, giving four.
    EXPECT_EQ(edit.blockCount(), 4);
    EXPECT_EQ(editBoxText(&edit), "481010\r\n002264\r\n\r\n110011");

    setControlText(&edit, "");
    EXPECT_EQ(editBoxText(&edit), "");
    setControlText(&edit, "481010\r\n");
    // A trailing CRLF leaves an empty last block, and editBoxText must give back the final CRLF
    // for it.
    EXPECT_EQ(editBoxText(&edit), "481010\r\n");
}

TEST(EditBoxText, TypedLinesComeBackWithCrLf)
{
    QPlainTextEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("481010"));
    // Return starts a new block, which editBoxText reports as CRLF rather than the editor's own
    // separator.
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("002264"));
    EXPECT_EQ(editBoxText(&edit), "481010\r\n002264");
}

// A list of the given GBK rows under the given GBK titles, its header strip hidden as the results list's.
std::unique_ptr<QTreeView> listOf(const std::vector<std::string>& titles,
                                  const std::vector<std::vector<std::string>>& rows)
{
    auto list = std::make_unique<QTreeView>();
    // The model is sized rows × titles up front and parented to the list, so it is deleted with
    // it. Cells a row does not name stay without an item.
    auto* model = new QStandardItemModel(static_cast<int>(rows.size()), static_cast<int>(titles.size()),
                                         list.get());  // owned by the list
    QStringList texts;
    for (const std::string& title : titles)
        texts << toQString(title);
    model->setHorizontalHeaderLabels(texts);
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            model->setItem(static_cast<int>(row), static_cast<int>(column),
                           new QStandardItem(toQString(rows[row][column])));  // owned by the model
    list->setModel(model);
    // The header is hidden, so the checks below must still read titles and column counts from the
    // model.
    list->setHeaderHidden(true);
    return list;
}

TEST(ReportList, IsReadThroughItsModelAsGbk)
{
    const auto list = listOf({gbk("股票代码"), "b", "c", "d", "e"},
                             {{"600519", gbk("股票0")}, {"000001", gbk("股票1")}, {"", gbk("股票2")}});
    EXPECT_EQ(columnCount(list.get()), 5) << "the hidden header strip still counts its columns";
    EXPECT_EQ(columnTitle(list.get(), 0), gbk("股票代码"));
    // Columns run 0 to 4, so 5 and -1 are both outside and must give an empty title.
    EXPECT_EQ(columnTitle(list.get(), 5), "");
    EXPECT_EQ(columnTitle(list.get(), -1), "");
    ASSERT_EQ(rowCount(list.get()), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cellText(list.get(), row, 1), gbk("股票") + std::to_string(row));
    EXPECT_EQ(cellText(list.get(), 1, 0), "000001");
    // Row 0 gave only two values, so column 4 has no item at all.
    EXPECT_EQ(cellText(list.get(), 0, 4), "") << "a cell never set is empty";

    // Out of range: nothing is read.
    EXPECT_EQ(cellText(list.get(), 3, 0), "");
    EXPECT_EQ(cellText(list.get(), 0, 5), "");
    EXPECT_EQ(cellText(list.get(), -1, 0), "");
    EXPECT_EQ(cellText(list.get(), 0, -1), "");

    // Without a model every reader must fall back: zero counts, empty texts, no selection.
    QTreeView bare;  // no model at all
    EXPECT_EQ(rowCount(&bare), 0);
    EXPECT_EQ(columnCount(&bare), 0);
    EXPECT_EQ(cellText(&bare, 0, 0), "");
    EXPECT_EQ(columnTitle(&bare, 0), "");
    EXPECT_EQ(currentSelection(&bare), -1);
}

TEST(ReportList, CurrentSelectionIsTheSelectedRowOrMinusOne)
{
    const auto list = listOf({"a", "b", "c", "d", "e"}, {{"0"}, {"1"}, {"2"}, {"3"}});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    EXPECT_EQ(currentSelection(list.get()), -1);
    // With SelectRows, setting the current index at column 3 selects all of row 2, and the row
    // number is what comes back.
    list->setCurrentIndex(list->model()->index(2, 3));
    EXPECT_EQ(currentSelection(list.get()), 2);
    // clearSelection leaves the current index in place, yet -1 is expected, so currentSelection
    // follows the selection, not the current index.
    list->clearSelection();
    EXPECT_EQ(currentSelection(list.get()), -1);
}

TEST(Colours, ListTextBackgroundIsKeptForTheModelToPaint)
{
    const auto list = listOf({"a", "b", "c", "d", "e"}, {{"0"}});
    EXPECT_FALSE(textBackground(list.get()).isValid()) << "no colour before a theme set one";
    setTextBackgroundColour(list.get(), 0x3B2E03);
    // 0x3B2E03 gives red 03 = 3, green 2E = 46, blue 3B = 59.
    EXPECT_EQ(textBackground(list.get()).value<QBrush>().color(), QColor(3, 46, 59));
    setTextBackgroundColour(list.get(), 0x00FF00);
    EXPECT_EQ(textBackground(list.get()).value<QBrush>().color(), QColor(0, 255, 0))
        << "a new theme replaces it";
}

TEST(PlainToolTip, ModelDataGivesTheToolTipRoleOnlyAndAsPlainText)
{
    struct Case {
        const char* name;
        int role;
        std::string text;
        QVariant expected;
    };
    // The markup case is compared with whatever plainToolTip makes of the same text, so this test
    // does not fix that form itself.
    const Case cases[] = {
        {"plain text", Qt::ToolTipRole, gbk("481010 5.5%"), QString::fromUtf8("481010 5.5%")},
        {"markup shows as typed", Qt::ToolTipRole, "<b>x</b>", plainToolTip(QStringLiteral("<b>x</b>"))},
        {"empty text gives none", Qt::ToolTipRole, "", QVariant()},
        {"other roles give none", Qt::DisplayRole, "text", QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainToolTipData(c.role, c.text), c.expected) << c.name;
    // That form must differ from the raw markup, or Qt would render the tags.
    EXPECT_NE(plainToolTipData(Qt::ToolTipRole, "<b>x</b>").toString(), QStringLiteral("<b>x</b>"));
}

TEST(Colours, FieldsUseBaseAndTextLabelsWindowAndWindowText)
{
    QPlainTextEdit edit;
    QLabel label;
    // 0x0000FF has its lowest byte set, so it is red, and edit fields take it as Base, not Window.
    setBackgroundColour(&edit, 0x0000FF);
    setTextColour(&edit, 0x00FF00);
    setBackgroundColour(&label, 0xFF0000);
    setTextColour(&label, 0x00FFFF);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // The label paints its Window colour only with autoFillBackground on.
    EXPECT_TRUE(label.autoFillBackground());
}

TEST(MessageBox, HasTheCaptionOneOkButtonAndIsApplicationModal)
{
    QString caption;
    QString text;
    int buttons = -1;
    bool applicationModal = false;
    bool ownerless = false;
    // showMessage blocks in its own event loop, so this zero-delay timer fires while the box is
    // up. It records what it sees, then clicks Ok so showMessage returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        applicationModal = box->windowModality() == Qt::ApplicationModal;
        ownerless = box->parentWidget() == nullptr;
        box->button(QMessageBox::Ok)->click();
    });
    // The GBK text must arrive in the box converted to the same Unicode text.
    showMessage(gbk("列表尚未填完，请稍候。"));
    EXPECT_EQ(caption, QString::fromUtf8("信息："));
    EXPECT_EQ(text, QString::fromUtf8("列表尚未填完，请稍候。"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(applicationModal);
    EXPECT_TRUE(ownerless);
}

TEST(MessageBox, ADetailShowsAsPlainTextBelowTheText)
{
    struct Shown {
        QString text;
        QString detail;
        Qt::TextFormat detailFormat = Qt::AutoText;
    };
    const struct {
        const char* name;
        std::string detail;
        Shown expected;
    } cases[] = {
        {"no detail", "", {QString::fromUtf8("导出失败"), QString(), Qt::AutoText}},
        {"markup stays text",
         gbk("<b>rename</b>: 权限不够"),
         {QString::fromUtf8("导出失败"), QString::fromUtf8("<b>rename</b>: 权限不够"), Qt::PlainText}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh Shown, captured by reference, so nothing carries over from the
        // previous box.
        Shown shown;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown.text = box->text();
            shown.detail = box->informativeText();
            // The detail label is found by Qt's own object name. If it is absent, the format stays
            // AutoText, which is what the no-detail case expects.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                shown.detailFormat = label->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
        showMessage(gbk("导出失败"), c.detail);
        EXPECT_EQ(shown.text, c.expected.text) << c.name;
        EXPECT_EQ(shown.detail, c.expected.detail) << c.name;
        EXPECT_EQ(shown.detailFormat, c.expected.detailFormat) << c.name;
    }
}

// Stands in for the desktop's browser: Qt hands it the addresses of the schemes it is registered for.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> urls;

public slots:
    // open must be a slot, because QDesktopServices calls the handler by the method name passed to
    // setUrlHandler.
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST(OpenWebAddress, HandsOnlyWebAddressesToTheDesktop)
{
    UrlRecorder recorder;
    // Non-web schemes get the recorder too, so an address wrongly passed on would be caught rather
    // than reach a real program.
    const char* schemes[] = {"http", "https", "file", "javascript", "mailto", "ftp"};
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    openWebAddress("http://127.0.0.1:18731/sh600519.html");
    // An upper-case scheme must still be accepted.
    openWebAddress("HTTPS://quote.example/unify/r/1.600519");
    openWebAddress("file:///etc/passwd");
    openWebAddress("javascript:alert(1)");
    openWebAddress("mailto:someone@example.com");
    openWebAddress("ftp://example.com/x");
    // A scheme with no host and a bare path must both be refused.
    openWebAddress("http://");
    openWebAddress("/sh600519.html");

    // The handlers are removed before any ASSERT can return early, so none is left pointing at the
    // recorder once it is destroyed.
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    ASSERT_EQ(recorder.urls.size(), 2U);
    EXPECT_EQ(recorder.urls[0], QUrl(QStringLiteral("http://127.0.0.1:18731/sh600519.html")));
    // Only the host is compared, so the scheme's case in the stored address does not matter.
    EXPECT_EQ(recorder.urls[1].host(), QStringLiteral("quote.example"));
}

}  // namespace
}  // namespace corvelle::shell

#include "windowing_qt_test.moc"
