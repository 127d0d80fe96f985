// The longest stretch the UI thread was kept from its event loop, as the benchmarks of the window see it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace corvelle::bench {

// A timer that wants to run every millisecond sees each stretch the event loop was kept busy.
class BlockWatch {
public:
    BlockWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_sinceTick.start();
        m_ticker.start();
    }
    // A step run on the UI thread itself counts as one block.
    template <typename F> void runOnUi(F f)
    {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        QElapsedTimer step;
        step.start();
        f();
        m_longestNs = std::max(m_longestNs, step.nsecsElapsed());
        m_sinceTick.restart();
    }
    double stopMs()
    {
        m_ticker.stop();
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        return static_cast<double>(m_longestNs) / 1e6;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

}  // namespace corvelle::bench
