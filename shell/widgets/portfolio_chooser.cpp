// Switching, saving as and deleting portfolios over 配置.ini.
#include "shell/widgets/portfolio_chooser.h"

#include "shell/portfolios.h"
#include "shell/settings_file.h"
#include "shell/widgets/main_window.h"
#include "text/charset.h"
#include "text/error_text.h"
#include "text/gbk_text.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace corvelle::shell {

namespace {

// Each message is converted to GBK once, when chooserTexts first builds this struct, so say() and
// the confirmation questions can join them with GBK names without converting again.
struct ChooserTexts {
    std::string switchFailed = text::utf8ToGbk("配置.ini 未能写入，仍是原来的组合。");
    std::string saveFailed = text::utf8ToGbk("配置.ini 未能写入，组合没有另存。");
    std::string deleteFailed = text::utf8ToGbk("配置.ini 未能写入，组合没有删除。");
    std::string badName = text::utf8ToGbk(
        "组合名称要有 1 到 16 个汉字（或 32 个字母、数字），首尾不能是空格，不能含有 [ ] = ; # \" 。");
    std::string nameTaken = text::utf8ToGbk("已有同名的组合：");
    std::string defaultStays = text::utf8ToGbk("默认组合不能删除。");
    std::string deleteBefore = text::utf8ToGbk("删除组合“");
    std::string deleteAfter = text::utf8ToGbk("”和它的代码、金额吗？");
    std::string linesLostBefore = text::utf8ToGbk("代码框里有 ");
    std::string linesLostAfter = text::utf8ToGbk(" 行不是基金代码，组合只保存代码，这些行会丢失。继续吗？");
};

// The function-local static is built on the first call and then shared by every later call.
const ChooserTexts& chooserTexts()
{
    static const ChooserTexts kTexts;
    return kTexts;
}

}  // namespace

// Parented to the window, so it is deleted with it. Until load() reads 配置.ini, the chooser and
// code box show what an empty settings text gives for the default portfolio, replacing the code
// box's starting text.
PortfolioChooser::PortfolioChooser(MainWindow& window, PortfolioServices services)
    : QObject(&window), m_window(window), m_services(std::move(services)), m_current(defaultPortfolio())
{
    // activated: only the user's choice, never the chooser's own refill.
    connect(m_window.portfolioChooser(), &QComboBox::activated, this, [this](int index) { switchTo(index); });
    connect(m_window.saveAsLabel(), &ClickLabel::pressed, this, [this] { saveAs(); });
    connect(m_window.deleteLabel(), &ClickLabel::pressed, this, [this] { remove(); });
    show(std::string(), m_current);
}

// Empty when there is no settingsPath service, the path is empty or the read fails, so a file that
// cannot be read looks like an empty one.
std::string PortfolioChooser::settingsText() const
{
    const std::string path = m_services.settingsPath ? m_services.settingsPath() : std::string();
    return path.empty() ? std::string() : readSettingsText(path).value_or(std::string());
}

void PortfolioChooser::load()
{
    // One read serves both the name and its codes, so they come from the same file contents.
    const std::string text = settingsText();
    show(text, currentPortfolio(text));
}

void PortfolioChooser::show(const std::string& settingsText, const std::string& name)
{
    QComboBox* chooser = m_window.portfolioChooser();
    // The blocker keeps clear, addItem and setCurrentIndex from emitting index signals while the
    // list is rebuilt.
    const QSignalBlocker quiet(chooser);
    chooser->clear();
    for (const std::string& portfolio : portfolioNames(settingsText))
        chooser->addItem(toQString(portfolio));
    // findText gives -1 for a name not in the list; max turns that into row 0. m_current still
    // becomes name, so with "X" missing, row 0 is selected while "X" is current.
    chooser->setCurrentIndex(std::max(0, chooser->findText(toQString(name))));
    m_current = name;
    setControlText(m_window.codeBox(), codeBoxOfCodes(portfolioCodes(settingsText, name)));
}

bool PortfolioChooser::write(const std::string& failedText,
                             const std::function<std::string(std::string_view)>& change)
{
    const std::string path = m_services.settingsPath ? m_services.settingsPath() : std::string();
    // With no path there is nothing to write and no message: the caller just sees false.
    if (path.empty())
        return false;
    const platform::WriteOutcome written = changeSettingsFile(path, change);
    if (!written.ok)
        say(failedText, text::displayErrorText(written.error));
    return written.ok;
}

void PortfolioChooser::switchTo(int index)
{
    const std::string to = toGbk(m_window.portfolioChooser()->itemText(index));
    // Choosing the portfolio already in use does nothing, so nothing is saved or reloaded.
    if (to == m_current)
        return;
    // If the user keeps the lines, the chooser's selection goes back to the portfolio in use, and
    // the box is untouched.
    if (!mayLeaveLines()) {
        const QSignalBlocker quiet(m_window.portfolioChooser());
        m_window.portfolioChooser()->setCurrentIndex(
            m_window.portfolioChooser()->findText(toQString(m_current)));
        return;
    }
    // Runs before the box is read and the file is written, so the windows close even if the write
    // then fails.
    leaveCurrent();
    const std::vector<std::string> codes = codesOfCodeBox(editBoxText(m_window.codeBox()));
    const std::string from = m_current;
    // One write saves the box's codes into from and makes to the one in use.
    if (!write(chooserTexts().switchFailed,
               [&](std::string_view text) { return withPortfolioSwitched(text, from, codes, to); })) {
        // The box still shows from's codes: so does the chooser.
        const QSignalBlocker quiet(m_window.portfolioChooser());
        m_window.portfolioChooser()->setCurrentIndex(m_window.portfolioChooser()->findText(toQString(from)));
        return;
    }
    // The file is read again rather than trusted from memory, so the box shows what was actually
    // written.
    show(settingsText(), to);
}

void PortfolioChooser::saveAs()
{
    if (!m_services.askName)
        return;
    // A cancelled dialog or a name of blanks only ends here without a word.
    const std::string name(text::trimBlanks(m_services.askName(&m_window)));
    if (name.empty())
        return;
    if (!isPortfolioName(name)) {
        say(chooserTexts().badName);
        return;
    }
    const std::string before = settingsText();
    const std::vector<std::string> names = portfolioNames(before);
    // Names differing only in ASCII case count as taken: "abc" clashes with "ABC".
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& other) { return text::equalIgnoringAsciiCase(other, name); })) {
        say(chooserTexts().nameTaken + name);
        return;
    }
    // Asked only after the name has passed its checks, so a refused name never brings up this
    // question.
    if (!mayLeaveLines())
        return;
    // What was typed goes into the portfolio copied, which then is the one in use.
    leaveCurrent();
    const std::vector<std::string> codes = codesOfCodeBox(editBoxText(m_window.codeBox()));
    const std::string from = m_current;
    if (write(chooserTexts().saveFailed,
              [&](std::string_view text) { return withPortfolioSavedAs(text, from, codes, name); }))
        show(settingsText(), name);
}

void PortfolioChooser::remove()
{
    // Compared ignoring ASCII case, like the name check in saveAs.
    if (text::equalIgnoringAsciiCase(m_current, defaultPortfolio())) {
        say(chooserTexts().defaultStays);
        return;
    }
    const std::string question = chooserTexts().deleteBefore + m_current + chooserTexts().deleteAfter;
    // With no confirm service, nothing is deleted.
    if (!m_services.confirm || !m_services.confirm(&m_window, question))
        return;
    leaveCurrent();
    const std::string name = m_current;
    if (write(chooserTexts().deleteFailed,
              [&](std::string_view text) { return withoutPortfolio(text, name); }))
        show(settingsText(), defaultPortfolio());
}

void PortfolioChooser::saveCodeBox()
{
    // Same as write(), but with no message on failure.
    const std::string path = m_services.settingsPath ? m_services.settingsPath() : std::string();
    if (path.empty())
        return;
    const std::vector<std::string> codes = codesOfCodeBox(editBoxText(m_window.codeBox()));
    const std::string name = m_current;
    (void)changeSettingsFile(path, [&](std::string_view text) {
        // Unchanged codes write nothing, so a file is never touched by opening and closing the program.
        return portfolioCodes(text, name) == codes ? std::string(text)
                                                   : withPortfolioCodes(text, name, codes);
    });
}

// With no confirm service, any lost line refuses the switch. Example: 3 lines that are not codes
// give the question with "3" between the two texts; 0 lines returns true without asking.
bool PortfolioChooser::mayLeaveLines()
{
    // A portfolio keeps codes only: lines that are no code would vanish from the box without a word.
    const std::size_t lost = linesNotKept(editBoxText(m_window.codeBox()));
    if (lost == 0)
        return true;
    const std::string question =
        chooserTexts().linesLostBefore + std::to_string(lost) + chooserTexts().linesLostAfter;
    return m_services.confirm && m_services.confirm(&m_window, question);
}

void PortfolioChooser::leaveCurrent()
{
    // An empty beforeSwitch is skipped; the portfolio still changes.
    if (m_services.beforeSwitch)
        m_services.beforeSwitch();
}

void PortfolioChooser::say(const std::string& gbkText, const std::string& gbkDetail)
{
    // With no showMessage service, messages are dropped.
    if (m_services.showMessage)
        m_services.showMessage(gbkText, gbkDetail);
}

std::string askPortfolioName(QWidget* owner)
{
    // The dialog lives on the stack and runs modally; the controls and layouts it owns are deleted
    // with it when the function returns.
    QDialog dialog(owner);
    dialog.setObjectName(QString::fromUtf8("另存为组合"));
    dialog.setWindowTitle(QString::fromUtf8("另存为组合"));
    dialog.setFont(layoutFont(15));
    QLabel* caption = newPlainLabel(&dialog);
    caption->setText(QString::fromUtf8("新组合的名称（代码和金额一起复制过去）："));
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QString::fromUtf8("编辑框_组合名称"));
    auto* confirm = new QPushButton(QString::fromUtf8("确定"), &dialog);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), &dialog);
    confirm->setDefault(true);
    QObject::connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The button row has no parent until addLayout below puts it under the dialog's layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(caption);
    layout->addWidget(name);
    layout->addLayout(buttons);
    // Focus goes to the name line before exec, so the user can start typing at once.
    name->setFocus();
    // Closing the window counts as rejection: the empty text is returned, and saveAs reads that as
    // cancelled. Trimming is left to the caller.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return toGbk(name->text());
}

}  // namespace corvelle::shell
