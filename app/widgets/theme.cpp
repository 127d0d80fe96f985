// applyTheme writes the seven colour roles in a fixed order: the progress label belongs to both label
// groups, and writing the caption colours last leaves it with those.
#include "app/widgets/theme.h"

#include "shell/theme_colours.h"
#include "shell/widgets/main_window.h"
#include "shell/widgets/windowing.h"

#include <QComboBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTreeView>

#include <array>
#include <utility>

namespace corvelle::app {

namespace {

// The portfolio chooser reads as a field, like the code box under it: its face (painted from the button
// roles) and the list it opens (from the field roles) take the field's colours.
void paintChooser(QComboBox* chooser, const shell::ThemeColours& colours)
{
    QPalette palette = chooser->palette();
    for (QPalette::ColorRole face : {QPalette::Button, QPalette::Base})
        palette.setColor(face, shell::colourFromBgr(colours.fieldBackground));
    for (QPalette::ColorRole text : {QPalette::ButtonText, QPalette::Text})
        palette.setColor(text, shell::colourFromBgr(colours.fieldText));
    chooser->setPalette(palette);
}

}  // namespace

void applyTheme(shell::MainWindow& window, std::int32_t theme)
{
    const shell::ThemeColours colours = shell::themeColours(theme);
    const std::array<QWidget*, 11> buttons{
        window.analyseLabel(), window.progressLabel(), window.ratioLabel(),  window.repeatCountLabel(),
        window.themeLabel(),   window.aboutLabel(),    window.exportLabel(), window.priceLabel(),
        window.importLabel(),  window.saveAsLabel(),   window.deleteLabel()};
    const std::array<QWidget*, 4> captions{window.inputCaptionLabel(), window.nameCaptionLabel(),
                                           window.progressLabel(), window.codeCaptionLabel()};

    shell::setBackgroundColour(&window, colours.windowBackground);
    for (QWidget* button : buttons)
        shell::setBackgroundColour(button, colours.buttonBackground);
    for (QWidget* button : buttons)
        shell::setTextColour(button, colours.buttonText);
    for (QWidget* caption : captions)
        shell::setBackgroundColour(caption, colours.captionBackground);
    for (QWidget* caption : captions)
        shell::setTextColour(caption, colours.captionText);
    shell::setBackgroundColour(window.codeBox(), colours.fieldBackground);
    shell::setBackgroundColour(window.resultsList(), colours.fieldBackground);
    shell::setTextBackgroundColour(window.resultsList(), colours.fieldBackground);
    shell::setTextColour(window.codeBox(), colours.fieldText);
    shell::setTextColour(window.resultsList(), colours.fieldText);
    paintChooser(window.portfolioChooser(), colours);
}

void nextTheme(shell::MainWindow& window, ThemeState& state)
{
    state.number = state.counter.step(true);
    applyTheme(window, state.number);
}

void connectThemeLabel(shell::MainWindow& window, ThemeState& state,
                       std::function<void(std::int32_t theme)> themeChanged)
{
    QObject::connect(window.themeLabel(), &shell::ClickLabel::pressed, &window,
                     [&window, &state, themeChanged = std::move(themeChanged)] {
                         nextTheme(window, state);
                         if (themeChanged)
                             themeChanged(state.number);
                     });
}

}  // namespace corvelle::app
