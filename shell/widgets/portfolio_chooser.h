// The portfolio chooser above the code box: switching portfolio brings its codes into the code box (the
// amounts follow, as every window reads those of the portfolio in use), 另存为… and 删除 manage them, and
// the one last used opens at start. 配置.ini is the one record of them (shell/portfolios.h).
#pragma once

#include "shell/widgets/windowing.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace corvelle::shell {

class MainWindow;

// What the chooser needs from the program. An empty part does nothing: no 配置.ini is read or written
// (the chooser holds 默认 alone), no box is shown, no name is asked for and nothing is deleted.
struct PortfolioServices {
    std::function<std::string()> settingsPath;
    MessageBoxService showMessage;
    // The name for 另存为… (GBK); the empty text when cancelled.
    std::function<std::string(QWidget* owner)> askName;
    // Whether to go on with what the question (GBK) says.
    std::function<bool(QWidget* owner, const std::string& gbkQuestion)> confirm;
    // Called before the portfolio in use changes: the windows that weigh its amounts close, so that
    // nothing typed into them is saved into the next portfolio.
    std::function<void()> beforeSwitch;
};

class PortfolioChooser : public QObject {
    Q_OBJECT

public:
    PortfolioChooser(MainWindow& window, PortfolioServices services);

    // Reads 配置.ini and shows the portfolio in use with its codes. Reading writes nothing.
    void load();
    // Keeps the code box's codes in the portfolio in use, when they differ from the saved ones; a failed
    // write stays silent, as the theme's does at closing.
    void saveCodeBox();
    // The portfolio shown (GBK).
    [[nodiscard]] const std::string& current() const { return m_current; }

private:
    void switchTo(int index);
    void saveAs();
    void remove();
    // Writes change over 配置.ini; on failure says so (what failed first) and returns false.
    bool write(const std::string& failedText, const std::function<std::string(std::string_view)>& change);
    // Fills the chooser with the file's portfolios, name selected, and the code box with name's codes.
    void show(const std::string& settingsText, const std::string& name);
    [[nodiscard]] std::string settingsText() const;
    void say(const std::string& gbkText, const std::string& gbkDetail = {});
    // Whether the user lets the code box's lines that are no code go, when there are any.
    bool mayLeaveLines();
    void leaveCurrent();

    MainWindow& m_window;
    PortfolioServices m_services;
    std::string m_current;
};

// The program's dialog for 另存为…: a line for the name, 确定 and 取消; the name as GBK, or the empty
// text when cancelled.
[[nodiscard]] std::string askPortfolioName(QWidget* owner);

}  // namespace corvelle::shell
