// Texts from the web that look like markup, on real widgets offscreen: a fund site on 127.0.0.1 whose fund
// names, stock names and industry boards carry <img src=…>, <a href>, <b>/<i> and &lt;, analysed by the
// real results side. Every window that shows them is opened, every cell and every widget with a tooltip
// is hovered (Qt then shows the tooltip at once), and whatever a label, a cell or a tooltip shows must be
// the text as the page typed it. The file the <img> tags name is watched: nothing may open it.
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "tests/results/analysis_fixtures.h"
#include "tests/results/results_qt_support.h"
#include "tests/support/file_opens.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/support/working_directory.h"
#include "tools/sample-site/sample_site.h"
#include "windows/widgets/fund_holders_dialog.h"
#include "windows/widgets/fund_overlap_window.h"
#include "windows/widgets/holdings_change_window.h"
#include "windows/widgets/lookthrough_window.h"
#include "windows/widgets/results_controller.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvelle::windows {
namespace {

using testing::gbk;
using testing::writeFileBytes;

QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A text as a page types it, and a word of it that shows whether markup was read: a surface showing the
// word must show the whole text.
struct Hostile {
    std::string typed;  // UTF-8
    std::string word;
};

// One text shown somewhere: where, what a reader sees there, and for a tooltip that repeats its cell (a
// long name is cut in the cell), that cell's text.
struct Surface {
    std::string where;
    QString shown;
    bool cell = false;  // Qt draws a cell's text as it is, whatever it holds
    std::optional<QString> repeats{};
};

// What a label shows: its text, or what its text reads as when the label takes it for markup.
QString shownText(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The tooltip on screen now, as shown; empty when none is.
QString shownToolTip()
{
    if (!QToolTip::isVisible())
        return {};
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                return shownText(label);
    return {};
}

std::string name(const QObject* object)
{
    return object->objectName().toStdString();
}

// Hovers at a point of widget as the window system does after the pointer rests: Qt shows the tooltip
// there at once. What the tooltip showed, if one was expected.
void hover(QWidget* widget, const QPoint& at, const QString& expected, const std::string& where,
           std::vector<Surface>& tips, std::optional<QString> repeats = std::nullopt)
{
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    if (expected.isEmpty())
        return;
    EXPECT_TRUE(QToolTip::isVisible()) << where << ": no tooltip shown";
    EXPECT_EQ(QToolTip::text(), expected) << where;
    tips.push_back({where + " (tooltip)", shownToolTip(), false, std::move(repeats)});
}

// Every label, cell, header and tooltip of window as shown, every tab of it in turn (and in the 持仓变化
// window the stocks of every fund). repeatingTips: the window's cell tooltips repeat their cells.
void sweep(QWidget* window, std::vector<Surface>& shown, std::vector<Surface>& tips, bool repeatingTips)
{
    const auto sweepVisible = [&] {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible())
                shown.push_back({"label " + name(label), shownText(label)});
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisible() && !widget->toolTip().isEmpty())
                hover(widget, widget->rect().center(), widget->toolTip(), "tooltip of " + name(widget), tips);
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || qobject_cast<QHeaderView*>(view) != nullptr)
                continue;
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                shown.push_back({name(view) + " row header",
                                 model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(), true});
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const std::string where =
                        name(view) + " cell " + std::to_string(row) + "," + std::to_string(column);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    shown.push_back({where, text, true});
                    view->scrollTo(index);
                    const QRect cell = view->visualRect(index);
                    if (cell.isValid() && view->viewport()->rect().contains(cell.center()))
                        hover(view->viewport(), cell.center(), index.data(Qt::ToolTipRole).toString(), where,
                              tips, repeatingTips ? std::optional<QString>(text) : std::nullopt);
                }
            }
        }
    };
    QTabWidget* tabs = window->findChild<QTabWidget*>();
    auto* funds = window->findChild<QTableWidget*>(QStringLiteral("表格_基金变化"));
    for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
        if (tabs) {
            tabs->setCurrentIndex(tab);
            testing::processPosted();
        }
        // The 持仓变化 window shows the stocks of the fund selected above them: every fund in turn.
        const int picks = funds != nullptr && funds->isVisible() ? funds->rowCount() : 1;
        for (int pick = 0; pick < picks; ++pick) {
            if (funds != nullptr && funds->isVisible())
                funds->selectRow(pick);
            sweepVisible();
        }
    }
}

const std::vector<std::string> kFundWords{"提示基金", "粗体基金", "实体基金", "链接基金"};
const std::vector<std::string> kStockWords{"粗体股", "实体股", "图片股", "链接股"};
const std::vector<std::string> kIndustryWords{"斜体行业", "实体行业", "图片行业", "链接行业"};

class WebTextTest : public ::testing::Test {
protected:
    WebTextTest()
    {
        writeFileBytes(watchedFile, "\x89PNG\r\n\x1a\n");
        // "<img src=…>" names the watched file by its whole path, and a relative "w.png" from the working
        // folder, where a rich-text tooltip would look first.
        const std::string path = folder.utf8("w.png");
        const std::string elsewhere = "<a href=http://127.0.0.1:9/>";
        hostile = {
            {"<img src=" + path + ">提示基金", "提示基金"},
            {"<b>粗体基金</b>", "粗体基金"},
            {"&lt;实体基金", "实体基金"},
            {elsewhere + "链接基金</a>", "链接基金"},
            {"<b>粗体股</b>", "粗体股"},
            {"&lt;实体股", "实体股"},
            {"<img src=" + path + ">图片股", "图片股"},
            {elsewhere + "链接股</a>", "链接股"},
            {"<i>斜体行业</i>", "斜体行业"},
            {"&lt;实体行业", "实体行业"},
            {"<img src=w.png>图片行业", "图片行业"},
            {"<a href=#top>链接行业</a>", "链接行业"},
        };
        auto data = std::make_shared<samplesite::SiteData>();
        data->stocks = {{"1", "600101", hostile[4].typed, "10.00", hostile[8].typed},
                        {"0", "000102", hostile[5].typed, "20.00", hostile[9].typed},
                        {"1", "600103", hostile[6].typed, "30.00", hostile[10].typed},
                        {"0", "000104", hostile[7].typed, "40.00", hostile[11].typed}};
        const auto holdings = [](std::initializer_list<int> stocks) {
            std::vector<samplesite::Holding> rows;
            const char* codes[] = {"600101", "000102", "600103", "000104"};
            const char* markets[] = {"1", "0", "1", "0"};
            for (int stock : stocks)
                rows.push_back({markets[stock], codes[stock], std::to_string(9 - stock) + ".50%"});
            return rows;
        };
        data->funds = {
            {"110101", hostile[0].typed, samplesite::LinkStyle::Page, samplesite::PageKind::Normal,
             "2026-09-30", holdings({0, 1, 2, 3})},
            {"110102", hostile[1].typed, samplesite::LinkStyle::Page, samplesite::PageKind::Normal,
             "2026-09-30", holdings({0, 1, 2})},
            {"110103", hostile[2].typed, samplesite::LinkStyle::Unify, samplesite::PageKind::Normal,
             "2026-09-30", holdings({1, 2, 3})},
            {"110104", hostile[3].typed, samplesite::LinkStyle::Page, samplesite::PageKind::Normal,
             "2026-06-30", holdings({0, 3})},
        };
        samplesite::registerSampleSite(server.server(), data);
        server.start();
        writeFileBytes(folder.file("配置.ini"),
                       gbk("[持有金额]\r\n110101=10000\r\n110102=20000\r\n110103=30000\r\n110104=40000\r\n"));
        const collect::ServiceAddresses addresses{server.baseUrl() + "/", server.baseUrl(), server.baseUrl()};
        ResultsServices services;
        services.windows = {[this] { return settings; }, [] { return 1; }, nullptr, {}};
        view = std::make_unique<ResultsController>(window, addresses, testing::testLimits(),
                                                   std::move(services));
        window.show();
    }
    ~WebTextTest() override
    {
        view->shutdown();
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->close();
        testing::processPosted();
    }

    void analyse()
    {
        shell::setControlText(window.codeBox(), "110101\r\n110102\r\n110103\r\n110104");
        QTest::mouseClick(window.analyseLabel(), Qt::LeftButton);
        ASSERT_TRUE(testing::waitUntil([&] {
            return !view->session().isRunning() &&
                   shell::rowCount(window.resultsList()) == static_cast<int>(view->session().tableSize());
        }));
        view->session().waitForWorkers();
        testing::processPosted();
    }

    // Opens the menu entry's window over the list's row and hands back the window it opened.
    QWidget* open(int row, const char* entryName, const char* windowName)
    {
        QTreeView* list = window.resultsList();
        list->setCurrentIndex(list->model()->index(row, 0));
        QAction* entry = testing::freshResultsMenuEntry(window, entryName);
        if (entry == nullptr || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        testing::processPosted();
        QWidget* opened = nullptr;
        for (QWidget* child : window.findChildren<QWidget*>(QString::fromUtf8(windowName)))
            if (child->isVisible())
                opened = child;
        return opened;
    }

    testing::TempDir folder;
    const std::filesystem::path watchedFile = folder.file("w.png");
    std::string settings = folder.utf8("配置.ini");
    std::vector<Hostile> hostile;
    corvelle::testing::TestServer server;
    shell::MainWindow window;
    std::unique_ptr<ResultsController> view;
};

TEST_F(WebTextTest, EveryWindowShowsMarkupFromTheWebAsTypedAndOpensNothingItNames)
{
    testing::WorkingDirectory inFolder(folder.path());
    testing::FileOpenWatch watch(watchedFile);
    // The watch sees an open where the system tells of opens at all, so "no open" below means something.
    if (watch.takeOpens().has_value()) {
        QFile probe(QString::fromStdString(folder.utf8("w.png")));
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
        probe.close();
        ASSERT_EQ(watch.takeOpens(), 1);
    }

    analyse();
    ASSERT_EQ(shell::rowCount(window.resultsList()), 4);

    struct Window {
        const char* name;
        // Opens the window (for each row of the list, where it shows one row); nothing: the main window.
        const char* entry;
        const char* objectName;
        bool perRow;
        bool repeatingTips;
        std::vector<std::string> shownWords;    // must show somewhere
        std::vector<std::string> toolTipWords;  // must show in a tooltip
    };
    const auto all = [](std::initializer_list<std::vector<std::string>> lists) {
        std::vector<std::string> words;
        for (const auto& list : lists)
            words.insert(words.end(), list.begin(), list.end());
        return words;
    };
    const Window windows[] = {
        {"main window", nullptr, nullptr, false, false, all({kStockWords, kIndustryWords}), kIndustryWords},
        {"持有基金",
         "菜单项_持有基金",
         "对话框_持有基金",
         true,
         false,
         all({kFundWords, kStockWords, kIndustryWords}),
         {}},
        {"基金重合度", "菜单项_基金重合度", "窗口_基金重合度", false, false, kFundWords, {}},
        {"我的持仓穿透",
         "菜单项_持仓穿透",
         "窗口_持仓穿透",
         false,
         false,
         all({kFundWords, kStockWords, kIndustryWords}),
         {}},
        // The stocks here come from the archive's reply, an HTML table: its cells hold what the reply's
        // markup shows, and each tooltip repeats its cell.
        {"持仓变化", "菜单项_持仓变化", "窗口_持仓变化", false, true, all({kFundWords, kStockWords}),
         all({kFundWords, kStockWords})},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        std::vector<Surface> shown;
        std::vector<Surface> tips;
        if (w.entry == nullptr) {
            sweep(&window, shown, tips, w.repeatingTips);
        } else {
            for (int row = 0; row < (w.perRow ? shell::rowCount(window.resultsList()) : 1); ++row) {
                QWidget* opened = open(row, w.entry, w.objectName);
                ASSERT_NE(opened, nullptr);
                if (auto* changes = qobject_cast<HoldingsChangeWindow*>(opened)) {
                    ASSERT_TRUE(testing::waitUntil([&] { return !changes->fetching(); }));
                }
                sweep(opened, shown, tips, w.repeatingTips);
                opened->close();
                testing::processPosted();
            }
        }
        shown.insert(shown.end(), tips.begin(), tips.end());

        // A tooltip that repeats its cell shows exactly the cell's text. Elsewhere, wherever a word of a text
        // shows, the whole text shows as the page typed it: no tag read, no entity decoded. (Cells are drawn
        // as they are; what they hold is the reading's business.)
        for (const Surface& surface : shown) {
            if (surface.repeats) {
                EXPECT_EQ(surface.shown.toStdString(), surface.repeats->toStdString()) << surface.where;
                continue;
            }
            if (surface.cell)
                continue;
            for (const Hostile& h : hostile) {
                if (surface.shown.contains(q(h.word))) {
                    EXPECT_TRUE(surface.shown.contains(q(h.typed)))
                        << surface.where << " shows \"" << surface.shown.toStdString() << "\" for \""
                        << h.typed << "\"";
                }
            }
        }
        // And each text the window carries does show.
        const auto showsSomewhere = [](const std::vector<Surface>& surfaces, const std::string& word) {
            for (const Surface& surface : surfaces)
                if (surface.shown.contains(q(word)))
                    return true;
            return false;
        };
        for (const std::string& word : w.shownWords)
            EXPECT_TRUE(showsSomewhere(shown, word)) << word << " shows nowhere";
        for (const std::string& word : w.toolTipWords)
            EXPECT_TRUE(showsSomewhere(tips, word)) << word << " shows in no tooltip";
        EXPECT_EQ(watch.takeOpens().value_or(0), 0) << "a shown text made Qt open " << watchedFile;
    }
}

}  // namespace
}  // namespace corvelle::windows
