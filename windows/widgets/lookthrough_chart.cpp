// The look-through chart's layout and painting; its bars and texts come from holdings_lookthrough.
#include "windows/widgets/lookthrough_chart.h"

#include "shell/bgr_colour.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 15;
constexpr int kMargin = 12;
constexpr int kGap = 8;          // between a label and its bar, and a bar and its text
constexpr int kRowPadding = 10;  // a row is this much taller than a line of text
constexpr int kBarInset = 5;     // the bar leaves this much of its row free above and below
constexpr int kMinimumWidth = 300;
constexpr int kPreferredWidth = 460;
constexpr int kMinimumBarRoom = 40;
// A label takes at most this share of the width, so long names leave room for the bars.
constexpr double kMaxLabelShare = 0.34;
// Ten stocks seldom span more industries than this.
constexpr std::size_t kTypicalIndustries = 8;
// The least contrast ratios against the background that read well (WCAG 2: text, and graphics).
constexpr double kTextContrast = 4.5;
constexpr double kBarContrast = 3.0;
// A colour that stands out too little is moved towards white or black in this many steps at most.
constexpr int kContrastSteps = 64;

// The relative luminance of a colour, 0 for black to 1 for white, as WCAG 2 defines it over sRGB.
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
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// colour itself when it has at least ratio against background; else the colour nearest to it on the way
// to white (for a colour lighter than the background) or black that has, keeping its hue as far as it
// can. Either white or black always has more than 4.5:1 against any background.
QColor withContrast(const QColor& colour, const QColor& background, double ratio)
{
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const bool lighter = relativeLuminance(colour) >= relativeLuminance(background);
    const QColor& preferred = lighter ? white : black;
    const QColor& towards =
        contrastRatio(preferred, background) >= ratio ? preferred : (lighter ? black : white);
    for (int step = 1; step <= kContrastSteps; ++step) {
        const double share = static_cast<double>(step) / kContrastSteps;
        const auto mix = [share](int from, int to) {
            return static_cast<int>(std::lround(from + (to - from) * share));
        };
        const QColor mixed(mix(colour.red(), towards.red()), mix(colour.green(), towards.green()),
                           mix(colour.blue(), towards.blue()));
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return towards;
}

QFont chartFont(bool bold = false)
{
    return shell::layoutFont(kTextPixels, bold);
}

const QString& groupTitle(bool industry)
{
    static const QString kStocks = QString::fromUtf8("前十大个股");
    static const QString kIndustries = QString::fromUtf8("行业");
    return industry ? kIndustries : kStocks;
}

}  // namespace

ChartColours chartColours(std::int32_t theme)
{
    const shell::ThemeColours colours = shell::themeColours(theme);
    ChartColours chart;
    chart.background = shell::colourFromBgr(colours.windowBackground);
    chart.text = withContrast(shell::colourFromBgr(colours.captionText), chart.background, kTextContrast);
    // The bars take the theme's hue that stands out most against the background, before black, white or
    // grey (black bars on a coloured window read as holes); a hue that stands out too little is lightened
    // or darkened until it does.
    double best = -1.0;
    double bestHue = -1.0;
    QColor hue;
    for (const std::uint32_t candidate :
         {colours.buttonText, colours.buttonBackground, colours.fieldBackground}) {
        const QColor colour = shell::colourFromBgr(candidate);
        const double contrast = contrastRatio(colour, chart.background);
        if (contrast > best) {
            best = contrast;
            chart.bar = colour;
        }
        if (colour.hsvSaturation() > 0 && contrast > bestHue) {
            bestHue = contrast;
            hue = colour;
        }
    }
    if (hue.isValid())
        chart.bar = hue;
    chart.bar = withContrast(chart.bar, chart.background, kBarContrast);
    return chart;
}

LookThroughChart::LookThroughChart(QWidget* parent) : QWidget(parent), m_colours(chartColours(1))
{
    setObjectName(QString::fromUtf8("图表_持仓穿透"));
    setFont(chartFont());
    setMinimumSize(kMinimumWidth, neededHeight());
}

void LookThroughChart::setBars(ChartBars bars)
{
    m_bars = std::move(bars);
    setMinimumHeight(neededHeight());
    updateGeometry();
    update();
}

void LookThroughChart::setTheme(std::int32_t theme)
{
    m_colours = chartColours(theme);
    update();
}

int LookThroughChart::rowHeight() const
{
    return QFontMetrics(chartFont(true)).height() + kRowPadding;
}

int LookThroughChart::neededHeight() const
{
    if (m_bars.stocks.empty() && m_bars.industries.empty())
        return 2 * kMargin + 3 * rowHeight();
    return heightFor(m_bars.stocks.size() + m_bars.industries.size());
}

int LookThroughChart::heightFor(std::size_t bars) const
{
    const int row = rowHeight();
    // Two titles, the rows, half a row between the groups.
    return 2 * kMargin + (2 + static_cast<int>(bars)) * row + row / 2;
}

QSize LookThroughChart::sizeHint() const
{
    // Room for a typical chart from the start, so that the first amount typed does not make it scroll.
    return {kPreferredWidth, std::max(neededHeight(), heightFor(kChartStocks + kTypicalIndustries))};
}

QSize LookThroughChart::minimumSizeHint() const
{
    return {kMinimumWidth, neededHeight()};
}

std::vector<DrawnBar> LookThroughChart::layoutBars() const
{
    const QFontMetrics metrics(chartFont());
    const int row = rowHeight();

    int labelWidth = 0;
    int valueWidth = 0;
    for (const std::vector<ChartBar>* group : {&m_bars.stocks, &m_bars.industries}) {
        for (const ChartBar& bar : *group) {
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(shell::toQString(bar.label)));
            valueWidth =
                std::max(valueWidth, metrics.horizontalAdvance(shell::toQString(chartValueText(bar))));
        }
    }
    // The amounts beside the bars are never cut: long names give way first, then the bars.
    const int labelRoom = width() - 2 * kMargin - 2 * kGap - valueWidth - kMinimumBarRoom;
    labelWidth = std::max(0, std::min({labelWidth, static_cast<int>(width() * kMaxLabelShare), labelRoom}));
    const int barLeft = kMargin + labelWidth + kGap;
    const int barRoom = std::max(0, width() - kMargin - valueWidth - kGap - barLeft);

    // One scale for both groups: a stock's bar and an industry's compare by length.
    Fen largest = 0;
    for (const std::vector<ChartBar>* group : {&m_bars.stocks, &m_bars.industries})
        for (const ChartBar& bar : *group)
            largest = std::max(largest, bar.amount);

    std::vector<DrawnBar> drawn;
    int top = kMargin;
    for (const bool industry : {false, true}) {
        const std::vector<ChartBar>& group = industry ? m_bars.industries : m_bars.stocks;
        top += row;  // the group's title
        for (const ChartBar& bar : group) {
            DrawnBar line;
            line.industry = industry;
            line.fullLabel = shell::toQString(bar.label);
            line.label = metrics.elidedText(line.fullLabel, Qt::ElideRight, labelWidth);
            line.labelArea = QRect(kMargin, top, barLeft - kGap - kMargin, row);
            line.value = shell::toQString(chartValueText(bar));
            if (largest > 0 && bar.amount > 0) {
                // At least two pixels, so that a small amount still shows a bar.
                const auto length = std::max<long double>(2.0L, static_cast<long double>(barRoom) *
                                                                    static_cast<long double>(bar.amount) /
                                                                    static_cast<long double>(largest));
                line.bar =
                    QRect(barLeft, top + kBarInset, static_cast<int>(length + 0.5L), row - 2 * kBarInset);
            } else {
                line.bar = QRect(barLeft, top + kBarInset, 0, row - 2 * kBarInset);
            }
            line.text = QRect(line.bar.right() + 1 + kGap, top, valueWidth, row);
            drawn.push_back(std::move(line));
            top += row;
        }
        top += row / 2;
    }
    return drawn;
}

QImage LookThroughChart::image() const
{
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(m_colours.background);
    QPainter painter(&picture);
    paint(painter);
    return picture;
}

bool LookThroughChart::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Only a label cut short has a tooltip: its whole text, for as long as the pointer stays on it.
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const DrawnBar& line : layoutBars()) {
        if (line.labelArea.contains(help->pos()) && line.label != line.fullLabel) {
            shell::showPlainToolTip(help->globalPos(), line.fullLabel, this, line.labelArea);
            return true;
        }
    }
    shell::hideToolTip();
    event->ignore();
    return true;
}

void LookThroughChart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colours.background);
    paint(painter);
}

void LookThroughChart::paint(QPainter& painter) const
{
    painter.setPen(m_colours.text);
    if (m_bars.stocks.empty() && m_bars.industries.empty()) {
        painter.setFont(chartFont());
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromUtf8("填入持有金额后，这里按个股和行业画出您的钱落在哪里。"));
        return;
    }
    const int row = rowHeight();
    const std::vector<DrawnBar> drawn = layoutBars();
    int top = kMargin;
    std::size_t next = 0;
    for (const bool industry : {false, true}) {
        painter.setFont(chartFont(true));
        painter.setPen(m_colours.text);
        painter.drawText(QRect(kMargin, top, width() - 2 * kMargin, row), Qt::AlignLeft | Qt::AlignVCenter,
                         groupTitle(industry));
        top += row;
        painter.setFont(chartFont());
        for (; next < drawn.size() && drawn[next].industry == industry; ++next) {
            const DrawnBar& line = drawn[next];
            painter.setPen(m_colours.text);
            painter.drawText(line.labelArea, Qt::AlignRight | Qt::AlignVCenter, line.label);
            if (!line.bar.isEmpty())
                painter.fillRect(line.bar, m_colours.bar);
            painter.drawText(line.text, Qt::AlignLeft | Qt::AlignVCenter, line.value);
            top += row;
        }
        top += row / 2;
    }
}

}  // namespace corvelle::windows
