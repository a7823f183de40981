#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

// A read of the dictionary that part of an editor's form makes outside its load (a tab's figures,
// a pick list, sizes asked for): it runs on a worker, so a slow dictionary or a session another
// run holds leaves the window answering, and its result fills the form in a GUI step. A new start
// drops what the read before it would still show, and so does drop(); the owner's end drops it too,
// without waiting: a read still running ends on its own, so what it reads must not belong to the
// window (the main session, copies, or the window's own session held by a shared pointer). A read
// that throws shows its message as an error, or hands it to `failed`.
class EditorRead : public QObject
{
    Q_OBJECT

public:
    explicit EditorRead(QObject *owner);
    ~EditorRead() override;

    template<class Read, class Show>
    void start(Read read, Show show, std::function<void(const QString &)> failed = {})
    {
        using Result = std::invoke_result_t<Read>;
        auto result = std::make_shared<Result>();
        run([read = std::move(read), result] { *result = read(); },
            [show = std::move(show), result] { show(*result); }, std::move(failed));
    }
    void drop();
    // A read started and not dropped has still to show its result.
    bool isRunning() const { return m_running; }

private:
    void run(std::function<void()> read, std::function<void()> show, std::function<void(const QString &)> failed);

    quint64 m_generation = 0;
    bool m_running = false;
};
