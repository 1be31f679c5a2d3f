/*
 * Runs jobs on the UI thread on behalf of any thread, waits for each to end and passes its
 * exception back to the caller. Another thread queues a job held in its own stack frame under the
 * mutex and wakes the UI thread through a queued Qt call. deliverOne or serveWhile then take the
 * job from the queue, and run marks it done under the same mutex. serveWhile lets the UI thread
 * run a blocking call on a helper thread while it keeps serving the queue.
 */
#include "server/ui_dispatcher.h"

#include <QMetaObject>

#include "platform/work_under_way.h"

namespace sonhall {

UiDispatcher::UiDispatcher() : uiThread_(std::this_thread::get_id()) {}

UiDispatcher::~UiDispatcher() = default;

void UiDispatcher::postWake() {
    QMetaObject::invokeMethod(this, &UiDispatcher::deliverOne, Qt::QueuedConnection);
}

void UiDispatcher::call(const std::function<void()>& job) {
    if (onUiThread()) {
        // On the UI thread the job runs at once, because queueing it would leave this thread
        // waiting for itself.
        Job direct{&job, nullptr, false, {}};
        run(direct);
        if (direct.error)
            std::rethrow_exception(direct.error);
        return;
    }
    Job posted{&job, nullptr, false, {}};
    std::unique_lock lock(mutex_);
    queue_.push_back(&posted);
    postWake();
    changed_.notify_all();
    // The job lives in this frame, so the call must not return before run has set done under the
    // mutex.
    posted.finished.wait(lock, [&] { return posted.done; });
    lock.unlock();
    if (posted.error)
        std::rethrow_exception(posted.error);
}

void UiDispatcher::deliverOne() {
    Job* job = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return;  // already run by serveWhile
        job = queue_.front();
        queue_.pop_front();
    }
    run(*job);
}

void UiDispatcher::run(Job& job) {
    // depth_ counts nested runs, so onIdle fires only when the outermost job ends.
    ++depth_;
    {
        // What must not happen in a job's middle waits for its end (platform::qt::whenWorkEnds).
        const platform::WorkUnderWay work;
        try {
            (*job.fn)();
        } catch (...) {
            job.error = std::current_exception();
        }
    }
    --depth_;
    {
        // The waiter may leave (and its job go) as soon as the lock is released.
        std::lock_guard lock(mutex_);
        job.done = true;
        job.finished.notify_one();
    }
    if (depth_ == 0 && onIdle)
        onIdle();
}

void UiDispatcher::serveWhile(const std::function<void()>& blocking) {
    std::exception_ptr error;
    bool finished = false;
    std::thread helper([&] {
        try {
            blocking();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        finished = true;
        changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return finished || !queue_.empty(); });
        if (!queue_.empty()) {
            Job* job = queue_.front();
            queue_.pop_front();
            lock.unlock();
            run(*job);
            lock.lock();
        } else if (finished) {
            break;
        }
    }
    lock.unlock();
    helper.join();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace sonhall
