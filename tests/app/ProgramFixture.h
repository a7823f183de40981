#pragma once

#include "core/errors/ErrorPresenter.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/program/ProgramComposition.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The whole program as its entry point composes it, logged on to the Demo database in the session
// mode given. No question waits for a human: every message is answered No or Cancel (OK where it
// is the only button) unless `reply` answers it, and every modal dialog or popup menu is closed as
// soon as it shows unless `onModal` acts on it; what the program said is kept in `said`.
class ProgramFixture : public ::testing::Test
{
protected:
    void startProgram(const QString &sessionMode)
    {
        Messages::install([this](const MessageRequest &request) {
            said << request.text;
            // Leaving, "Save changes?" is answered No rather than Cancel, so that every window goes.
            if (m_leaving)
                return request.buttons == MsgButtons::YesNoCancel ? int(mrNo) : answer(request.buttons);
            return reply ? reply(request) : answer(request.buttons);
        });
        ErrorPresenter::install([this](const QString &message) { said << message; });
        registerStoreServices();
        program = std::make_unique<ProgramComposition>();
        globals = std::make_unique<AppGlobals>();
        program->registerGlobals(*globals);
        StartupSequence(*globals).run({QStringLiteral("nologon"), QStringLiteral("sessionmode=") + sessionMode},
                                      [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        ConnectionController &connections = program->connections().controller();
        ASSERT_TRUE(connections.connectStored(connections.connections().current().id));
        QObject::connect(&m_dismisser, &QTimer::timeout, [this] { dismissModal(); });
        m_dismisser.start(0);
    }

    void TearDown() override
    {
        m_dismisser.stop();
        // As the program's exit does, the windows go before the global forms (the data module's
        // sessions among them).
        m_leaving = true;
        if (FrmMain) {
            FrmMain->mdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        globals.reset();
        program.reset();
        ErrorPresenter::install({});
        Messages::install({});
        DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
    }

    // Runs a main-window command as a user's click does; what it raises is what the program shows.
    void trigger(const QString &command)
    {
        try {
            FrmMain->actions().action(command)->trigger();
        } catch (const SilentAbort &) {
        } catch (const std::exception &error) {
            said << QString::fromUtf8(error.what());
        }
    }

    // The window a command opened and activated, when it is a `Window`.
    template<class Window>
    Window *open(const char *command)
    {
        trigger(QString::fromLatin1(command));
        TaskWindow *active = FrmMain->activeTaskWindow();
        return active ? qobject_cast<Window *>(active->taskWidget()) : nullptr;
    }

    static int answer(MsgButtons buttons)
    {
        switch (buttons) {
        case MsgButtons::Ok: return mrOk;
        case MsgButtons::YesNo: return mrNo;
        case MsgButtons::AbortRetryIgnore: return mrAbort;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel: break;
        }
        return mrCancel;
    }

    void dismissModal()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (onModal && onModal(*modal))
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    QStringList said;
    // The answer to the program's questions, in place of No or Cancel, when set.
    std::function<int(const MessageRequest &)> reply;
    // Acts on a modal dialog in place of closing it, when set; true when it did.
    std::function<bool(QWidget &)> onModal;
    std::unique_ptr<ProgramComposition> program;
    std::unique_ptr<AppGlobals> globals;

private:
    QTimer m_dismisser;
    bool m_leaving = false;
};
