// The theme's colours on a window of tables in tabs (我的持仓穿透, 持仓变化): one palette for the window
// and its fields, and the tabs' labels in the buttons' text colour.
#pragma once

#include "shell/theme_colours.h"
#include "shell/widgets/windowing.h"

#include <QPalette>
#include <QTabBar>
#include <QWidget>

#include <cstdint>

namespace corvelle::view {

inline void applyTabbedWindowTheme(QWidget& window, QTabBar& tabs, std::int32_t theme)
{
    const app::ThemeColours colours = app::themeColours(theme);
    QPalette palette = window.palette();
    const auto set = [&palette](QPalette::ColorRole role, unsigned int bgr) {
        palette.setColor(role, app::colourFromBgr(bgr));
    };
    set(QPalette::Window, colours.windowBackground);
    set(QPalette::WindowText, colours.captionText);
    set(QPalette::Base, colours.fieldBackground);
    set(QPalette::AlternateBase, colours.fieldBackground);
    set(QPalette::Text, colours.fieldText);
    set(QPalette::Button, colours.buttonBackground);
    set(QPalette::ButtonText, colours.buttonText);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // Tabs are drawn in the buttons' colours, so their labels take the buttons' text colour: the caption
    // colour reads poorly on a tab in some themes.
    palette.setColor(QPalette::WindowText, app::colourFromBgr(colours.buttonText));
    tabs.setPalette(palette);
}

}  // namespace corvelle::view
