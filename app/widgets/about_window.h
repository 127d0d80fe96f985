// The About window: instructions, three links, two pictures and the tune its badge plays.
#pragma once

#include "app/widgets/about_tune.h"

#include <QDialog>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace corvelle::app {

// The pictures and the tune inside the program's resources.
inline constexpr char kDonatePictureResource[] = ":/about/about_donate.png";
inline constexpr char kBadgePictureResource[] = ":/about/about_badge.png";
inline constexpr char kTuneResource[] = ":/about/tune.mid";

// What the About window needs from the program.
struct AboutServices {
    // The tune its badge starts, which lives as long as the program.
    AboutTune& tune;
    // Opens a link's address (see aboutLinkAddress); the program hands in openAboutAddress. None: nothing
    // opens.
    std::function<void(const std::string& address)> openAddress;
};

// The window with its controls under their layout names (标签_说明, 超级链接框1 to 3, 图片框1 and 2,
// 标签_2). Modal for the whole application. Being destroyed runs the tune's aboutClosing.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(AboutServices services, QWidget* owner = nullptr);
    ~AboutWindow() override;

private:
    AboutServices m_services;
};

// Handler of the left button going down on 标签_关于: builds a fresh About window over owner, shows it
// modally and returns once it has been closed and destroyed.
void openAbout(QWidget* owner, const AboutServices& services);

// Opens an address a link of the About window gives: web addresses through openWebAddress, which
// refuses anything else on purpose (it also serves links taken from web pages), the program's own
// pages, which are local files, through the desktop.
void openAboutAddress(const std::string& address);

// The embedded tune, byte for byte as it is handed to the player.
[[nodiscard]] const std::string& aboutTune();

// What 标签_乐曲 says when the program was shipped without the tune's player, GBK.
[[nodiscard]] const std::string& noTuneNote();

// The instruction text of 标签_说明: fourteen lines with CR LF between them, GBK.
[[nodiscard]] const std::string& aboutInstructions();

// The address a link from about_links.h opens: http(s) links as they are, the program's own pages as a
// percent-encoded file address.
[[nodiscard]] std::string aboutLinkAddress(std::string_view link);

}  // namespace corvelle::app
