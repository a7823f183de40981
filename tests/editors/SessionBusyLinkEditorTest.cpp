/*
 * Follows one click on the link editor's global_names label through three outcomes in a fixed
 * order: the value is shown, a stalled read is ended by Break, and a click during another run is
 * refused. The session must be idle again after the Break, because the last step registers its own
 * run on it and expects that run to be named in the refusal.
 */
#include "core/errors/SilentAbort.h"
#include "editors/misc/TFrmEditorDB_Link.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/StalledCall.h"

#include <QLabel>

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

    StalledCall::stallNext(*database, QStringLiteral("v_\\$parameter"));
    bool heldForTheEditor = false;
    // Armed beforehand, as showGlobalNames() returns only once the read has ended, here with
    // ORA-01013, the error of a cancelled call.
    StalledCall::breakWhenShown(dm->OraSessionMain, editor.windowTitle(), heldForTheEditor);
    messages.clear();
    showGlobalNames(editor);
    EXPECT_TRUE(heldForTheEditor);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-01013"))) << messages.first().toStdString();
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));

    // Keeps the session marked as busy until the test ends.
    const SessionRunScope otherRun(&dm->OraSessionMain, QStringLiteral("Import"));
    messages.clear();
    EXPECT_THROW(showGlobalNames(editor), SilentAbort);
    EXPECT_EQ(messages, QStringList{SessionRuns::busyTextFor(QStringLiteral("Import"))});
}
