#pragma once

#include "core/files/SettingsDir.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/windowlist/TFrmWindowList.h"
#include "tests/shell/DataModuleFixture.h"
#include "tests/shell/mdichild/ProbeWindow.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>

// The main window with its window list over the data module, SCOTT logged on to "TEST" with a table
// T(N). Questions take the queued answers (Yes when none is left); every message is recorded.
class TaskWindowFixture : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // Core's view of the main session (owner prefixes, the connected user), as the program has it.
        MainSession::install(std::make_unique<DMSessionServices>());
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            messagesOnGuiThread = messagesOnGuiThread && QThread::currentThread() == qApp->thread();
            return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
        });
        main = std::make_unique<TFrmMain>();
        windowList = std::make_unique<TFrmWindowList>();
        windowList->setMdiArea(main->mdiArea());
        // No background load on the second session takes a logon staged for a window: it reads the
        // session's roles only, and is done before the test goes on.
        describeUserObjects(false);
        logOnMainAndLoad();
        ExecuteSQLCommandDM(QStringLiteral("create table t (n number)"));
    }

    void TearDown() override
    {
        for (TaskWindow *window : main->taskWindows())
            window->RemoveCloseCheck();
        windowList.reset();
        main.reset();
        QFile::remove(GetProgramSettingsDir() + QStringLiteral("AfterConnect.sql"));
        Preferences().resetToDefaults();
        MainSession::install(nullptr);
        DataModuleFixture::TearDown();
    }

    static void setSessionMode(TSessionMode mode)
    {
        Preferences().setBoolean(QStringLiteral("RBMultiSession"), mode == TSessionMode::Multi);
        Preferences().setBoolean(QStringLiteral("RBDualSession"), mode == TSessionMode::Dual);
        Preferences().setBoolean(QStringLiteral("RBSingleSession"), mode == TSessionMode::Single);
    }

    ProbeWindow *openWindow(const QString &caption, TCreateFormTypeConnect connectOnCreate = cftInSecondThread)
    {
        auto *window = new ProbeWindow(caption, connectOnCreate);
        window->ShowInMainWindow();
        return window;
    }

    static bool waitConnected(ProbeWindow &window)
    {
        return GuiTest::waitFor([&window] { return !window.isConnecting(); });
    }

    // Runs the window's statement through the main window's Execute and waits for its end.
    bool run(ProbeWindow &window, const QString &statement)
    {
        window.statement = statement;
        main->actions().action(QStringLiteral("actExecute"))->trigger();
        return GuiTest::waitFor([&window] { return window.CanExecute(); });
    }

    // Closes the window's MDI sub-window; true when it went.
    bool close(ProbeWindow *window)
    {
        const QPointer<QObject> guard(window);
        auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (!subWindow->close())
            return false;
        return waitForDeletion(guard);
    }

    static bool waitForDeletion(const QPointer<QObject> &object) { return GuiTest::waitForDeletion(object); }

    bool anyMessageContains(const QString &text) const
    {
        return std::any_of(messages.cbegin(), messages.cend(), [&text](const QString &m) { return m.contains(text); });
    }

    // The rows of T as `session` sees them (the main session's when null): committed rows and its own.
    int rowsOfT(OracleSession *session = nullptr)
    {
        return SelectSQLCommandDM(QStringLiteral("select count(*) from t"), {}, {}, session).toInt();
    }

    bool actionEnabled(const char *name) const
    {
        return main->actions().action(QString::fromLatin1(name))->isEnabled();
    }

    static void writeAfterConnectScript(const QByteArray &text)
    {
        QFile file(GetProgramSettingsDir() + QStringLiteral("AfterConnect.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void stage(const QString &pattern, int delayMs, int errorCode = 0, bool loseConnection = false)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.delayMs = delayMs;
        response.errorCode = errorCode;
        response.errorText = QStringLiteral("staged failure");
        response.loseConnection = loseConnection;
        response.times = 1;
        database->responses().add(response);
    }

    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<TFrmWindowList> windowList;
    QList<int> answers;
    bool messagesOnGuiThread = true;
};
