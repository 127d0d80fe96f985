// The two small interfaces through which the core drives the window, so the core needs no toolkit:
// the Qt layer implements them for the real window, tests implement them with plain threads.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace corvelle::results {

// The five cell texts of one row of the results list: code, name, price, ratio, count.
using CellRow = std::array<std::string, 5>;

// The columns whose cells are texts from the page, code and name; the others hold numbers.
[[nodiscard]] constexpr bool isTextColumn(int column)
{
    return column == 0 || column == 1;
}

// Runs tasks on the UI thread, one after another, in the order they were posted. post never waits for
// the task to run, so a thread may call it while the UI thread is waiting for that thread.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    virtual void post(std::function<void()> task) = 0;
};

struct ResultsSnapshot;

// The results list and the progress label. Called on the UI thread only.
class ResultsDisplay {
public:
    virtual ~ResultsDisplay() = default;
    // Replaces every row the list shows with the snapshot's, in one step; an empty one empties the list.
    virtual void showRows(std::shared_ptr<const ResultsSnapshot> snapshot) = 0;
    [[nodiscard]] virtual int rowCount() const = 0;
    virtual void setProgressText(const std::string& gbkText) = 0;
    // The progress label's tooltip: what the last run read from each fund; empty removes it.
    virtual void setProgressToolTip(const std::string& /*gbkText*/) {}
};

}  // namespace corvelle::results
