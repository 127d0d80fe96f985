// A task queue drained on the UI thread in time slices, guarded against its receiver going away under a
// posting worker.
#include "view/widgets/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace corvelle::view {

// The object the first drain of a batch is queued on, the tasks waiting, and the lock that keeps a worker
// from posting while the UI thread destroys the object: its destroyed signal, which Qt emits before it
// drops the object's queued events, clears target and the queue under the same lock.
//
// Whenever the queue holds a task, a drain is on its way (drainScheduled): a queued call when a worker
// posted into an empty queue, the next-slice timer when a drain left tasks behind. The next slice waits
// for a timer rather than a queued call because Qt runs queued calls ahead of timers: a queue that keeps
// re-queueing itself starves every timer in the window (the list's own layout among them) until it is
// empty. A task that opens a nested event loop finds the timer already running and the tasks after it
// still run.
struct QtUiDispatcher::Receiver : std::enable_shared_from_this<Receiver> {
    std::mutex mutex;
    QObject* target = nullptr;                // guarded by mutex
    std::deque<std::function<void()>> tasks;  // guarded by mutex
    bool drainScheduled = false;              // guarded by mutex
    QTimer* nextSlice = nullptr;              // a child of target; UI thread only
    std::unique_ptr<QObject> owned;

    void attach(QObject* object)
    {
        target = object;
        nextSlice = new QTimer(object);  // owned by object
        nextSlice->setSingleShot(true);
        nextSlice->setInterval(0);
        QObject::connect(nextSlice, &QTimer::timeout, [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->drain();
        });
    }

    // From any thread.
    void queueDrainLocked()
    {
        if (drainScheduled || target == nullptr)
            return;
        drainScheduled = true;
        QMetaObject::invokeMethod(
            target,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->drain();
            },
            Qt::QueuedConnection);
    }

    // Runs on the UI thread. A task may post more tasks, close the window or destroy target; the lock is
    // never held while one runs.
    void drain()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + kSlice;
        std::unique_lock lock(mutex);
        drainScheduled = false;
        do {
            if (target == nullptr || tasks.empty())
                return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            if (!tasks.empty() && !drainScheduled) {
                drainScheduled = true;
                nextSlice->start();
            }
            lock.unlock();
            task();
            task = nullptr;  // whatever it holds goes before the next one runs, as a queued call's would
            lock.lock();
        } while (Clock::now() < end);
    }
};

QtUiDispatcher::QtUiDispatcher(QObject* parent) : m_receiver(std::make_shared<Receiver>())
{
    QObject* target = nullptr;
    if (parent == nullptr) {
        m_receiver->owned = std::make_unique<QObject>();
        target = m_receiver->owned.get();
    } else {
        target = new QObject(parent);  // owned by parent
    }
    m_receiver->attach(target);
    std::weak_ptr<Receiver> weak = m_receiver;
    QObject::connect(target, &QObject::destroyed, [weak] {
        if (const auto receiver = weak.lock()) {
            std::deque<std::function<void()>> dropped;
            const std::lock_guard lock(receiver->mutex);
            receiver->target = nullptr;
            dropped.swap(receiver->tasks);
        }
    });
}

QtUiDispatcher::~QtUiDispatcher()
{
    std::unique_ptr<QObject> owned;
    QObject* target = nullptr;
    std::deque<std::function<void()>> dropped;  // destroyed after the lock is released
    {
        const std::lock_guard lock(m_receiver->mutex);
        owned = std::move(m_receiver->owned);
        target = m_receiver->target;
        m_receiver->target = nullptr;
        dropped.swap(m_receiver->tasks);
    }
    // The queued tasks may refer to whoever posted them, so they go now; a drain call still queued on a
    // receiver under a parent goes too (an owned receiver takes its calls along).
    if (target != nullptr && !owned) {
        QCoreApplication::removePostedEvents(target, QEvent::MetaCall);
        // Perhaps called from a task the timer's own timeout is running, so not deleted here and now.
        m_receiver->nextSlice->stop();
        m_receiver->nextSlice->deleteLater();
    }
    owned.reset();
}

void QtUiDispatcher::post(std::function<void()> task)
{
    const std::lock_guard lock(m_receiver->mutex);
    if (m_receiver->target == nullptr)
        return;
    m_receiver->tasks.push_back(std::move(task));
    m_receiver->queueDrainLocked();
}

}  // namespace corvelle::view
