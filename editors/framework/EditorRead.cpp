#include "editors/framework/EditorRead.h"

#include "core/errors/ExceptionPolicy.h"
#include "platform/tasks/AsyncTask.h"

EditorRead::EditorRead(QObject *owner)
    : QObject(owner)
{
}

void EditorRead::drop()
{
    ++m_generation;
    m_running = false;
}

void EditorRead::run(std::function<void()> read, std::function<void()> show, std::function<void(const QString &)> failed)
{
    const quint64 generation = ++m_generation;
    m_running = true;
    // Each read is its own task, a child of this object: a dropped one ends on its own, and the
    // owner's end waits only for bodies still reading.
    auto *task = new AsyncTask(this);
    task->start([read = std::move(read)](AsyncTask &) { read(); },
                [this, task, generation, show = std::move(show), failed = std::move(failed)](const AsyncTask::Outcome &outcome) {
                    task->deleteLater();
                    if (generation != m_generation)
                        return;
                    m_running = false;
                    runGuarded([&] {
                        if (!outcome.failed())
                            show();
                        else if (failed)
                            failed(outcome.errorMessage);
                        else
                            throw Error(outcome.errorMessage);
                        return true;
                    });
                    Q_EMIT finished();
                });
}
