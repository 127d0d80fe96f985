// A task queue drained on the UI thread, guarded against its receiver going away under a posting worker.
#include "results/widgets/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace corvelle::results {

// The object the tasks' calls are queued on, the tasks waiting, and the lock that keeps a worker from
// posting while the UI thread destroys the object: its destroyed signal, which Qt emits before it drops
// the object's queued events, clears target and the queue under the same lock.
//
// Each post queues one call on target that runs the oldest task: Qt's own queue keeps the order, lets
// painting and input in between, and goes on in a nested event loop that a task may open.
struct QtUiDispatcher::Receiver : std::enable_shared_from_this<Receiver> {
    std::mutex mutex;
    QObject* target = nullptr;                // guarded by mutex
    std::deque<std::function<void()>> tasks;  // guarded by mutex
    std::unique_ptr<QObject> owned;

    // From any thread, under mutex.
    void queueRunLocked()
    {
        QMetaObject::invokeMethod(
            target,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->runOldest();
            },
            Qt::QueuedConnection);
    }

    // Runs on the UI thread. A task may post more tasks, close the window or destroy target; the lock is
    // never held while one runs.
    void runOldest()
    {
        std::function<void()> task;
        {
            const std::lock_guard lock(mutex);
            if (target == nullptr || tasks.empty())
                return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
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
    m_receiver->target = target;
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
    // The queued tasks may refer to whoever posted them, so they go now; a call still queued on a
    // receiver under a parent goes too (an owned receiver takes its calls along).
    if (target != nullptr && !owned)
        QCoreApplication::removePostedEvents(target, QEvent::MetaCall);
    owned.reset();
}

void QtUiDispatcher::post(std::function<void()> task)
{
    const std::lock_guard lock(m_receiver->mutex);
    if (m_receiver->target == nullptr)
        return;
    m_receiver->tasks.push_back(std::move(task));
    m_receiver->queueRunLocked();
}

}  // namespace corvelle::results
