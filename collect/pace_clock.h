// The clock a run paces itself by against services that push back, and the rules of that pacing. The
// program uses the steady clock; tests hand in a clock of their own, so no test sleeps through a backoff.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace corvelle::collect {

class PaceClock {
public:
    virtual ~PaceClock() = default;
    // A monotonic time; only differences count.
    [[nodiscard]] virtual std::chrono::milliseconds now() = 0;
    // Waits until duration has passed on this clock, or less when stop turns true first: 停止 and
    // closing the window end a wait at once.
    virtual void waitFor(std::chrono::milliseconds duration, const std::atomic<bool>& stop) = 0;
};

// The steady clock; its wait looks at stop every few milliseconds.
[[nodiscard]] PaceClock& steadyPaceClock();

// How a run deals with a service that refuses (see ServicePacer).
struct PacingRules {
    // The time a run may spend on one service (its requests and the waits before them); once spent, the
    // run stops asking that service. 配置.ini's [网络] 服务限时分钟 sets it.
    std::chrono::minutes serviceBudget{10};
    // Null: the steady clock.
    std::shared_ptr<PaceClock> clock{};
};

}  // namespace corvelle::collect
