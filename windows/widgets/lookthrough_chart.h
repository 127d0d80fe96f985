// The look-through's picture: horizontal bars of my money for the ten largest stocks and for the
// industries, drawn with QPainter in the theme in force and the program's fonts.
#pragma once

#include "windows/holdings_lookthrough.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace corvelle::windows {

// The chart's colours in a theme: the window's background, the caption text, and for the bars the theme
// colour that stands out most from that background. Where a theme's own colour stands out too little, it
// is moved towards white or black until the text has a contrast ratio of at least 4.5:1 and the bars of
// at least 3:1 against the background (the WCAG figures for text and for graphics).
struct ChartColours {
    QColor background;
    QColor text;
    QColor bar;
};

[[nodiscard]] ChartColours chartColours(std::int32_t theme);

// One bar as drawn: its group's row, its label, the text beside it and the bar itself.
struct DrawnBar {
    bool industry = false;  // false: a stock
    QString label;          // as drawn, shortened with "…" when too long for its column
    QString fullLabel;      // the label as the data gives it
    QRect labelArea;        // where the label is drawn, left of the bar
    QString value;          // amount and share
    QRect bar;              // empty for an amount of 0
    QRect text;             // where the amount and share go, right of the bar, as wide as the widest
};

// A widget that draws two groups of bars, "前十大个股" above "行业", one row each, from one left edge and
// on one scale: the longest bar of both groups is as long as the width allows, so that any two bars
// compare by length. Each bar has its label on the left and its amount and share on its right. A label
// cut short shows its whole text as a tooltip. It asks for the height its rows need and takes any width
// it is given. Without bars it says what it will show. objectName "图表_持仓穿透".
class LookThroughChart final : public QWidget {
    Q_OBJECT

public:
    explicit LookThroughChart(QWidget* parent = nullptr);

    void setBars(ChartBars bars);
    void setTheme(std::int32_t theme);
    [[nodiscard]] const ChartBars& bars() const { return m_bars; }
    [[nodiscard]] const ChartColours& colours() const { return m_colours; }

    // Where every bar goes at the widget's present size, stocks first, each group in its order.
    [[nodiscard]] std::vector<DrawnBar> layoutBars() const;
    // The chart as it is drawn on the screen, at the widget's size, for saving as a picture.
    [[nodiscard]] QImage image() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paint(QPainter& painter) const;
    [[nodiscard]] int rowHeight() const;
    [[nodiscard]] int neededHeight() const;
    [[nodiscard]] int heightFor(std::size_t bars) const;

    ChartBars m_bars;
    ChartColours m_colours;
};

}  // namespace corvelle::windows
