// The theme's colours on a window of tables (今日估算), and on one of tables in tabs (我的持仓穿透,
// 持仓变化): one palette for the window and its fields, and the tabs' labels in the buttons' text colour.
#pragma once

#include "shell/theme_colours.h"
#include "shell/widgets/windowing.h"

#include <QColor>
#include <QPalette>
#include <QTabBar>
#include <QWidget>

#include <cstdint>

namespace corvelle::windows {

// Paints window and its fields in the theme's colours; the palette it was given.
inline QPalette applyTableWindowTheme(QWidget& window, std::int32_t theme)
{
    const shell::ThemeColours colours = shell::themeColours(theme);
    QPalette palette = window.palette();
    const auto set = [&palette](QPalette::ColorRole role, unsigned int bgr) {
        palette.setColor(role, shell::colourFromBgr(bgr));
    };
    set(QPalette::Window, colours.windowBackground);
    set(QPalette::WindowText, colours.captionText);
    set(QPalette::Base, colours.fieldBackground);
    set(QPalette::AlternateBase, colours.fieldBackground);
    set(QPalette::Text, colours.fieldText);
    set(QPalette::Button, colours.buttonBackground);
    set(QPalette::ButtonText, colours.buttonText);
    // A control that cannot be used (停止 once every fund is read) shows its text halfway to its
    // background, as a desktop greys it; one colour for every state would leave it looking live.
    const auto greyed = [&palette](QPalette::ColorRole text, QPalette::ColorRole background) {
        const QColor on = palette.color(QPalette::Active, text);
        const QColor under = palette.color(QPalette::Active, background);
        palette.setColor(QPalette::Disabled, text,
                         QColor((on.red() + under.red()) / 2, (on.green() + under.green()) / 2,
                                (on.blue() + under.blue()) / 2));
    };
    greyed(QPalette::ButtonText, QPalette::Button);
    greyed(QPalette::WindowText, QPalette::Window);
    greyed(QPalette::Text, QPalette::Base);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    return palette;
}

inline void applyTabbedWindowTheme(QWidget& window, QTabBar& tabs, std::int32_t theme)
{
    const shell::ThemeColours colours = shell::themeColours(theme);
    QPalette palette = applyTableWindowTheme(window, theme);
    // Tabs are drawn in the buttons' colours, so their labels take the buttons' text colour: the caption
    // colour reads poorly on a tab in some themes.
    palette.setColor(QPalette::Active, QPalette::WindowText, shell::colourFromBgr(colours.buttonText));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, shell::colourFromBgr(colours.buttonText));
    tabs.setPalette(palette);
}

}  // namespace corvelle::windows
