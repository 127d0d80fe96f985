// The About window's layout, its links and the tune flag.
#include "app/widgets/about_window.h"

#include "app/widgets/about_links.h"
#include "app/widgets/png_picture.h"
#include "collect/web_address.h"
#include "platform/directories.h"
#include "shell/bgr_colour.h"
#include "shell/widgets/click_label.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"
#include "text/charset.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QPixmap>
#include <QUrl>

#include <filesystem>
#include <utility>

namespace corvelle::app {

namespace {

constexpr unsigned int kBlack = shell::packBgr(0, 0, 0);
constexpr unsigned int kOrange = shell::packBgr(255, 128, 0);
constexpr unsigned int kLinkBlue = shell::packBgr(102, 178, 255);  // readable on black
// Pixel sizes handed to shell::layoutFont for the instructions, the links, the contact line and
// the no-tune note.
constexpr int kInstructionPixels = 16;
constexpr int kLinkPixels = 16;
constexpr int kContactPixels = 19;
constexpr int kNotePixels = 14;

// The path is read as Latin-1, so resource paths must stay within it. Open failure yields an empty
// array rather than an error.
QByteArray resourceBytes(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The bytes go through decodePng instead of QPixmap's own loaders.
QPixmap resourcePicture(const char* path)
{
    return QPixmap::fromImage(decodePng(resourceBytes(path)));
}

// Converted to GBK once, on the first call, and kept in a function-local static for the rest of
// the run.
const std::string& contactLine()
{
    static const std::string kText = text::utf8ToGbk("作者：Ambrin\r\n联系方式见作者博客");
    return kText;
}

// QUrl::fromLocalFile builds a file address, and toEncoded percent-encodes non-ASCII folder names,
// so the returned string is plain ASCII.
std::string fileAddress(const std::filesystem::path& path)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(platform::utf8FromPath(path)));
    return url.toEncoded().toStdString();
}

// Parenting to window lets Qt delete the label together with the window. The object name carries
// the layout's control name.
shell::ClickLabel* addLabel(QWidget* window, const char* layoutName, const QRect& geometry, const QFont& font)
{
    auto* label = new shell::ClickLabel(window);  // owned by the window
    label->setObjectName(QString::fromUtf8(layoutName));
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

// The tooltip and the click both go through aboutLinkAddress, so the data folder is looked up
// again at each click. The lambda keeps the string_view, which is only sound because callers pass
// constants with static lifetime. An empty openAddress makes the click do nothing.
shell::ClickLabel* addLink(QWidget* window, const char* layoutName, const QRect& geometry,
                           const QString& caption, std::string_view link,
                           const std::function<void(const std::string&)>& openAddress)
{
    QFont font = shell::layoutFont(kLinkPixels, true);
    font.setUnderline(true);
    shell::ClickLabel* label = addLabel(window, layoutName, geometry, font);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setCursor(Qt::PointingHandCursor);
    shell::setPlainToolTip(label, QString::fromStdString(aboutLinkAddress(link)));
    shell::setTextColour(label, kLinkBlue);
    QObject::connect(label, &shell::ClickLabel::released, label, [link, openAddress] {
        if (openAddress)
            openAddress(aboutLinkAddress(link));
    });
    return label;
}

}  // namespace

// Application-modal, so no other window of the program takes input while About is open. The fixed
// size keeps the absolute control geometries below valid.
AboutWindow::AboutWindow(AboutServices services, QWidget* owner)
    : QDialog(owner), m_services(std::move(services))
{
    setWindowTitle(QString::fromUtf8("关于"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(851, 372);
    move(50, 50);
    shell::setBackgroundColour(this, kBlack);

    shell::ClickLabel* instructions =
        addLabel(this, "标签_说明", {8, 17, 408, 310}, shell::layoutFont(kInstructionPixels));
    shell::setControlText(instructions, aboutInstructions());
    instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundColour(instructions, kOrange);
    shell::setTextColour(instructions, kBlack);
    // Stopping here leaves the tune flag set. A later press on the badge then returns early in
    // startTune, so the tune cannot restart until the window is reopened.
    connect(instructions, &shell::ClickLabel::doubleClicked, this, [this] { m_services.tune.stopTune(); });

    addLink(this, "超级链接框3", {435, 23, 120, 32}, QString::fromUtf8("捐助"), kDonateLink,
            m_services.openAddress);
    addLink(this, "超级链接框2", {579, 23, 120, 32},
            QString::fromUtf8(kBlogCaption.data(), static_cast<qsizetype>(kBlogCaption.size())), kBlogLink,
            m_services.openAddress);
    addLink(this, "超级链接框1", {715, 23, 120, 32}, QString::fromUtf8("软件更新"), kUpdatesLink,
            m_services.openAddress);
    // Between the badge and the contact line, where the layout leaves room.
    addLink(this, "超级链接框4", {492, 288, 140, 32}, QString::fromUtf8("许可与声明"), kLicenceLink,
            m_services.openAddress);

    // The donation picture keeps its proportions in a box made to them, so stretching does not distort.
    QLabel* donate = shell::newPlainLabel(this);  // owned by the window
    donate->setObjectName(QString::fromUtf8("图片框1"));
    donate->setGeometry(435, 78, 400, 177);
    donate->setScaledContents(true);
    donate->setPixmap(resourcePicture(kDonatePictureResource));

    shell::ClickLabel* badge = addLabel(this, "图片框2", {440, 280, 40, 40}, font());
    badge->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    badge->setPixmap(resourcePicture(kBadgePictureResource));
    badge->setCursor(Qt::PointingHandCursor);
    // Fires on the button going down, not on release. AboutTune::startTune plays at most once per
    // opening because of the tune flag.
    connect(badge, &shell::ClickLabel::pressed, this, [this] { m_services.tune.startTune(); });
    // A package without the tune's player (the Windows one) says so where the badge would play.
    if (!m_services.tune.canPlay()) {
        // The canPlay call in the if above goes through AboutTune::player, so opening the window
        // makes the tune's player through its factory even when the badge is never pressed.
        shell::ClickLabel* note =
            addLabel(this, "标签_乐曲", {435, 257, 400, 20}, shell::layoutFont(kNotePixels));
        shell::setControlText(note, noTuneNote());
        note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        shell::setBackgroundColour(note, kBlack);
        shell::setTextColour(note, kOrange);
    }

    shell::ClickLabel* contact =
        addLabel(this, "标签_2", {640, 296, 195, 49}, shell::layoutFont(kContactPixels));
    shell::setControlText(contact, contactLine());
    contact->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shell::setBackgroundColour(contact, kBlack);
    shell::setTextColour(contact, kOrange);
}

// Stops the tune and clears the flag, so the next opening of the window can start the tune again.
AboutWindow::~AboutWindow()
{
    m_services.tune.aboutClosing();
}

// The window lives on the stack. exec runs its modal loop, and leaving this function destroys it,
// which stops the tune.
void openAbout(QWidget* owner, const AboutServices& services)
{
    AboutWindow window(services, owner);
    window.exec();
}

// Web addresses go to shell::openWebAddress. Everything else, in practice the file addresses from
// aboutLinkAddress, is treated as an already-encoded URL.
void openAboutAddress(const std::string& address)
{
    if (collect::isWebAddress(address)) {
        shell::openWebAddress(address);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(address)));
}

// Read from the resource once and kept for the program's life, so the string handed to the player
// stays valid. It is empty when the resource cannot be opened.
const std::string& aboutTune()
{
    static const std::string kTune = resourceBytes(kTuneResource).toStdString();
    return kTune;
}

const std::string& noTuneNote()
{
    static const std::string kText = text::utf8ToGbk("本版本不带乐曲播放模块，点击徽章不会播放乐曲");
    return kText;
}

// Line breaks are CRLF, matching the contact line. The text is converted to GBK only on the first
// call.
const std::string& aboutInstructions()
{
    static const std::string kText = text::utf8ToGbk("使用说明\r\n"
                                                     "输入数个基金的代码以后，点击分析。\r\n"
                                                     "（可换行继续输入多个基金代码）\r\n"
                                                     "会计算出这些基金经理所持仓的前十股票\r\n"
                                                     "（是最近上个季度的结果）\r\n"
                                                     "他们筛选持仓的起码都是优质股了，可以帮助分析。\r\n"
                                                     "\r\n"
                                                     "分析结果说明：\r\n"
                                                     "右边列表“持仓比例”越高，说明各经理买的仓位越重\r\n"
                                                     "右边列表“重复次数”越高，说明越多经理看好并买入它\r\n"
                                                     "\r\n"
                                                     "右边列表里，双击股票名称，可以打开网站看详细信息\r\n"
                                                     "\r\n"
                                                     "本软件结果仅供参考。别忘了点赞，投币");
    return kText;
}

std::string aboutLinkAddress(std::string_view link)
{
    // An http or https link is returned unchanged.
    if (collect::isWebAddress(link))
        return std::string(link);
    // The program's own pages lie in its data folder; the program never looks where it was built.
    std::filesystem::path folder;
    // When the executable's folder is unknown, folder stays empty and the link is passed on still
    // relative. Otherwise, for kBlogLink, the result is the data folder from programFolders joined
    // with "docs/about-blog.html".
    if (std::string directory = platform::executableDirectory(); !directory.empty())
        folder = platform::programFolders(platform::pathFromUtf8(directory)).data;
    return fileAddress(folder / platform::pathFromUtf8(std::string(link)));
}

}  // namespace corvelle::app
