/*
 * Drives the wrap window against a shell script that stands in for Oracle's wrap program, a demo
 * database session and a browser that fakes drags. The fixture installs a single Oracle home,
 * names it in the preferences and only then builds the window, so a wrap run finds the script in
 * that home's bin folder. Wrap, execute, drag and layout are then set off through the window's own
 * actions and events, and judged by the editors' texts, the status text and the recorded messages.
 * The installed services and the preference are shared by the whole process, so teardown puts them
 * back after the window is gone.
 */
#include "core/errors/SilentAbort.h"
#include "core/files/TempDir.h"
#include "core/services/OracleHomeServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/operations/ObjectMenuOperations.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/tools/DraggingBrowser.h"
#include "tests/support/GuiTest.h"
#include "tests/support/StalledCall.h"
#include "tools/wrap/TFrmWrapUtility.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Used both as the name of the installed home and as the CBOracleHome preference; the two must
// agree for the preference to point at the stub.
const QString kHomeName = QStringLiteral("stub home");

// One Oracle home, in a folder of the test's own.
class StubHomes : public NullOracleHomeServices
{
public:
    explicit StubHomes(QString path) : m_path(std::move(path)) {}
    QList<OracleHomeInfo> installedHomes() const override { return {{kHomeName, m_path, QString()}}; }

private:
    QString m_path;
};

// Names of the wrp_* files now in the temp folder. The folder is not the test's own, so a wrp_*
// file left there by anything else is listed as well.
QStringList leftTempFiles()
{
    return QDir(GetTempDir()).entryList({QStringLiteral("wrp_*")}, QDir::Files);
}

class WrapUtilityTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        // The base session comes first and the window last: the home, its bin folder and the
        // preference are all in place by the time the window is built.
        DemoMainSession::SetUp();
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
        InstalledOracleHomes::install(std::make_unique<StubHomes>(home.path()));
        Preferences().setText(QStringLiteral("CBOracleHome"), kHomeName);
        window = std::make_unique<TFrmWrapUtility>();
        window->resize(800, 500);
        window->show();
        // Qt reports a focus widget only while one of its windows is active, and the execute tests
        // depend on the focus.
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        // The window goes before the services installed around it, so that it never outlives one
        // it may still use. Clearing the services and the preference keeps them out of the next
        // test.
        window.reset();
        Preferences().setText(QStringLiteral("CBOracleHome"), QString());
        InstalledOracleHomes::install(nullptr);
        ObjectBrowserPanel::install(nullptr);
        ObjectMenuOps::install(nullptr);
        DemoMainSession::TearDown();
    }

    // The home's wrap program: a shell script with the body given (none: no program).
    void stubWrap(const QString &body)
    {
        const QString path = home.filePath(QStringLiteral("bin/wrap"));
        // An older script is removed first, so that an empty body leaves the home without any
        // program.
        QFile::remove(path);
        if (body.isEmpty())
            return;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script takes its arguments by position, iname first and oname second. The shell's #
        // expansion strips the prefix: "iname=/tmp/a.wrp" leaves in as "/tmp/a.wrp". The body can
        // then use $in and $out as plain paths.
        file.write(("#!/bin/sh\nin=\"${1#iname=}\"; out=\"${2#oname=}\"\n" + body + u'\n').toUtf8());
        file.close();
        // Without the execute permission the script could not be started, and each case would end
        // like the one with no program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Sends one drag event straight to the input editor's viewport, with no real mouse drag.
    // Delivery is synchronous, so whether the editor accepted the event can be read as soon as
    // sendEvent returns.
    void sendDrag(QEvent::Type type, QMimeData &mime)
    {
        QWidget *viewport = window->SynMemoOriginal->viewport();
        if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &drop);
            lastAccepted = drop.isAccepted();
        } else {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            lastAccepted = enter.isAccepted();
        }
    }

    QTemporaryDir home;
    std::unique_ptr<TFrmWrapUtility> window;
    // The editor's answer to the latest sendDrag; each call overwrites it.
    bool lastAccepted = false;
};

// Each case swaps the script and wraps the same source again in the same window. Whatever the
// outcome, no temp file may stay behind and the window must be ready to execute again.
TEST_F(WrapUtilityTest, WrapRunsTheProgramOnFilesOfItsOwnAndShowsWhatItGave)
{
    struct Case
    {
        const char *name;
        QString program;
        QString wrapped;
        QString message;
    };
    // The ü is there for the encoding: the first script copies its input file into its output, so
    // the letter must survive being written to one file and read from the other.
    const QString source = QStringLiteral("create or replace procedure p is begin null; end; -- ü");
    // The first script exits with 1 unless its input file ends in .wrp, so it also checks the file
    // name. The second prints its banner on the output stream and the error on the error stream,
    // and only the latter may reach the message. The third writes an empty result and reports
    // nothing. The last has no program at all.
    const Case cases[] = {
        {"wrapped",
         QStringLiteral("echo 'PL/SQL Wrapper: Release 19'; echo \"Processing $in to $out\"; "
                        "case \"$in\" in *.wrp) ;; *) exit 1;; esac; { echo wrapped; /bin/cat \"$in\"; } > \"$out\""),
         QStringLiteral("wrapped\n") + source, QString()},
        {"wrapper error on the error stream",
         QStringLiteral("echo 'PL/SQL Wrapper: Release 19'; echo 'PL/SQL Wrapper error: Wrapping failed' >&2; "
                        "echo '  line 1' >&2; exit 1"),
         QString(), QStringLiteral("PL/SQL Wrapper error: Wrapping failed\n  line 1")},
        {"says neither", QStringLiteral("echo hello; : > \"$out\""), QString(), QString()},
        {"cannot be started", QString(), QString(), QStringLiteral("Cannot start wrap: No such file or directory")},
    };
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // The search path is an empty folder while the cases run. That is why the first script calls
    // /bin/cat by its full path; echo and case are part of the shell.
    qputenv("PATH", emptyPath.path().toLocal8Bit()); // no other wrap is found
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stubWrap(c.program);
        messages.clear();
        // The old text shows whether a run clears the wrapped side: the three cases without a
        // result expect it empty, not "old".
        window->SynMemoWrap->setText(QStringLiteral("old"));
        window->SynMemoOriginal->setText(source);
        window->tbWrap->trigger();
        EXPECT_EQ(window->SynMemoWrap->text(), c.wrapped);
        // value(0) gives an empty string when no message came, so one check serves the cases with
        // and without a message.
        EXPECT_EQ(messages.value(0), c.message);
        EXPECT_EQ(leftTempFiles(), QStringList());
        EXPECT_TRUE(window->CanExecute());
        EXPECT_FALSE(window->CanBreak());
    }
    // The path belongs to the process, so it is put back before anything else runs.
    qputenv("PATH", path);

    messages.clear();
    // Blanks and line breaks alone count as empty input. The click handler is called directly, so
    // its SilentAbort comes straight to the check.
    window->SynMemoOriginal->setText(QStringLiteral(" \n "));
    EXPECT_THROW(window->tbWrapClick(), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Input text is empty")});
}

// The side that has the focus decides which text is run and how the status names it. An empty side
// or no focus at all gives a message and leaves the status untouched.
TEST_F(WrapUtilityTest, ExecuteRunsTheFocusedSideOnTheMainSession)
{
    struct Case
    {
        const char *name;
        // A pointer to member, so the table can name an editor and the loop looks it up in the
        // window.
        SyntaxEditor *TFrmWrapUtility::*focused; // null: neither editor
        QString input;
        QString wrapped;
        QString status;
        QString message;
    };
    // In the first case the input side holds a statement that would fail, so a status without
    // errors shows that the wrapped side was run.
    const Case cases[] = {
        {"wrapped side", &TFrmWrapUtility::SynMemoWrap, QStringLiteral("select nothing from nowhere"),
         QStringLiteral("select 1 from dual"), QStringLiteral("Wrapped text was executed."), QString()},
        {"input side", &TFrmWrapUtility::SynMemoOriginal, QStringLiteral("begin null; end;"), QString(),
         QStringLiteral("Input text was executed."), QString()},
        {"statement error", &TFrmWrapUtility::SynMemoOriginal, QStringLiteral("select * from no_such_table"), QString(),
         QStringLiteral("Input text was executed with errors."), QStringLiteral("ORA-00942")},
        {"empty wrapped side", &TFrmWrapUtility::SynMemoWrap, QStringLiteral("select 1 from dual"), QStringLiteral("  "),
         QString(), QStringLiteral("Wrapped text is empty")},
        {"neither", nullptr, QStringLiteral("select 1 from dual"), QString(), QString(),
         QStringLiteral("Please set focus to script for execute")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Cleared so that an empty status afterwards means that this case set none, not that an
        // earlier text was overlooked.
        window->SetStatusBarStatus(QString());
        window->SynMemoOriginal->setText(c.input);
        window->SynMemoWrap->setText(c.wrapped);
        // The window manager gives the activation back once the run's Break dialog has closed.
        QApplication::setActiveWindow(window.get());
        if (c.focused)
            ((*window).*c.focused)->setFocus();
        else
            QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void();
        // Stops here if the focus did not arrive, since the outcome below would then belong to
        // another case.
        ASSERT_EQ(QApplication::focusWidget(), c.focused ? ((*window).*c.focused) : nullptr);
        // SilentAbort carries nothing to check here: what the user is told is already in the
        // messages.
        try {
            window->ExecuteSQL();
        } catch (const SilentAbort &) {
        }
        EXPECT_EQ(window->statusText(), c.status);
        EXPECT_TRUE(messages.value(0).contains(c.message)) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(window->CanExecute());
        EXPECT_FALSE(window->CanBreak());
    }
    // The caret information follows the editor in use.
    window->SynMemoWrap->setText(QStringLiteral("a\nbc"));
    // The condition is never true, so this waits the full 200 ms with the repaints handled
    // meanwhile.
    GuiTest::waitFor([] { return false; }, 200); // the editors' pending repaints move no caret later
    window->SynMemoWrap->setCursorPosition(1, 1);
    EXPECT_TRUE(GuiTest::waitFor([&] { return window->caretText().startsWith(QStringLiteral("Ln : 2(2)")); }))
        << window->caretText().toStdString();
}

// The toolbar's Execute buttons start a run as F8 does: while another window's run holds the
// session each answers at once that it is busy and runs nothing.
using SessionBusyWrapUtility = WrapUtilityTest;

TEST_F(SessionBusyWrapUtility, ToolbarExecuteAnswersAtOnceWhileAnotherRunHoldsTheSession)
{
    // Both sides hold text that could run, so only the busy session can stop the buttons.
    window->SynMemoOriginal->setText(QStringLiteral("begin null; end;"));
    window->SynMemoWrap->setText(QStringLiteral("select 1 from dual"));
    // The other window's run lasts as long as this object, which is to the end of the test.
    const SessionRunScope run(window->windowSession(), QStringLiteral("SQL Window 1"));
    for (QAction *button : {window->tbExecuteForInputText, window->tbExecuteForWrapText}) {
        SCOPED_TRACE(button->objectName().toStdString());
        messages.clear();
        window->SetStatusBarStatus(QString());
        try {
            button->trigger();
        } catch (const SilentAbort &) {
        }
        // Comparing the whole list demands exactly one message for each click, the one that
        // SessionRuns itself gives for a busy session.
        EXPECT_EQ(messages, QStringList{SessionRuns::instance().busyText(window->windowSession())});
        EXPECT_EQ(window->statusText(), QString());
        // A run of another window does not switch Execute off here; the click is answered with a
        // message instead.
        EXPECT_TRUE(window->CanExecute());
    }
}

// A run goes to a worker with Break, the session held for the window meanwhile: Break ends it with
// the broken call's error, and the next run, with the session free, runs the script.
TEST_F(SessionBusyWrapUtility, ExecuteRunsOnAWorkerThatBreakEndsAndRunsAgainOnceFree)
{
    // The insert and the commit depend on the table from the first statement. Breaking that one
    // leaves no table behind, so the same script can run in full the second time.
    window->SynMemoOriginal->setText(
        QStringLiteral("create table wrap_run (n number);\ninsert into wrap_run values (1);\ncommit;"));
    // Both the stall and the break are armed before the trigger, because the trigger returns only
    // when the run is over. The stall is for the next matching call alone, so the second run
    // passes it.
    StalledCall::stallNext(*database, QStringLiteral("create table wrap_run"));
    bool heldForTheWindow = false;
    StalledCall::breakWhenShown(*window->windowSession(), window->windowTitle(), heldForTheWindow);
    messages.clear();
    window->tbExecuteForInputText->trigger();
    EXPECT_TRUE(heldForTheWindow);
    EXPECT_EQ(window->statusText(), QStringLiteral("Input text was executed with errors."));
    // One message only: the script ended at the broken statement, otherwise the insert into the
    // missing table would have added an error of its own.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-01013"))) << messages.first().toStdString();
    EXPECT_TRUE(window->CanExecute());
    EXPECT_FALSE(SessionRuns::instance().isRunning(window->windowSession()));

    messages.clear();
    window->tbExecuteForInputText->trigger();
    EXPECT_EQ(window->statusText(), QStringLiteral("Input text was executed."));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    OracleQuery rows(window->windowSession());
    rows.setSql(QStringLiteral("select count(*) from wrap_run"));
    rows.open();
    // Exactly one row: the broken run inserted nothing and the second run inserted once.
    EXPECT_EQ(rows.valueAt(0, 0).toInt(), 1);
}

// The two sides may differ by one pixel, since the width left for them can be odd.
TEST_F(WrapUtilityTest, TheSidesStayEquallyWide)
{
    for (int width : {800, 1001, 640}) {
        window->resize(width, 400);
        // Lets the layout take up the new size before the splitter is asked for its sizes.
        QApplication::processEvents();
        const QList<int> sizes = window->findChild<QSplitter *>()->sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1) << width;
    }
}

// A selection is accepted as a whole or not at all: a table next to a procedure refuses both. Once
// the table is gone, the drop replaces the editor's text with the procedure's DDL.
TEST_F(WrapUtilityTest, ABrowserDropOfAProgramUnitGivesItsDdlAndATableIsRefused)
{
    auto browser = std::make_unique<DraggingBrowser>();
    // The panel takes over the browser in install, so a reference is kept beforehand to change the
    // dragged objects later. It stays good until teardown installs null.
    DraggingBrowser &dragging = *browser;
    ObjectBrowserPanel::install(std::move(browser));
    ObjectMenuOps::install(std::make_unique<TObjectMenuOperations>());
    QMimeData nodes;
    // The data stays the same throughout; what is being dragged comes from the browser's list of
    // objects.
    nodes.setData(kNodesMime, "1");

    window->SynMemoOriginal->setText(QStringLiteral("kept"));
    dragging.objects = {{wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), QString(), QString()},
                        {wjProcedure, QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), QString(), QString()}};
    // The drop is sent even after the enter was refused, so the drop has to refuse by itself and
    // leave the text alone.
    for (QEvent::Type type : {QEvent::DragEnter, QEvent::Drop}) {
        sendDrag(type, nodes);
        EXPECT_FALSE(lastAccepted) << type;
    }
    EXPECT_EQ(window->SynMemoOriginal->text(), QStringLiteral("kept"));

    dragging.objects.removeFirst();
    sendDrag(QEvent::DragEnter, nodes);
    EXPECT_TRUE(lastAccepted);
    sendDrag(QEvent::Drop, nodes);
    EXPECT_TRUE(lastAccepted);
    const QString ddl = window->SynMemoOriginal->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive)) << ddl.toStdString();
    EXPECT_TRUE(ddl.contains(QStringLiteral("PRINT_DEPARTMENT"), Qt::CaseInsensitive)) << ddl.toStdString();
    EXPECT_TRUE(ddl.startsWith(QStringLiteral("CREATE"), Qt::CaseInsensitive)) << ddl.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace
