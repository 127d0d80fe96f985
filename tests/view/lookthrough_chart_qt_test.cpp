// The look-through chart on a real widget offscreen: its bars follow the data in order and length, their
// labels say name, amount and share, and the picture it saves has its size and the theme's colours where
// the background and the bars lie, in each theme. No golden screenshot: fonts differ between machines.
#include "view/widgets/lookthrough_chart.h"

#include "shell/bgr_colour.h"
#include "shell/theme_colours.h"
#include "shell/widgets/windowing.h"
#include "tests/support/gbk.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle::view {
namespace {

using testing::gbk;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Two groups as the core makes them from the hand-computed three funds.
ChartBars threeFundBars()
{
    return {{{gbk("贵州茅台"), 117'133, 804},
             {gbk("五粮液"), 48'486, 333},
             {gbk("宁德时代"), 25'900, 178},
             {gbk("苹果"), 11'100, 76},
             {gbk("腾讯控股"), 0, 0}},
            {{gbk("白酒Ⅱ"), 165'620, 1137}, {gbk("电池"), 25'900, 178}, {gbk("未分类"), 19'322, 133}}};
}

TEST(LookThroughChart, BarsFollowTheDataInOrderLengthAndLabels)
{
    LookThroughChart chart;
    EXPECT_EQ(chart.objectName(), q("图表_持仓穿透"));
    EXPECT_TRUE(chart.layoutBars().empty());
    chart.setBars(threeFundBars());
    chart.resize(520, chart.minimumSizeHint().height());

    const std::vector<DrawnBar> drawn = chart.layoutBars();
    ASSERT_EQ(drawn.size(), 8U);
    const std::vector<QString> labels{q("贵州茅台"), q("五粮液"), q("宁德时代"), q("苹果"),
                                      q("腾讯控股"), q("白酒Ⅱ"),  q("电池"),     q("未分类")};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].label, labels[i]) << i;
        EXPECT_EQ(drawn[i].industry, i >= 5) << i;
        if (i > 0 && drawn[i].industry == drawn[i - 1].industry) {
            EXPECT_GT(drawn[i].bar.top(), drawn[i - 1].bar.bottom()) << "one row under the other: " << i;
            EXPECT_LE(drawn[i].bar.width(), drawn[i - 1].bar.width()) << "largest first: " << i;
        }
        EXPECT_LE(drawn[i].bar.right(), chart.width()) << i;
    }
    EXPECT_EQ(drawn[0].value, q("1171.33 元  8.04%"));
    EXPECT_EQ(drawn[5].value, q("1656.20 元  11.37%"));
    EXPECT_EQ(drawn[7].value, q("193.22 元  1.33%"));
    // Each group's largest bar is the longest; the others in proportion to their amounts.
    EXPECT_EQ(drawn[0].bar.width(), drawn[5].bar.width());
    EXPECT_NEAR(drawn[1].bar.width(), drawn[0].bar.width() * 48'486.0 / 117'133.0, 1.0);
    EXPECT_NEAR(drawn[6].bar.width(), drawn[5].bar.width() * 25'900.0 / 165'620.0, 1.0);
    EXPECT_TRUE(drawn[4].bar.isEmpty()) << "no money, no bar";
    EXPECT_GT(drawn[5].bar.top(), drawn[4].bar.bottom()) << "the industries under the stocks";

    // New data: the chart follows it.
    ChartBars one;
    one.stocks = {{gbk("招商银行"), 100, 10'000}};
    one.industries = {{gbk("股份制银行Ⅱ"), 100, 10'000}};
    chart.setBars(one);
    const std::vector<DrawnBar> redrawn = chart.layoutBars();
    ASSERT_EQ(redrawn.size(), 2U);
    EXPECT_EQ(redrawn[0].label, q("招商银行"));
    EXPECT_EQ(redrawn[1].value, q("1.00 元  100.00%"));
}

TEST(LookThroughChart, AskForTheHeightOfItsRowsAndShortenLongNames)
{
    LookThroughChart chart;
    const int empty = chart.minimumSizeHint().height();
    chart.setBars(threeFundBars());
    const int eight = chart.minimumSizeHint().height();
    EXPECT_GT(eight, empty);
    ChartBars many = threeFundBars();
    const std::string longName = gbk("一个名字非常非常长的行业板块名称用来检验截断是否正确");
    many.industries.push_back({longName, 1, 0});
    chart.setBars(many);
    EXPECT_GT(chart.minimumSizeHint().height(), eight) << "one more row";

    chart.resize(340, chart.minimumSizeHint().height());
    const std::vector<DrawnBar> drawn = chart.layoutBars();
    ASSERT_EQ(drawn.size(), 9U);
    EXPECT_TRUE(drawn.back().label.endsWith(QChar(0x2026))) << drawn.back().label.toStdString();
    EXPECT_GT(drawn.back().bar.width(), 0) << "the smallest amount still shows";
    for (const DrawnBar& bar : drawn)
        EXPECT_LT(bar.bar.left(), chart.width() / 2) << "names leave room for the bars";
}

TEST(LookThroughChart, AmountsBesideTheBarsAreNeverCut)
{
    ChartBars bars = threeFundBars();
    // A fortune in one stock with a long name: the widest amount text beside the longest bar.
    bars.stocks.front().label = gbk("一个名字非常非常长的股票名称用来检验截断是否正确");
    bars.stocks.front().amount = 9'999'999'999'999;
    for (const int width : {300, 340, 480, 900}) {
        LookThroughChart chart;
        chart.setBars(bars);
        chart.resize(width, chart.minimumSizeHint().height());
        const QFontMetrics metrics(chart.font());
        for (const DrawnBar& bar : chart.layoutBars()) {
            EXPECT_GE(bar.text.width(), metrics.horizontalAdvance(bar.value)) << bar.value.toStdString();
            EXPECT_LE(bar.text.right(), chart.width() - 1) << bar.value.toStdString() << " at " << width;
            EXPECT_GT(bar.text.left(), bar.bar.right()) << "right of its bar, at " << width;
        }
    }
}

TEST(LookThroughChart, ThePictureHasItsSizeAndTheThemesColours)
{
    for (std::int32_t theme : {1, 2, 3}) {
        LookThroughChart chart;
        chart.setTheme(theme);
        chart.setBars(threeFundBars());
        chart.resize(480, chart.minimumSizeHint().height() + 40);
        const QImage image = chart.image();
        EXPECT_EQ(image.size(), chart.size()) << theme;

        const app::ThemeColours colours = app::themeColours(theme);
        const QColor background = app::colourFromBgr(colours.windowBackground);
        EXPECT_EQ(chart.colours().background, background) << theme;
        EXPECT_EQ(chart.colours().text, app::colourFromBgr(colours.captionText)) << theme;
        EXPECT_NE(chart.colours().bar, background) << theme;
        EXPECT_EQ(image.pixelColor(1, 1), background) << "a corner, theme " << theme;
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), background) << theme;
        for (const DrawnBar& bar : chart.layoutBars()) {
            if (bar.bar.isEmpty())
                continue;
            EXPECT_EQ(image.pixelColor(bar.bar.center()), chart.colours().bar)
                << bar.label.toStdString() << ", theme " << theme;
            EXPECT_EQ(image.pixelColor(bar.bar.left() - 2, bar.bar.top()), background)
                << "just before the bar, theme " << theme;
        }
    }
    // The bars of the three themes: orange-red on black, light teal on teal (not black, though black
    // differs more in brightness), cyan on black.
    EXPECT_EQ(chartColours(1).bar, app::colourFromBgr(app::themeColours(1).buttonText));
    EXPECT_EQ(chartColours(2).bar, app::colourFromBgr(app::themeColours(2).fieldBackground));
    EXPECT_EQ(chartColours(3).bar, app::colourFromBgr(app::themeColours(3).buttonBackground));
}

}  // namespace
}  // namespace corvelle::view
