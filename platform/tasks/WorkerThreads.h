#pragma once

#include <QFuture>
#include <QPromise>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThreadPool;

// The threads every worker of the program runs on: statements, loads, logons, pings, exports, the
// freeing of what a session's call must free. Such work may wait (on a session's call lock, the
// Demo's database lock, a logon, the end of another run), so each task starts on a thread of its own
// at once, whatever the number of processors: a waiting task never holds the thread that the work
// ending its wait needs. Idle threads are kept a while for the next task, so short tasks pay for no
// new thread. Owned by the application, so that it is joined before Qt goes down.
QThreadPool &workerThreads();

// Starts `work` on one of the workerThreads(), for work whose end nobody waits for through a future.
void startOnWorker(std::function<void()> work);

// Runs `work` on one of the workerThreads(); the future gets its result, or what it threw. Unlike a
// QtConcurrent future, this one carries no task: a thread that waits for it (the GUI thread ending a
// window) only waits, and never runs the work itself.
template<class Work>
auto runOnWorker(Work work) -> QFuture<std::invoke_result_t<Work &>>
{
    using Result = std::invoke_result_t<Work &>;
    struct Task
    {
        QPromise<Result> promise;
        std::optional<Work> work;
    };
    // Shared so that the pool's copyable function can hold a move-only body.
    auto task = std::make_shared<Task>(Task{QPromise<Result>(), std::move(work)});
    QFuture<Result> future = task->promise.future();
    task->promise.start();
    startOnWorker([task] {
        try {
            if constexpr (std::is_void_v<Result>)
                (*task->work)();
            else
                task->promise.addResult((*task->work)());
        } catch (...) {
            task->promise.setException(std::current_exception());
        }
        // What the work held (a run's mark, a query) goes before anyone hears that it finished.
        task->work.reset();
        task->promise.finish();
    });
    return future;
}
