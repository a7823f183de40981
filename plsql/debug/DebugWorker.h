#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;

// Runs one job at a time off the GUI thread, on a statement thread, and reports its end on the GUI
// thread through `context`; a report for a context that is gone is dropped. The job alone uses its
// session and statements until it returns.
class DebugWorker
{
public:
    // How a job ended: the error's text and offset, empty and -1 on success.
    struct Outcome
    {
        QString error;
        int errorOffset = -1;
        bool failed() const { return !error.isEmpty(); }
    };
    using Job = std::function<void()>;
    using Done = std::function<void(const Outcome &)>;

    explicit DebugWorker(QObject &context);
    // Waits for a running job: its statements must not outlive their owner.
    ~DebugWorker();
    DebugWorker(const DebugWorker &) = delete;
    DebugWorker &operator=(const DebugWorker &) = delete;

    // Starts `job`; the worker must be idle.
    void run(Job job, Done done);
    bool isBusy() const { return m_busy; }
    // Whether the last job's thread has started.
    bool hasStarted() const;
    // Blocks until the running job returned (its report still comes through the event loop).
    void wait() const;

private:
    struct Run;
    QObject &m_context;
    std::shared_ptr<Run> m_run;
    bool m_busy = false;
};
