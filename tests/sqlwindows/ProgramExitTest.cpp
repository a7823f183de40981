#include "core/messages/Messages.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/StartupSequence.h"
#include "shell/app/StoreServices.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/ProgramConnections.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ExitCase
{
    const char *name;
    QPushButton *TFrmCloseApplicationDialog::*button;
    QList<int> saveAnswers; // to "Save changes?", window by window
    int questions;
    bool closed;
};

// File > Exit in the program as the composition root builds it, with two SQL windows holding typed
// text: the close decision comes first, and Cancel anywhere keeps the program, its windows and its
// session.
TEST(ProgramExit, TheCloseDecisionComesFirstAndCancelAnywhereKeepsTheProgramOpen)
{
    QStringList questions;
    QList<int> answers;
    Messages::install([&](const MessageRequest &request) {
        questions << request.text;
        return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
    });
    registerStoreServices();
    registerSqlWindows();
    ProgramConnectionHost host;
    ProgramConnections connections(host);
    Connections::install(std::make_unique<ProgramConnectionServices>(connections));
    MainSessions::install(std::make_unique<ProgramMainSessions>());
    {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        connections.registerGlobals(globals);
        StartupSequence(globals).run({QStringLiteral("nologon")},
                                     [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        ASSERT_TRUE(connections.controller().connectStored(connections.controller().connections().current().id));
        for (const char *text : {"select 1 from dual", "select 2 from dual"}) {
            FrmMain->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
            auto *window = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
            ASSERT_NE(window, nullptr);
            QTest::keyClicks(&window->editor(), QString::fromLatin1(text));
        }

        const ExitCase cases[] = {
            {"Cancel in the decision", &TFrmCloseApplicationDialog::btnCancel, {}, 0, false},
            {"Cancel in a window's save question", &TFrmCloseApplicationDialog::btnSave, {mrNo, mrCancel}, 2, false},
            // Each window is asked once: a text the user chose not to save is not asked about again.
            {"Save scripts, declining each", &TFrmCloseApplicationDialog::btnSave, {mrNo, mrNo}, 2, true},
        };
        for (const ExitCase &c : cases) {
            SCOPED_TRACE(c.name);
            questions.clear();
            answers = c.saveAnswers;
            bool decisionShown = false;
            GuiTest::whenShown<TFrmCloseApplicationDialog>([&](TFrmCloseApplicationDialog *dialog) {
                decisionShown = true;
                (dialog->*c.button)->click();
            });
            FrmMain->actions().action(QStringLiteral("ExitAction"))->trigger();

            EXPECT_TRUE(decisionShown);
            EXPECT_EQ(questions.size(), c.questions) << questions.join(u'\n').toStdString();
            EXPECT_EQ(FrmMain->isVisible(), !c.closed);
            EXPECT_EQ(FrmMain->mdiArea()->subWindowList().size(), c.closed ? 0 : 2);
            EXPECT_EQ(DM->OraSessionMain.isConnected(), !c.closed);
        }
    }
    MainSessions::install(nullptr);
    Connections::install(nullptr);
    Messages::install({});
    DriverRegistry::unregisterDriver(QStringLiteral("emulator"));
}

} // namespace
