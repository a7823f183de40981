#include "editors/framework/EditorRead.h"

#include "core/errors/ExceptionPolicy.h"
#include "platform/tasks/AsyncTask.h"

#include <QPointer>

EditorRead::EditorRead(QObject *owner)
    : QObject(owner)
{
}

EditorRead::~EditorRead()
{
    // The window closes at once: a read still running goes on alone and ends its task itself, its
    // result dropped.
    for (AsyncTask *task : findChildren<AsyncTask *>(Qt::FindDirectChildrenOnly))
        task->setParent(nullptr);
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
    // Each read is its own task, a child of this object until it ends or the owner goes.
    auto *task = new AsyncTask(this);
    task->start([read = std::move(read)](AsyncTask &) { read(); },
                [self = QPointer<EditorRead>(this), task, generation, show = std::move(show),
                 failed = std::move(failed)](const AsyncTask::Outcome &outcome) {
                    task->deleteLater();
                    if (!self || generation != self->m_generation)
                        return;
                    self->m_running = false;
                    runGuarded([&] {
                        if (!outcome.failed())
                            show();
                        else if (failed)
                            failed(outcome.errorMessage);
                        else
                            throw Error(outcome.errorMessage);
                        return true;
                    });
                });
}
