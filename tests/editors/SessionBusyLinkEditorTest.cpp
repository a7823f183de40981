#include "core/errors/SilentAbort.h"
#include "editors/misc/TFrmEditorDB_Link.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/GuiTest.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

// The link editor's global_names read runs on a worker with Break, and is refused at once while
// another run holds the main session.
class SessionBusyLinkEditor : public EditorFixture
{
protected:
    void showGlobalNames(TFrmEditorDB_Link &editor)
    {
        Q_EMIT editor.findChild<QLabel *>(QStringLiteral("LabelShowGNParam"))->linkActivated(QStringLiteral("#"));
    }
};

TEST_F(SessionBusyLinkEditor, GlobalNamesIsReadOnAWorkerThatBreakEndsOrRefusedBehindAnotherRun)
{
    main->actions().action(QStringLiteral("NewObjectDatabaseLinkAction"))->trigger();
    auto &editor = activeEditor<TFrmEditorDB_Link>();

    showGlobalNames(editor);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("global_names = "))) << messages.first().toStdString();

    ScriptedResponse slow;
    slow.pattern = QRegularExpression(QStringLiteral("v_\\$parameter"), QRegularExpression::CaseInsensitiveOption);
    slow.delayMs = 600000;
    slow.times = 1;
    database->responses().add(slow);
    bool heldForTheEditor = false;
    GuiTest::whenShown<QProgressDialog>([&](QProgressDialog *progress) {
        heldForTheEditor = SessionRuns::instance().holder(&dm->OraSessionMain) == editor.windowTitle();
        progress->findChild<QPushButton *>()->click(); // Break
    });
    messages.clear();
    showGlobalNames(editor);
    EXPECT_TRUE(heldForTheEditor);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-01013"))) << messages.first().toStdString();
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));

    const SessionRunScope otherRun(&dm->OraSessionMain, QStringLiteral("Import"));
    messages.clear();
    EXPECT_THROW(showGlobalNames(editor), SilentAbort);
    EXPECT_EQ(messages, QStringList{SessionRuns::busyTextFor(QStringLiteral("Import"))});
}
