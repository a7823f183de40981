#pragma once

#include "tests/shell/mdichild/ScriptProbeWindow.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

// The main window with probe script windows registered as the program's "SQL Window" kind.
class ScriptKindFixture : public TaskWindowFixture
{
protected:
    void SetUp() override
    {
        TaskWindowFixture::SetUp();
        ScriptWindowKinds().append({QStringLiteral("SQL Window"), &ScriptProbeWindow::staticMetaObject,
                                    [] { return new ScriptProbeWindow(QStringLiteral("New"), cftNone); }});
    }

    void TearDown() override
    {
        ScriptWindowKinds().removeLast();
        TaskWindowFixture::TearDown();
    }

    ScriptProbeWindow *openScript(const QString &text)
    {
        auto *window = new ScriptProbeWindow(QStringLiteral("New"), cftNone);
        window->editor->setText(text);
        window->ShowInMainWindow();
        return window;
    }

    void closeAll()
    {
        for (TaskWindow *window : main->taskWindows()) {
            window->RemoveCloseCheck();
            const QPointer<QObject> guard(window->taskWidget());
            qobject_cast<QMdiSubWindow *>(window->taskWidget()->parentWidget())->close();
            ASSERT_TRUE(waitForDeletion(guard));
        }
    }

    QStringList texts() const
    {
        QStringList found;
        for (TaskWindow *window : main->taskWindows())
            found << (window->GetActiveSynMemo() ? window->GetActiveSynMemo()->text() : QStringLiteral("<no editor>"));
        return found;
    }
};
