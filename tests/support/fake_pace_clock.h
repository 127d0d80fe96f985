// A pace clock for tests: its time moves only when a wait or the test moves it, and it notes every wait,
// so a backoff is checked against the clock instead of being slept through. Its waits can be held, so a
// test can stop a run in the middle of one.
#pragma once

#include "collect/pace_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace corvelle::testing {

class FakePaceClock final : public collect::PaceClock {
public:
    // The longest a held wait lasts when nothing stops it, so a failing test cannot hang.
    static constexpr std::chrono::seconds kLongestHold{15};

    std::chrono::milliseconds now() override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }

    // Notes the wait; unheld, the time moves on by duration at once. Held, it lasts until stop turns true
    // (the time stays) or kLongestHold has passed (the time moves on).
    void waitFor(std::chrono::milliseconds duration, const std::atomic<bool>& stop) override
    {
        std::unique_lock lock(m_mutex);
        m_waits.push_back(duration);
        m_changed.notify_all();
        if (m_hold) {
            ++m_holding;
            m_changed.notify_all();
            const auto giveUp = std::chrono::steady_clock::now() + kLongestHold;
            // The stop flag is an atomic the waiter does not own; looking at it often is all a wait can do.
            while (!stop.load() && std::chrono::steady_clock::now() < giveUp)
                m_changed.wait_for(lock, std::chrono::milliseconds(2));
            --m_holding;
            if (stop.load()) {
                ++m_cutShort;
                return;
            }
        }
        m_now += duration;
    }

    // Moves the time on, as a slow reply does.
    void advance(std::chrono::milliseconds duration)
    {
        const std::lock_guard lock(m_mutex);
        m_now += duration;
    }

    // From now on every wait is held.
    void holdWaits()
    {
        const std::lock_guard lock(m_mutex);
        m_hold = true;
    }

    // True once a held wait is under way; false when none began within kLongestHold.
    [[nodiscard]] bool waitUntilHolding()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLongestHold, [this] { return m_holding > 0; });
    }

    // Every wait asked for, in order.
    [[nodiscard]] std::vector<std::chrono::milliseconds> waits() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waits;
    }

    // Held waits that stop ended.
    [[nodiscard]] int waitsCutShort() const
    {
        const std::lock_guard lock(m_mutex);
        return m_cutShort;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::milliseconds m_now{1'000'000};
    std::vector<std::chrono::milliseconds> m_waits;
    bool m_hold = false;
    int m_holding = 0;
    int m_cutShort = 0;
};

}  // namespace corvelle::testing
