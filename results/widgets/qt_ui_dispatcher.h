// Carries tasks from worker threads to the Qt UI thread, in the order they were posted.
#pragma once

#include "results/ui_ports.h"

#include <functional>
#include <memory>

class QObject;

namespace corvelle::results {

// Keeps posted tasks in a queue of its own and runs them on the UI thread, in order, each from a queued
// call on a receiver object living there; post never waits. Each task is short (a caption, or a whole
// refill's rows swapped in at once). The receiver is a child of parent when one is given (it then goes
// away with it) and otherwise owned by the dispatcher. Tasks still queued when the receiver goes away,
// and tasks posted afterwards, are dropped. Create and destroy on the UI thread; post from any thread.
class QtUiDispatcher final : public results::UiDispatcher {
public:
    explicit QtUiDispatcher(QObject* parent = nullptr);
    ~QtUiDispatcher() override;
    QtUiDispatcher(const QtUiDispatcher&) = delete;
    QtUiDispatcher& operator=(const QtUiDispatcher&) = delete;

    void post(std::function<void()> task) override;

private:
    struct Receiver;
    std::shared_ptr<Receiver> m_receiver;
};

}  // namespace corvelle::results
