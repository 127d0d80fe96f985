// The import window: reading, the preview, and the two ways out.
#include "shell/widgets/import_window.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "shell/settings_file.h"
#include "shell/widgets/main_window.h"
#include "text/charset.h"
#include "text/error_text.h"
#include "text/holdings_csv.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <filesystem>
#include <map>
#include <utility>

namespace corvelle::shell {

namespace {

constexpr int kTextPixels = 15;

// The window's own texts, kept as GBK because say and setControlText take GBK; the static in
// windowTexts builds them once, on first use.
struct WindowTexts {
    std::string clipboard = text::utf8ToGbk("剪贴板");
    std::string colon = text::utf8ToGbk("：");
    std::string start = text::utf8ToGbk(
        "从剪贴板粘贴或打开文件（.txt、.csv、.tsv）：每行一只基金，六位代码和金额（元），顺序不限。");
    std::string saveFailed = text::utf8ToGbk("配置.ini 未能写入，代码框和金额都没有改动。");
    std::string exportFailed = text::utf8ToGbk("导出持仓失败。");
    std::string exportedBefore = text::utf8ToGbk("已导出 ");
    std::string exportedAfter = text::utf8ToGbk(" 只基金：");
};

const WindowTexts& windowTexts()
{
    static const WindowTexts kTexts;
    return kTexts;
}

// Titles and widths follow the order in which showRead fills each row: code, name, amount, note.
// The last width is only a starting size, since the header stretches its last section.
constexpr std::array<const char*, 4> kColumnTitles{"代码", "名称", "金额（元）", "说明"};
constexpr std::array<int, 4> kColumnWidths{80, 200, 130, 250};

// AutoDefault is off so that a focused button never takes Enter; only 确定 is made the default
// button.
QPushButton* newButton(const char* objectName, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setAutoDefault(false);
    return button;
}

// The flags leave out ItemIsEditable, so cells can be selected but not edited. An empty text gets
// no tooltip.
QTableWidgetItem* cell(const std::string& gbk, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(toQString(gbk));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // A long name or a skipped line is cut by its column: the whole text shows when hovered.
    if (!gbk.empty())
        setPlainToolTip(item, item->text());
    return item;
}

// The file name of a UTF-8 path, as GBK for the summary.
std::string fileNameOf(const std::string& utf8Path)
{
    return text::utf8ToGbk(platform::utf8FromPath(platform::pathFromUtf8(utf8Path).filename()));
}

// The amounts the portfolio in use holds for the codes, read through the one amount rule.
std::map<std::string, text::Fen> savedAmounts(const std::string& settingsPath)
{
    std::map<std::string, text::Fen> amounts;
    if (settingsPath.empty())
        return amounts;
    const std::string settings = readSettingsText(settingsPath).value_or(std::string());
    for (const auto& [code, value] : portfolioAmountTexts(settings, currentPortfolio(settings))) {
        const text::AmountInput amount = text::parseAmount(value);
        if (amount.ok())
            amounts.emplace(code, amount.fen);
    }
    return amounts;
}

QString dialogTitle(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The code box is not owned here and must outlive the window. 确定 starts disabled and is enabled
// only by a successful showRead.
ImportWindow::ImportWindow(QPlainTextEdit* codeBox, ImportServices services, QWidget* parent)
    : QDialog(parent), m_codeBox(codeBox), m_services(std::move(services))
{
    setObjectName(QString::fromUtf8("导入持仓"));
    setWindowTitle(QString::fromUtf8("导入持仓"));
    setFont(layoutFont(kTextPixels));

    auto* paste = newButton("按钮_粘贴", "粘贴", this);
    auto* open = newButton("按钮_打开", "打开…", this);
    auto* exportButton = newButton("按钮_导出持仓", "导出持仓…", this);
    auto* sources = new QHBoxLayout;
    sources->addWidget(paste);
    sources->addWidget(open);
    sources->addStretch(1);
    sources->addWidget(exportButton);

    m_summary = newPlainLabel(this);
    m_summary->setObjectName(QString::fromUtf8("标签_导入说明"));
    m_summary->setWordWrap(true);
    setControlText(m_summary, windowTexts().start);

    m_preview = new QTableWidget(0, static_cast<int>(kColumnTitles.size()), this);
    m_preview->setObjectName(QString::fromUtf8("表格_导入预览"));
    QStringList titles;
    for (const char* title : kColumnTitles)
        titles << QString::fromUtf8(title);
    m_preview->setHorizontalHeaderLabels(titles);
    for (std::size_t i = 0; i < kColumnWidths.size(); ++i)
        m_preview->setColumnWidth(static_cast<int>(i), kColumnWidths[i]);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->setVisible(false);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_preview->setTabKeyNavigation(false);  // Tab moves on to the choice and the buttons
    m_preview->setWordWrap(false);
    m_preview->setMinimumSize(680, 260);

    m_addAndUpdate = new QRadioButton(QString::fromUtf8("只添加和更新金额"), this);
    m_addAndUpdate->setObjectName(QString::fromUtf8("选项_添加更新"));
    m_addAndUpdate->setChecked(true);
    m_replaceAll = new QRadioButton(QString::fromUtf8("替换全部金额"), this);
    m_replaceAll->setObjectName(QString::fromUtf8("选项_全部替换"));
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_addAndUpdate);
    choice->addButton(m_replaceAll);
    auto* choices = new QHBoxLayout;
    auto* amountsCaption = newPlainLabel(this);
    amountsCaption->setText(QString::fromUtf8("金额："));
    choices->addWidget(amountsCaption);
    choices->addWidget(m_addAndUpdate);
    choices->addWidget(m_replaceAll);
    choices->addStretch(1);

    m_confirm = newButton("按钮_确定", "确定", this);
    m_confirm->setEnabled(false);
    m_confirm->setDefault(true);  // Enter confirms what the preview shows
    auto* cancel = newButton("按钮_取消", "取消", this);
    auto* endings = new QHBoxLayout;
    endings->addStretch(1);
    endings->addWidget(m_confirm);
    endings->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addWidget(m_summary);
    layout->addWidget(m_preview, 1);
    layout->addLayout(choices);
    layout->addLayout(endings);

    setTabOrder(paste, open);
    setTabOrder(open, exportButton);
    setTabOrder(exportButton, m_preview);
    setTabOrder(m_preview, m_addAndUpdate);
    setTabOrder(m_addAndUpdate, m_replaceAll);
    setTabOrder(m_replaceAll, m_confirm);
    setTabOrder(m_confirm, cancel);

    // The local button named paste hides the member function, so the call needs this->.
    connect(paste, &QPushButton::clicked, this, [this] { this->paste(); });
    connect(open, &QPushButton::clicked, this, [this] { openFile(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportHoldings(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    // 取消 only rejects: nothing is written and the code box is untouched.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    paste->setFocus();
}

void ImportWindow::paste()
{
    // With no clipboard given, 粘贴 does nothing and the preview keeps what it showed.
    if (m_services.clipboard == nullptr)
        return;
    // The clipboard text goes through UTF-8 to decodeUtf8Text, which gives GBK text or a refusal.
    const QByteArray utf8 = m_services.clipboard->text().toUtf8();
    showRead(windowTexts().clipboard, text::decodeUtf8Text(std::string_view(utf8.constData(), utf8.size())));
}

void ImportWindow::openFile()
{
    // An empty path means the dialog was cancelled or no dialog service was given, and nothing
    // changes.
    const std::string path = m_services.askOpenPath ? m_services.askOpenPath(this) : std::string();
    if (path.empty())
        return;
    showRead(fileNameOf(path), text::readTextFile(path));
}

void ImportWindow::showRead(const std::string& gbkSource, const text::DecodedText& decoded)
{
    // Every read replaces the previous one: the table is emptied first, and a text that could not
    // be decoded yields empty lines.
    m_lines = decoded.ok() ? text::readHoldingLines(decoded.gbk) : text::HoldingLines{};
    m_preview->setRowCount(0);
    if (!decoded.ok() || !m_lines.ok()) {
        // The refusal shown is the decoder's when decoding failed, otherwise the line reader's,
        // prefixed by the source name.
        const std::string why = decoded.ok() ? refusalText(m_lines.refusal) : refusalText(decoded.refusal);
        say(gbkSource + windowTexts().colon + why);
        // m_lines is cleared so that confirm's guard cannot act on a refused read.
        m_lines = {};
        m_confirm->setEnabled(false);
        return;
    }
    // Skipped lines stay in the preview, greyed with the palette's disabled text colour, so the
    // user sees what will not be imported.
    const std::vector<PreviewRow> rows = previewRows(m_lines);
    m_preview->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        m_preview->setItem(row, 0, cell(rows[i].code));
        m_preview->setItem(row, 1, cell(rows[i].name));
        m_preview->setItem(row, 2, cell(rows[i].amount, Qt::AlignRight));
        m_preview->setItem(row, 3, cell(rows[i].note));
        if (rows[i].skipped) {
            for (int column = 0; column < m_preview->columnCount(); ++column)
                m_preview->item(row, column)
                    ->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    say(previewSummary(gbkSource, decoded.encoding, m_lines));
    // 确定 can be enabled even when no holding was found; confirm's guard then ignores the click.
    m_confirm->setEnabled(true);
}

void ImportWindow::say(const std::string& gbkText)
{
    setControlText(m_summary, gbkText);
}

void ImportWindow::confirm()
{
    // The guard covers both a failed read and a read that found no holdings.
    if (!m_lines.ok() || m_lines.holdings.empty())
        return;
    // The new code box text is worked out first but shown only after the file write succeeds, so a
    // failed write leaves both the box and the file unchanged.
    const std::string box = codeBoxWithImported(editBoxText(m_codeBox), m_lines);
    const AmountUpdate update =
        m_replaceAll->isChecked() ? AmountUpdate::ReplaceAll : AmountUpdate::AddAndUpdate;
    // With no settings path, no file is written and only the code box is updated.
    const std::string path = m_services.settingsPath ? m_services.settingsPath() : std::string();
    if (!path.empty()) {
        // beforeWrite runs before changeSettingsFile reads the file, so amounts it saves are in
        // the text being changed and are not overwritten with older ones.
        if (m_services.beforeWrite)
            m_services.beforeWrite();
        // changeSettingsFile hands over the file's current text, and withImportedHoldings returns
        // it with the amounts added or replaced according to update.
        const platform::WriteOutcome written = changeSettingsFile(path, [&](std::string_view settings) {
            return withImportedHoldings(settings, box, m_lines, update);
        });
        if (!written.ok) {
            // Nothing changed: the window stays open, to try again or to cancel.
            if (m_services.showMessage)
                m_services.showMessage(windowTexts().saveFailed, text::displayErrorText(written.error));
            return;
        }
    }
    setControlText(m_codeBox, box);
    // accept closes the window; opened through openImportWindow, it is then deleted.
    accept();
}

void ImportWindow::exportHoldings()
{
    // An empty path, whether from a cancel or from a missing service, writes nothing.
    const std::string path = m_services.askSavePath ? m_services.askSavePath(this) : std::string();
    if (path.empty())
        return;
    // The export covers the codes now in the code box, with the amounts the portfolio in use has
    // saved for them.
    const std::vector<std::string> codes = codesOfCodeBox(editBoxText(m_codeBox));
    const std::string settingsPath = m_services.settingsPath ? m_services.settingsPath() : std::string();
    // The whole CSV replaces the chosen file's content, and the summary changes only when the
    // write succeeds.
    const platform::WriteOutcome written = platform::replaceFileContent(
        platform::pathFromUtf8(path), text::holdingsCsv(codes, savedAmounts(settingsPath)));
    if (!written.ok) {
        if (m_services.showMessage)
            m_services.showMessage(windowTexts().exportFailed, text::displayErrorText(written.error));
        return;
    }
    // The count in the summary is the number of codes taken from the code box.
    say(windowTexts().exportedBefore + std::to_string(codes.size()) + windowTexts().exportedAfter +
        fileNameOf(path));
}

void openImportWindow(QWidget* owner, QPlainTextEdit* codeBox, const ImportServices& services)
{
    // The window is made on the heap with owner as parent; WA_DeleteOnClose deletes it once
    // closed, and open shows it modal to its window without blocking.
    auto* window = new ImportWindow(codeBox, services, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

std::string askImportFilePath(QWidget* owner)
{
    QFileDialog dialog(owner, dialogTitle("打开持仓"));
    // Qt's own dialog rather than the platform's, so it looks the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QString::fromUtf8("持仓列表 (*.txt *.csv *.tsv)"), QString::fromUtf8("所有文件 (*)")});
    // A cancel or an empty selection gives the empty text that ImportServices treats as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The chosen path is returned as UTF-8, the form pathFromUtf8 expects.
    return dialog.selectedFiles().first().toUtf8().toStdString();
}

std::string askHoldingsCsvPath(QWidget* owner)
{
    QFileDialog dialog(owner, dialogTitle("导出持仓"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromUtf8("CSV 文件 (*.csv)")});
    // A name typed without a suffix gets ".csv" added.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QString::fromUtf8("持仓.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toUtf8().toStdString();
}

}  // namespace corvelle::shell
