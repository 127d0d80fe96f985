// The results list's Qt view as the writers see it: GBK cells and titles, and the kind test.
#include "export/list_view_exporter.h"
#include "export/text_export.h"
#include "export/widgets/qt_list_source.h"
#include "shell/widgets/windowing.h"
#include "tests/export/export_lists.h"
#include "tests/export/golden_file.h"
#include "tests/support/results_list_qt.h"
#include "tests/support/temp_dir.h"

#include <QListWidget>
#include <QTableWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace corvelle::exporting {
namespace {

// A results list made by deriving from the report list, as a window may do to add behaviour.
class DerivedResultsView : public QTreeView {
    Q_OBJECT
};

// Fills the tree with the results rows and titles through the shared helper, as the results list
// shows them.
void fillResults(QTreeView& list)
{
    testing::showInResultsList(list, testing::resultsRows(), testing::resultsTitles());
}

TEST(QtListSource, ReadsTheTreeAsTheListShowsIt)
{
    QTreeView tree;
    fillResults(tree);
    tree.setHeaderHidden(true);  // the results list hides its header; its titles still count
    const QtListSource source(&tree);
    // A plain QTreeView reports the results-list kind.
    EXPECT_EQ(source.kind(), kResultsListKind);
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.columnCount(), 5);
    EXPECT_EQ(source.cellText(0, 1), testing::gbk("贵州茅台"));
    EXPECT_EQ(source.columnTitle(4), testing::gbk("出现次数"));
    // Reads past the last row or column, and a negative title index, give empty strings.
    EXPECT_EQ(source.cellText(3, 0), "");
    EXPECT_EQ(source.cellText(0, 5), "");
    EXPECT_EQ(source.columnTitle(-1), "");
    // The Qt source must give the same bytes as the in-memory results list, which is why both
    // share one golden file.
    EXPECT_TRUE(testing::matchesGolden(listToText(source), "results-3rows.txt"));
}

TEST(QtListSource, WritersReadTheRealList)
{
    DerivedResultsView tree;
    fillResults(tree);
    const QtListSource source(&tree);
    ListViewExporter exporter;
    // The derived view has its own Q_OBJECT class name, yet binding must still succeed. The
    // message shows the kind actually reported.
    ASSERT_TRUE(exporter.bindToList(&source)) << "a derived report list keeps its kind: " << source.kind();

    testing::TempDir folder;
    // Each title setting is written to its own file and compared with the same golden files as the
    // in-memory list.
    for (const auto& [titleRow, golden] : {std::pair{TitleRow::Omitted, "results-3rows.xls"},
                                           std::pair{TitleRow::Included, "results-3rows-titled.xls"}}) {
        const std::string path = folder.file(golden).string();
        ASSERT_TRUE(exporter.writeHtmlTable(path, titleRow));
        EXPECT_TRUE(testing::matchesGolden(testing::readFileBytes(path), golden));
    }
}

TEST(QtListSource, OtherControlsAreRefused)
{
    QTableWidget table(3, 5);
    QListWidget plainList;
    plainList.addItem(QStringLiteral("600519"));
    testing::TempDir folder;
    for (const QWidget* control :
         {static_cast<const QWidget*>(&table), static_cast<const QWidget*>(&plainList)}) {
        // For these controls the kind is the Qt class name. They read as zero rows even with an
        // item added, binding is refused and no file is created.
        const QtListSource source(control);
        SCOPED_TRACE(source.kind());
        EXPECT_EQ(source.kind(), control->metaObject()->className());
        EXPECT_EQ(source.rowCount(), 0);
        ListViewExporter exporter;
        EXPECT_FALSE(exporter.bindToList(&source));
        const std::string path = folder.file("out.xls").string();
        EXPECT_FALSE(exporter.writeHtmlTable(path, TitleRow::Omitted));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
}  // namespace corvelle::exporting

#include "qt_list_source_qt_test.moc"
