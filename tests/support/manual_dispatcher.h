// A UI thread the test drives by hand: tasks wait in a queue until the test drains it, so a test can
// queue work, change the session, and only then see what reaches the display, with no sleeps and no
// scheduling luck.
#pragma once

#include "results/ui_ports.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace corvelle::testing {

// post() only queues, from any thread. drain() runs the queued tasks on the calling thread, in posting
// order, tasks posted meanwhile included. The thread that creates the dispatcher counts as the UI thread.
class ManualDispatcher final : public results::UiDispatcher {
public:
    ManualDispatcher() = default;
    ManualDispatcher(const ManualDispatcher&) = delete;
    ManualDispatcher& operator=(const ManualDispatcher&) = delete;

    void post(std::function<void()> task) override
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }

    // Runs tasks until the queue is empty; how many ran.
    std::size_t drain()
    {
        std::size_t ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                    return ran;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
            ++ran;
        }
    }

    [[nodiscard]] std::size_t queued() const
    {
        const std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

    [[nodiscard]] bool onUiThread() const { return std::this_thread::get_id() == m_uiThread; }

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;  // guarded by m_mutex
    const std::thread::id m_uiThread = std::this_thread::get_id();
};

}  // namespace corvelle::testing
