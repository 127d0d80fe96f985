// Opens the results menu's windows one way and finds the open ones again by the mark it gave them.
#include "windows/widgets/menu_window_door.h"

#include "shell/widgets/window_placement.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <typeinfo>

namespace corvelle::windows {

namespace {

// The mark of a window opened here: the controller and the menu list no window classes, they ask for the
// marked children of the main window.
constexpr const char* kMenuWindowMark = "corvelleMenuWindow";

QList<QWidget*> openMenuWindows(const QWidget& owner)
{
    QList<QWidget*> marked;
    for (QWidget* child : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kMenuWindowMark).toBool())
            marked.append(child);
    return marked;
}

}  // namespace

void closeMenuWindowsOfKind(const QWidget& owner, const std::type_info& kind)
{
    // One such window at a time, showing the latest run.
    for (QWidget* open : openMenuWindows(owner))
        if (typeid(*open) == kind)
            open->close();
}

void showMenuWindow(QWidget* window, Opening opening)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty(kMenuWindowMark, true);
    if (opening == Opening::Dialog) {
        window->show();
        return;
    }
    shell::placeOverParent(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void applyThemeToMenuWindows(const QWidget& owner, std::int32_t theme)
{
    for (QWidget* open : openMenuWindows(owner))
        if (auto* themed = dynamic_cast<ThemedWindow*>(open))
            themed->applyTheme(theme);
}

void handQuotesToMenuWindows(const QWidget& owner, std::uint64_t run, const collect::RefreshedQuotes& quotes,
                             std::chrono::system_clock::time_point taken)
{
    for (QWidget* open : openMenuWindows(owner))
        if (auto* follower = dynamic_cast<QuoteFollower*>(open))
            follower->takeQuotes(run, quotes, taken);
}

void closeMenuWindows(const QWidget& owner)
{
    for (QWidget* open : openMenuWindows(owner))
        open->close();
}

}  // namespace corvelle::windows
