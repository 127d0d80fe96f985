// The look-through chart on a real widget offscreen: its bars follow the data in order and length, their
// labels say name, amount and share, and the picture it saves has its size and the theme's colours where
// the background and the bars lie, in each theme. No golden screenshot: fonts differ between machines.
#include "windows/widgets/lookthrough_chart.h"

#include "shell/bgr_colour.h"
#include "shell/theme_colours.h"
#include "shell/widgets/windowing.h"
#include "tests/support/gbk.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corvelle::windows {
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
    // One scale: the largest amount of both groups (白酒Ⅱ) has the longest bar, every other one in
    // proportion to its amount, stocks and industries alike.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_LE(drawn[i].bar.width(), drawn[5].bar.width()) << i;
    EXPECT_NEAR(drawn[0].bar.width(), drawn[5].bar.width() * 117'133.0 / 165'620.0, 1.0);
    EXPECT_NEAR(drawn[1].bar.width(), drawn[5].bar.width() * 48'486.0 / 165'620.0, 1.0);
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

// Bars of the two groups compare by length: a larger amount never gets a shorter bar, whichever group it
// is in, and every bar starts at the same left edge (once seen: 4,497.50 元 drawn 16 px beside 3,110 元
// drawn 60 px; 3,738 元 and 12,775 元 drawn equally long).
TEST(LookThroughChart, BothGroupsOnOneScale)
{
    struct Case {
        const char* name;
        std::vector<Fen> stocks;
        std::vector<Fen> industries;
    };
    const std::vector<Case> cases = {
        {"a larger stock beside a smaller industry", {449'750, 100'000}, {311'000, 10'000}},
        {"a small stock beside a much larger industry", {373'800}, {1'277'500, 373'800}},
        {"industries all smaller than the largest stock", {900'000, 800'000, 5'000}, {700'000, 1}},
        {"one fen against a fortune", {1}, {999'999'999'999}},
    };
    for (const Case& c : cases) {
        ChartBars bars;
        for (const Fen amount : c.stocks)
            bars.stocks.push_back({gbk("股票"), amount, 0});
        for (const Fen amount : c.industries)
            bars.industries.push_back({gbk("行业"), amount, 0});
        for (const int width : {360, 700}) {
            LookThroughChart chart;
            chart.setBars(bars);
            chart.resize(width, chart.minimumSizeHint().height());
            const std::vector<DrawnBar> drawn = chart.layoutBars();
            ASSERT_EQ(drawn.size(), c.stocks.size() + c.industries.size()) << c.name;
            std::vector<Fen> amounts = c.stocks;
            amounts.insert(amounts.end(), c.industries.begin(), c.industries.end());
            const Fen largest = *std::max_element(amounts.begin(), amounts.end());
            int longest = 0;
            for (const DrawnBar& bar : drawn)
                longest = std::max(longest, bar.bar.width());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const std::string where =
                    std::string(c.name) + ", bar " + std::to_string(i) + " at " + std::to_string(width);
                EXPECT_EQ(drawn[i].bar.left(), drawn[0].bar.left()) << where;
                // At least 2 px for any amount above 0, else in proportion to the largest of both groups.
                const double expected = std::max(2.0, longest * static_cast<double>(amounts[i]) / largest);
                EXPECT_NEAR(drawn[i].bar.width(), expected, 1.0) << where;
                for (std::size_t j = 0; j < drawn.size(); ++j) {
                    if (amounts[i] > amounts[j]) {
                        EXPECT_GE(drawn[i].bar.width(), drawn[j].bar.width()) << where << " against " << j;
                    }
                }
            }
        }
    }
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

        const shell::ThemeColours colours = shell::themeColours(theme);
        const QColor background = shell::colourFromBgr(colours.windowBackground);
        EXPECT_EQ(chart.colours().background, background) << theme;
        // The caption colour, but in theme 2 lightened: its grey reads too faintly on the teal.
        const QColor caption = shell::colourFromBgr(colours.captionText);
        if (theme == 2) {
            EXPECT_GT(chart.colours().text.lightness(), caption.lightness());
            EXPECT_EQ(chart.colours().text.hsvSaturation(), 0) << "still a grey";
        } else {
            EXPECT_EQ(chart.colours().text, caption) << theme;
        }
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
    // differs more in brightness; lightened until it stands out enough), cyan on black.
    EXPECT_EQ(chartColours(1).bar, shell::colourFromBgr(shell::themeColours(1).buttonText));
    const QColor field = shell::colourFromBgr(shell::themeColours(2).fieldBackground);
    EXPECT_NEAR(chartColours(2).bar.hsvHue(), field.hsvHue(), 12) << "still the field's teal";
    EXPECT_GT(chartColours(2).bar.value(), field.value()) << "lighter than the field";
    EXPECT_EQ(chartColours(3).bar, shell::colourFromBgr(shell::themeColours(3).buttonBackground));
}

// WCAG 2's relative luminance and contrast ratio, worked out here from the colours' channels.
double relativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In every theme the captions read at 4.5:1 or more against the chart's background and the bars stand
// out at 3:1 or more, measured on the picture the chart draws: the background, the bars' pixels, and the
// text's most contrasting pixel in each title and label.
TEST(LookThroughChart, TextAndBarsStandOutInEveryTheme)
{
    // A known answer: theme 2's caption grey on its teal has about 2.5:1, too little.
    const shell::ThemeColours second = shell::themeColours(2);
    EXPECT_NEAR(contrastRatio(shell::colourFromBgr(second.captionText),
                              shell::colourFromBgr(second.windowBackground)),
                2.52, 0.01);
    for (std::int32_t theme : {1, 2, 3}) {
        LookThroughChart chart;
        chart.setTheme(theme);
        chart.setBars(threeFundBars());
        chart.resize(480, chart.minimumSizeHint().height());
        const QImage image = chart.image();
        const QColor background = image.pixelColor(1, 1);
        EXPECT_EQ(background, chart.colours().background) << theme;
        EXPECT_GE(contrastRatio(chart.colours().text, background), 4.5) << "text, theme " << theme;
        EXPECT_GE(contrastRatio(chart.colours().bar, background), 3.0) << "bars, theme " << theme;
        for (const DrawnBar& bar : chart.layoutBars()) {
            if (!bar.bar.isEmpty()) {
                const QColor drawn = image.pixelColor(bar.bar.center());
                EXPECT_GE(contrastRatio(drawn, background), 3.0)
                    << bar.label.toStdString() << ", theme " << theme;
            }
            // The label's strokes: its most contrasting pixel is the text colour itself.
            double strongest = 0.0;
            for (int y = bar.labelArea.top(); y <= bar.labelArea.bottom(); ++y)
                for (int x = bar.labelArea.left(); x <= bar.labelArea.right(); ++x)
                    strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), background));
            EXPECT_GE(strongest, 4.5) << bar.label.toStdString() << ", theme " << theme;
            EXPECT_NEAR(strongest, contrastRatio(chart.colours().text, background), 0.05)
                << bar.label.toStdString() << ", theme " << theme;
        }
    }
}

// A name cut short in the chart shows whole as a tooltip, and as it is typed: a name from the web that
// looks like markup is never read as markup.
TEST(LookThroughChart, ANameCutShortShowsWholeAsAPlainTooltip)
{
    const std::vector<std::string> names = {
        "一个名字非常非常长的行业板块名称用来检验截断是否正确",
        "<b>粗体</b>一个名字非常非常长的行业板块名称",
        "<img src=\"/tmp/none.png\">一个名字非常长的行业名称",
        "<a href=\"http://127.0.0.1:1/\">链接</a>名字非常长的行业名称",
        "&lt;一个名字非常非常长的行业板块名称&gt;用来检验",
    };
    ChartBars bars = threeFundBars();
    for (const std::string& name : names)
        bars.industries.push_back({gbk(name), 1, 0});
    LookThroughChart chart;
    chart.setBars(bars);
    chart.resize(340, chart.minimumSizeHint().height());
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));

    // What the tooltip shows at a point, as a reader sees it; nothing when the chart shows none.
    const auto hover = [&chart](const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
        QApplication::sendEvent(&chart, &help);
        if (!help.isAccepted())
            return QString();
        const QString shown = QToolTip::text();
        if (!Qt::mightBeRichText(shown))
            return shown;
        QTextDocument document;
        document.setHtml(shown);
        return document.toPlainText();
    };
    const std::vector<DrawnBar> drawn = chart.layoutBars();
    ASSERT_EQ(drawn.size(), 8U + names.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const DrawnBar& bar = drawn[i];
        const bool cut = i >= 8;
        EXPECT_EQ(bar.label != bar.fullLabel, cut) << bar.fullLabel.toStdString();
        EXPECT_EQ(hover(bar.labelArea.center()), cut ? q(names[i - 8].c_str()) : QString())
            << bar.fullLabel.toStdString();
    }
    EXPECT_EQ(hover(drawn.back().bar.center()), QString()) << "over a bar, no tooltip";
    QToolTip::hideText();
}

}  // namespace
}  // namespace corvelle::windows
