#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <latch>
#include <memory>

// A body run on a worker thread that hands steps to the GUI thread: each `invoke`d step runs there
// in the order handed out, the body going on without waiting for it, and the completion runs after
// the last step, with the class and message of what the body threw. A load that fills a form reads
// on the worker and writes controls only in its steps. Destroying the task waits for its body;
// steps and completion still queued then are dropped.
class AsyncTask : public QObject
{
    Q_OBJECT

public:
    // How the body ended: an empty class name when it returned.
    struct Outcome
    {
        QString errorClass;
        QString errorMessage;
        bool failed() const { return !errorClass.isEmpty(); }
    };
    using Body = std::function<void(AsyncTask &task)>;
    using Step = std::function<void()>;
    using Completion = std::function<void(const Outcome &outcome)>;

    explicit AsyncTask(QObject *parent = nullptr);
    ~AsyncTask() override;
    AsyncTask(const AsyncTask &) = delete;
    AsyncTask &operator=(const AsyncTask &) = delete;

    // Starts the body on a worker; a task runs once.
    void start(Body body, Completion completion);
    // From the body: queues `step` for the GUI thread (the thread the task lives on).
    void invoke(Step step);
    // Whether the body still runs or its steps and completion are still to come.
    bool isRunning() const { return m_running; }
    // Waits for the body (not for its steps) without serving events.
    void waitForBody();

private:
    bool m_running = false;
    std::shared_ptr<std::latch> m_bodyDone;
};
