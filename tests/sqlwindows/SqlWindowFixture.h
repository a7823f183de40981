#pragma once

#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/QueryResultPages.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QRegularExpression>

// The main window with the SQL windows registered as the program does, SCOTT logged on to "TEST"
// with a table T(N) of the rows 1, 2 and 3. Questions take the queued answers (Yes when none is
// left); every message is recorded.
class SqlWindowFixture : public MainWindowFixture
{
protected:
    void registerWindows() override { registerSqlWindows(); }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
        });
    }

    // A new window through File > New > SQL Window, its session connected.
    TFrmSQLWindow *newWindow(const QString &text = {})
    {
        main->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
        TaskWindow *active = main->activeTaskWindow();
        auto *window = active ? qobject_cast<TFrmSQLWindow *>(active->taskWidget()) : nullptr;
        if (window) {
            window->editor().setText(text);
            EXPECT_TRUE(GuiTest::waitFor([window] { return !window->isConnecting(); }));
        }
        return window;
    }

    // Triggers a main-window command on the active window and waits for the run to end.
    bool trigger(TFrmSQLWindow &window, const char *action)
    {
        main->actions().action(QString::fromLatin1(action))->trigger();
        return GuiTest::waitFor([&window] { return window.CanExecute(); });
    }

    static QStringList tabCaptions(const TFrmSQLWindow &window)
    {
        QStringList captions;
        for (int i = 0; i < window.resultPages().count(); ++i)
            captions << window.resultPages().tabText(i);
        return captions;
    }

    void stageError(const QString &pattern, int code, const QString &text, int offset)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.errorCode = code;
        response.errorText = text;
        response.errorOffset = offset;
        database->responses().add(response);
    }

    void stageDelay(const QString &pattern, int delayMs)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.delayMs = delayMs;
        response.times = 1;
        database->responses().add(response);
    }

    QList<int> answers;
};
