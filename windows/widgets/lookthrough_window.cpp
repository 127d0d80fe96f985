// The 我的持仓穿透 window's layout and its reactions to typing; amounts, weighting and texts come from
// holding_amount and holdings_lookthrough.
#include "windows/widgets/lookthrough_window.h"
#include "windows/widgets/tabbed_window_theme.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "shell/bgr_colour.h"
#include "shell/settings_file.h"
#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/window_placement.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"
#include "text/error_text.h"
#include "windows/held_amounts.h"
#include "windows/widgets/lookthrough_chart.h"
#include "windows/widgets/table_sizing.h"
#include "windows/widgets/table_window_kit.h"

#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace corvelle::windows {

namespace {

constexpr int kTextPixels = 16;
constexpr int kFieldCharacters = 32;  // far more than the longest valid amount, "1000000000000.00"
// Few enough rows that the window, chart beside, fits a 1366 x 768 screen above its taskbar.
constexpr int kMaxVisibleFunds = 5;
constexpr int kVisibleStocks = 8;
// Saving waits until typing has paused this long, so a number typed digit by digit is written once.
constexpr int kSaveDelayMs = 800;
// A field that holds no amount: white on dark red, which stands out against every theme's fields.
constexpr unsigned int kInvalidFieldBackground = shell::packBgr(178, 34, 34);
constexpr unsigned int kInvalidFieldText = shell::packBgr(255, 255, 255);

constexpr std::array<int, 4> kFundColumnWidths{90, 250, 110, 170};
constexpr std::array<int, 7> kStockColumnWidths{90, 170, 150, 95, 95, 85, 125};
// As wide as the table by stock, the industry taking the room of code, name and today's columns.
constexpr std::array<int, 4> kIndustryColumnWidths{465, 150, 95, 100};
constexpr int kFundAmountColumn = 3;
// How narrow the tables' column may get on a small screen (the tables then scroll sideways): narrow
// enough that the window, chart beside, fits a screen 1024 pixels wide.
constexpr int kNarrowestTables = 560;
// The fund names and industries keep this much of their columns there; the stock names keep all of theirs.
constexpr int kNarrowestNameColumn = 200;

// The look-through's tables keep their columns' widths; the window says which column takes the room.
QTableWidget* fixedColumnsTable(const char* objectName, const std::vector<std::string>& gbkTitles,
                                QWidget* parent)
{
    QTableWidget* table = newReadOnlyTable(objectName, gbkTitles, parent);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return table;
}

void markField(QLineEdit* field, bool invalid, const std::string& gbkReason)
{
    field->setProperty("invalid", invalid);
    shell::setPlainToolTip(field, shell::toQString(gbkReason));
    if (!invalid) {
        field->setPalette(QPalette());  // back to the window's theme
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, shell::colourFromBgr(kInvalidFieldBackground));
    palette.setColor(QPalette::Text, shell::colourFromBgr(kInvalidFieldText));
    field->setPalette(palette);
}

// The column of tables, labels and buttons beside the chart. It asks for the tables' full width, and gets
// it wherever the screen has room for it and the chart; on a narrower screen it gives up width down to
// kNarrowestTables rather than push the chart off the screen.
class TablesColumn final : public QWidget {
public:
    TablesColumn(int preferredWidth, QWidget* parent) : QWidget(parent), m_preferredWidth(preferredWidth)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return QWidget::sizeHint().expandedTo(QSize(m_preferredWidth, 0));
    }

private:
    int m_preferredWidth;
};

}  // namespace

LookThroughWindow::LookThroughWindow(results::AnalysisSession::RunResult run, WindowServices services,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_table(std::move(run.table)), m_run(run.run),
      m_services(std::move(services))
{
    startTableWindow(*this, "窗口_持仓穿透", "我的持仓穿透", shell::layoutFont(kTextPixels));

    std::vector<std::string> codes;
    for (const LookThroughFund& fund : lookThroughFunds(run.funds)) {
        m_lines.push_back({fund, nullptr, 0, std::nullopt, AmountError::None, false, false});
        codes.push_back(fund.code);
    }
    // A saved value that is no amount counts as 0 and stays in the file until the user changes it.
    const HeldAmounts held = readHeldAmounts(m_services.settingsFile(), codes);
    for (FundLine& line : m_lines) {
        if (const auto found = held.amounts.find(line.fund.code); found != held.amounts.end()) {
            line.amount = found->second;
            line.saved = found->second;
        }
        line.ignoredSetting = held.notAmounts.count(line.fund.code) != 0;
    }

    auto* explanation = newTextLabel("标签_穿透说明", this);
    explanation->setText(
        QString::fromUtf8("按各基金公布的前十大持仓，算出您在基金里的钱有多少落在每只股票上。"));

    m_fundsTable = fixedColumnsTable("表格_持有金额", fundColumnTitles(), this);
    buildFundsTable();
    m_hint = newTextLabel("标签_金额提示", this);
    // Room for two lines whatever the hint says, so the window keeps its size while the user types.
    m_hint->setMinimumHeight(2 * QFontMetrics(shell::layoutFont(kTextPixels, true)).lineSpacing());
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::fromUtf8("页签_穿透"));
    m_tabs->setDocumentMode(true);  // no frame of its own around the tables' frames
    m_resultTable = fixedColumnsTable("表格_持仓穿透", lookThroughColumnTitles(), m_tabs);
    setColumnWidths(m_resultTable, kStockColumnWidths);
    // The tables start with room for a few rows and grow with the window, the names taking the width.
    m_resultTable->setMinimumSize(tableSizeFor(m_resultTable, kVisibleStocks, ScrollBarRoom::Vertical));
    stretchColumnDownTo(m_resultTable, 1, kStockColumnWidths[1]);
    m_industryTable = fixedColumnsTable("表格_行业穿透", industryColumnTitles(), m_tabs);
    setColumnWidths(m_industryTable, kIndustryColumnWidths);
    m_industryTable->setMinimumSize(m_resultTable->minimumSize());
    stretchColumnDownTo(m_industryTable, 0, kNarrowestNameColumn);
    m_tabs->addTab(m_resultTable, QString::fromUtf8("按股票"));
    m_tabs->addTab(m_industryTable, QString::fromUtf8("按行业"));
    // Ctrl+Tab turns to the other table from anywhere in the window, not only from inside the tabs, and
    // leaves the keyboard on the tabs, from where Tab reaches the table and then 复制表格.
    for (const std::pair<QKeySequence::StandardKey, int>& turn :
         {std::pair{QKeySequence::NextChild, 1}, std::pair{QKeySequence::PreviousChild, -1}}) {
        auto* shortcut = new QShortcut(turn.first, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = turn.second] {
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
            m_tabs->tabBar()->setFocus(Qt::ShortcutFocusReason);
        });
    }
    // Both tables as wide as each other, the fund names taking what the other columns leave.
    const int columnWidth = m_resultTable->minimumWidth();
    const int narrowest = std::min(columnWidth, kNarrowestTables);
    for (QTableWidget* table : {m_resultTable, m_industryTable, m_fundsTable})
        table->setMinimumWidth(narrowest);
    stretchColumnDownTo(m_fundsTable, 1, kNarrowestNameColumn);

    m_total = newTextLabel("标签_持有合计", this);
    m_coverage = newTextLabel("标签_前十大覆盖", this);
    // Side by side on one line: both are short, and the window's height is precious.
    m_total->setWordWrap(false);
    m_coverage->setWordWrap(false);
    m_concentration = newTextLabel("标签_集中度", this);
    m_saveFailure = newTextLabel("标签_保存失败", this);
    m_saveFailure->setFont(shell::layoutFont(kTextPixels, true));
    m_saveFailure->hide();

    m_copy = newButton("按钮_复制表格", "复制表格", this);
    connect(m_copy, &QPushButton::clicked, this, [this] { copyTable(); });
    // Made before 关闭, so that Tab reaches the buttons in the order they stand.
    m_saveImage = newButton("按钮_保存图片", "保存图片", this);
    connect(m_saveImage, &QPushButton::clicked, this, [this] { (void)saveChartImage(); });
    QPushButton* closeButton = newButton("按钮_关闭", "关闭", this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { (void)saveChanges(); });

    m_chart = new LookThroughChart(this);
    m_chartArea = new QScrollArea(this);
    m_chartArea->setObjectName(QString::fromUtf8("滚动区_图表"));
    m_chartArea->setWidget(m_chart);
    m_chartArea->setWidgetResizable(true);  // as wide as the area; taller than it only when it must be
    m_chartArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chartArea->setFrameShape(QFrame::NoFrame);
    // Never narrower than the chart: its amounts would be cut off at the right, with no way to scroll.
    m_chartArea->setMinimumWidth(m_chart->minimumSizeHint().width() +
                                 m_chartArea->verticalScrollBar()->sizeHint().width());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_saveImage);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* sums = new QHBoxLayout;
    sums->addWidget(m_total);
    sums->addSpacing(24);
    sums->addWidget(m_coverage);
    sums->addStretch(1);

    // An enlarged window widens the chart until it is as wide as the tables, then both alike, and gives its
    // height to the tables (the funds' as far as their rows need) and the chart.
    auto* columns = new QHBoxLayout(this);
    auto* tablesColumn = new TablesColumn(columnWidth, this);
    auto* layout = new QVBoxLayout(tablesColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(tablesColumn);
    columns->addWidget(m_chartArea);
    layout->addWidget(explanation);
    layout->addWidget(m_fundsTable, 1);
    layout->addWidget(m_hint);
    layout->addSpacing(6);
    layout->addWidget(m_tabs, 3);
    layout->addLayout(sums);
    layout->addWidget(m_concentration);
    layout->addWidget(m_saveFailure);
    layout->addLayout(buttons);
    for (QLabel* label : {explanation, m_hint, m_concentration, m_saveFailure})
        label->setMinimumWidth(narrowest);

    recompute();
    showHint();
    applyTheme(m_services.themeInForce());
    // The left column keeps its size; the chart takes what the window is given beyond it, and on a small
    // screen the window starts no larger than the screen leaves free.
    setMinimumSize(minimumSizeHint());
    QSize size = sizeHint();
    // The scroll area asks for little height of its own; the chart says what it needs.
    size.setHeight(std::max(size.height(), m_chart->sizeHint().height() + columns->contentsMargins().top() +
                                               columns->contentsMargins().bottom()));
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - shell::kUsualWindowFrame);
    resize(size.expandedTo(minimumSize()));
    if (!m_lines.empty()) {
        // Typing can start at once, replacing the first amount.
        m_lines.front().field->setFocus(Qt::OtherFocusReason);
        m_lines.front().field->selectAll();
    }
}

LookThroughWindow::~LookThroughWindow()
{
    m_saveTimer->stop();
    (void)saveChanges();
    // QWidget's destructor still hides a shown window, and the field losing the focus then would reach
    // handlers whose lines are gone by that time.
    for (const FundLine& line : m_lines)
        line.field->disconnect(this);
}

void LookThroughWindow::buildFundsTable()
{
    m_fundsTable->setRowCount(static_cast<int>(m_lines.size()));
    setColumnWidths(m_fundsTable, kFundColumnWidths);
    static const std::string kNoDate = text::utf8ToGbk("不详");
    for (std::size_t index = 0; index < m_lines.size(); ++index) {
        FundLine& line = m_lines[index];
        const int row = static_cast<int>(index);
        m_fundsTable->setItem(row, 0, readOnlyItem(line.fund.code, Qt::AlignLeft));
        m_fundsTable->setItem(row, 1, readOnlyItem(line.fund.name, Qt::AlignLeft));
        m_fundsTable->setItem(
            row, 2, readOnlyItem(line.fund.asOfDate.empty() ? kNoDate : line.fund.asOfDate, Qt::AlignLeft));

        line.field = new QLineEdit(m_fundsTable);  // owned by the table once set into it
        line.field->setObjectName(QString::fromUtf8("输入框_金额_") + shell::toQString(line.fund.code));
        line.field->setFrame(false);
        line.field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line.field->setMaxLength(kFieldCharacters);
        line.field->setText(shell::toQString(amountText(line.amount)));
        line.field->setProperty("invalid", false);
        m_fundsTable->setItem(row, kFundAmountColumn, readOnlyItem({}, Qt::AlignRight));
        m_fundsTable->setCellWidget(row, kFundAmountColumn, line.field);
        // textEdited, not textChanged: only what the user types counts as a change to save.
        connect(line.field, &QLineEdit::textEdited, this, [this, index] { amountEdited(index); });
        connect(line.field, &QLineEdit::editingFinished, this, [this, index] {
            // A finished amount shows as it is saved ("８０００．５" becomes "8000.50").
            const FundLine& finished = m_lines[index];
            if (finished.error == AmountError::None)
                finished.field->setText(shell::toQString(amountText(finished.amount)));
            m_saveTimer->stop();
            (void)saveChanges();
        });
        // Enter goes on to the next fund, as amounts are typed one after another.
        connect(line.field, &QLineEdit::returnPressed, this, [this, index] {
            if (index + 1 < m_lines.size()) {
                m_lines[index + 1].field->setFocus(Qt::TabFocusReason);
                m_lines[index + 1].field->selectAll();
            }
        });
    }
    // The cells are not for selecting: only the amount fields take the keyboard.
    m_fundsTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_fundsTable->setFocusPolicy(Qt::NoFocus);
    // A few funds at first; an enlarged window shows more of them, up to all.
    const int visible = std::clamp(static_cast<int>(m_lines.size()), 1, kMaxVisibleFunds);
    const int all = std::max(static_cast<int>(m_lines.size()), 1);
    m_fundsTable->setMinimumHeight(tableSizeFor(m_fundsTable, visible, ScrollBarRoom::Vertical).height());
    m_fundsTable->setMaximumHeight(tableSizeFor(m_fundsTable, all, ScrollBarRoom::Vertical).height());
}

void LookThroughWindow::amountEdited(std::size_t index)
{
    FundLine& line = m_lines[index];
    line.edited = true;
    const AmountInput amount = parseAmount(shell::toGbk(line.field->text()));
    line.error = amount.error;
    if (amount.ok()) {
        line.amount = amount.fen;
        m_saveTimer->start();
    }
    markField(line.field, !amount.ok(), amountErrorText(amount.error));
    recompute();
    showHint();
}

void LookThroughWindow::recompute()
{
    std::map<std::string, Fen> amounts;
    for (const FundLine& line : m_lines)
        amounts[line.fund.code] = line.error == AmountError::None ? line.amount : 0;
    m_lookThrough = windows::lookThrough(m_table, amounts);

    std::vector<std::vector<std::string>> stockRows;
    for (const LookThroughRow& row : m_lookThrough.rows)
        stockRows.push_back(lookThroughCells(row));
    fillReadOnlyTable(m_resultTable, stockRows, NumberColumns{2});
    std::vector<std::vector<std::string>> industryRows;
    for (const IndustryRow& row : m_lookThrough.industries)
        industryRows.push_back(industryCells(row));
    fillReadOnlyTable(m_industryTable, industryRows, NumberColumns{1});
    shell::setControlText(m_total, totalText(m_lookThrough));
    shell::setControlText(m_coverage, coverageText(m_lookThrough));
    m_coverage->setVisible(!m_lookThrough.tooLarge);
    const std::string concentration = concentrationText(m_lookThrough);
    shell::setControlText(m_concentration, concentration);
    m_concentration->setVisible(!concentration.empty());
    m_copy->setEnabled(!m_lookThrough.rows.empty());
    m_chart->setBars(chartBars(m_lookThrough));
    m_saveImage->setEnabled(!m_lookThrough.rows.empty());
}

void LookThroughWindow::takeQuotes(std::uint64_t run, const collect::RefreshedQuotes& quotes,
                                   std::chrono::system_clock::time_point)
{
    if (run != m_run || collect::applyQuotes(m_table, quotes) == 0)
        return;
    recompute();
}

void LookThroughWindow::showHint()
{
    std::string hint;
    bool problem = true;
    const auto invalid = std::find_if(m_lines.begin(), m_lines.end(),
                                      [](const FundLine& line) { return line.error != AmountError::None; });
    const auto ignored = std::find_if(m_lines.begin(), m_lines.end(), [](const FundLine& line) {
        return line.ignoredSetting && !line.edited;
    });
    // A fund whose percentages cannot be right stays left out whatever is typed, so an amount being
    // typed wrong is told first.
    const auto overfull = std::find_if(m_lines.begin(), m_lines.end(), [this](const FundLine& line) {
        const std::vector<std::string>& codes = m_lookThrough.overfullFunds;
        return std::find(codes.begin(), codes.end(), line.fund.code) != codes.end();
    });
    if (invalid != m_lines.end()) {
        hint = invalidAmountHint(invalid->fund, invalid->error);
    } else if (overfull != m_lines.end()) {
        hint = overfullFundHint(overfull->fund);
    } else if (ignored != m_lines.end()) {
        hint = ignoredSettingHint(ignored->fund);
    } else {
        hint = amountsHelpHint();
        problem = false;
    }
    shell::setControlText(m_hint, hint);
    m_hint->setFont(shell::layoutFont(kTextPixels, problem));
}

bool LookThroughWindow::saveChanges()
{
    std::vector<shell::HoldingAmountSetting> changes;
    std::vector<FundLine*> changed;
    std::string refused;
    for (FundLine& line : m_lines) {
        if (!line.edited || line.error != AmountError::None || line.saved == line.amount)
            continue;
        if (!shell::isPlainSettingKey(line.fund.code)) {
            refused = unsavableCodeReason(line.fund.code);
            continue;
        }
        changes.emplace_back(line.fund.code, amountText(line.amount));
        changed.push_back(&line);
    }
    std::string failure = refused;
    const std::string path = changes.empty() ? std::string() : m_services.settingsFile();
    if (!path.empty()) {
        const platform::WriteOutcome outcome = shell::saveHoldingAmounts(path, changes);
        if (outcome.ok) {
            for (FundLine* line : changed)
                line->saved = line->amount;
        } else {
            failure = text::displayErrorText(outcome.error);
        }
    }
    if (failure.empty()) {
        m_saveFailure->hide();
        return true;
    }
    shell::setControlText(m_saveFailure, saveFailedText(failure));
    m_saveFailure->show();
    return false;
}

void LookThroughWindow::closeEvent(QCloseEvent* event)
{
    m_saveTimer->stop();
    if (!saveChanges() && m_services.showMessage)
        m_services.showMessage(shell::toGbk(m_saveFailure->text()), {});
    event->accept();
}

void LookThroughWindow::applyTheme(std::int32_t theme)
{
    applyTabbedWindowTheme(*this, *m_tabs->tabBar(), theme);
    m_chart->setTheme(theme);
}

bool LookThroughWindow::saveChartImage()
{
    const std::string path = m_services.askImagePath ? m_services.askImagePath(this) : std::string();
    if (path.empty())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    std::string failure;
    if (!buffer.open(QIODevice::WriteOnly) || !m_chart->image().save(&buffer, "PNG")) {
        failure = text::utf8ToGbk("图片无法生成");
    } else {
        const platform::WriteOutcome written = platform::replaceFileContent(
            platform::pathFromUtf8(path), std::string(png.constData(), static_cast<std::size_t>(png.size())));
        if (written.ok)
            return true;
        failure = text::displayErrorText(written.error);
    }
    static const std::string kFailed = text::utf8ToGbk("图片未能保存");
    if (m_services.showMessage)
        m_services.showMessage(kFailed, failure);
    return false;
}

void LookThroughWindow::copyTable()
{
    if (m_services.clipboard == nullptr)
        return;
    const bool byIndustry = m_tabs->currentWidget() == m_industryTable;
    m_services.clipboard->setText(
        shell::toQString(byIndustry ? industryCopyText(m_lookThrough) : lookThroughCopyText(m_lookThrough)));
}

}  // namespace corvelle::windows
