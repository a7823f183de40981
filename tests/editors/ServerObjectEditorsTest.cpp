/*
 * Tests the editors for directories, libraries, database links, synonyms, queues and queue tables
 * at two levels. The plain tests render a definition to DDL and compare the whole text. The
 * fixture tests drive the real editor windows: they open one, type into its fields, click bApply,
 * wait with waitForLoad and then query the dictionary to see what arrived. What an editor tells
 * the user collects in messages, so an empty list after an apply stands for success, and a test
 * that expects a message clears the list before its next check. The reply to a question box is set
 * beforehand in answer.
 */
#include "core/errors/SilentAbort.h"
#include "editors/ddl/DatabaseLinkScript.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DirectoryLibraryScripts.h"
#include "editors/misc/TFrmEditorDB_Link.h"
#include "editors/misc/TFrmEditorDirectory.h"
#include "editors/misc/TFrmEditorLibrary.h"
#include "editors/misc/TFrmEditorQueue.h"
#include "editors/misc/TFrmEditorQueueTable.h"
#include "editors/ddl/QueueScript.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "platform/grid/DataGrid.h"
#include "editors/misc/TFrmEditorSynonym.h"
#include "editors/ddl/SynonymScript.h"
#include "objects/operations/UObjectsOperations.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QLineEdit>
#include <QPointer>

namespace {

TEST(DirectoryLibraryScripts, OneCreateOrReplaceWithThePathAsALiteral)
{
    DdlContext semicolon;
    DdlContext slash;
    slash.ddlEnd = QStringLiteral("\r\n/"); // as the "/" preference gives it
    const struct
    {
        const char *what;
        // Built while the table is initialised and held by value, whereas the context beside it is
        // a reference to one of the two locals above, which therefore have to be declared before
        // the table.
        QList<DdlBlock> script;
        const DdlContext &context;
        const char *expected;
    } cases[] = {
        {"new directory", DirectoryScript(QStringLiteral("DATA_DIR"), QStringLiteral("/data/incoming/"), true), semicolon,
         "-- Create directory\r\ncreate or replace directory DATA_DIR\r\n as '/data/incoming/';\r\n"},
        {"changed path, a quote, the / terminator", DirectoryScript(QStringLiteral("\"My Dir\""), QStringLiteral("/it's"), false), slash,
         "-- Modify directory\r\ncreate or replace directory \"My Dir\"\r\n as '/it''s'\r\n/\r\n"},
        {"library with its owner", LibraryScript(QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"), QStringLiteral("/usr/lib/demo.so"), true),
         semicolon, "-- Create library\r\ncreate or replace library DEMO.LIBDEMO\r\n as '/usr/lib/demo.so';\r\n"},
        {"library without an owner", LibraryScript(QStringLiteral(" "), QStringLiteral("LIBDEMO"), QStringLiteral("x.so"), false), semicolon,
         "-- Modify library\r\ncreate or replace library LIBDEMO\r\n as 'x.so';\r\n"},
    };
    // The doubled quote in '/it''s' keeps the path inside its SQL literal. An owner of one space
    // counts as no owner, so the last case writes LIBDEMO without a schema or a dot.
    for (const auto &c : cases)
        EXPECT_EQ(RenderDdl(c.script, c.context).toStdString(), c.expected) << c.what;
}

class ServerObjectEditorTest : public EditorFixture
{
protected:
    // Opens an object that is expected in the database and hands back its editor with the load
    // finished, so callers can read the fields at once. The editor is found as the active one, not
    // returned by OpenObjectEditor, so the Editor type named by the caller has to be the one that
    // kind opens. The reference does not own the editor, and closing the window ends its life.
    template<class Editor>
    Editor &openExisting(TObjectTypeWj kind, const QString &owner, const QString &name)
    {
        ObjectOps::get().OpenObjectEditor(kind, owner, name, {}, false, false, {});
        Editor &editor = activeEditor<Editor>();
        waitForLoad(editor);
        return editor;
    }
};

TEST_F(ServerObjectEditorTest, ADirectoryIsCreatedReopenedAndGivenANewPath)
{
    main->actions().action(QStringLiteral("NewObjectDirectoryAction"))->trigger();
    auto &created = activeEditor<TFrmEditorDirectory>();
    // Typed in lower case without quotes; the dictionary query below finds it as DATA_DIR.
    QTest::keyClicks(&edit(created, "EDirectoryName"), QStringLiteral("data_dir"));
    // The path is 68 characters long and has to come back from the dictionary uncut.
    QTest::keyClicks(&edit(created, "EDirectoryPath"), QStringLiteral("/data/incoming/a-path-longer-than-sixty-one-characters/of/the/server"));
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_DIR'")),
              QStringLiteral("/data/incoming/a-path-longer-than-sixty-one-characters/of/the/server"));

    // A directory belongs to no schema in Oracle, so the owner is passed empty here and to DdlOf
    // below.
    auto &reopened = openExisting<TFrmEditorDirectory>(wjDirectory, QString(), QStringLiteral("DATA_DIR"));
    EXPECT_TRUE(edit(reopened, "EDirectoryName").isReadOnly());
    QLineEdit &path = edit(reopened, "EDirectoryPath");
    EXPECT_TRUE(path.text().startsWith(QStringLiteral("/data/incoming/")));
    // Selecting the old path first makes the typed keys replace it instead of adding to it.
    path.selectAll();
    QTest::keyClicks(&path, QStringLiteral("/data/other/"));
    click(reopened, "bApply");
    // Looked at straight after the click, before the wait for the reload. The heading says Modify
    // because this editor loaded an existing directory, although the statement itself is a create
    // or replace in both cases.
    EXPECT_TRUE(reopened.activeEditor()->text().startsWith(QStringLiteral("-- Modify directory\r\n")))
        << qPrintable(reopened.activeEditor()->text());
    waitForLoad(reopened);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_DIR'")),
              QStringLiteral("/data/other/"));
    // DdlOf is given just the kind and the name, so the path in its script has to come from the
    // database, and it is the second one.
    EXPECT_EQ(DdlOf(wjDirectory, {QString(), QStringLiteral("DATA_DIR"), {}}),
              QStringLiteral("-- Modify directory\r\ncreate or replace directory DATA_DIR\r\n as '/data/other/';\r\n"));
}

TEST_F(ServerObjectEditorTest, AMissingDirectoryTurnsIntoANewOne)
{
    auto &editor = openExisting<TFrmEditorDirectory>(wjDirectory, QString(), QStringLiteral("NO_SUCH_DIR"));
    // Opening a name that does not exist still yields a usable editor: the user is told once, the
    // name asked for stays locked in its field, and the script below starts with Create instead of
    // Modify.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Directory NO_SUCH_DIR not found in database")});
    EXPECT_TRUE(edit(editor, "EDirectoryName").isReadOnly());
    click(editor, "bSQLMode");
    EXPECT_TRUE(editor.activeEditor()->text().startsWith(QStringLiteral("-- Create directory\r\n")));
}

TEST_F(ServerObjectEditorTest, ALibraryIsCreatedInTheOwnersSchemaAndReopenedLoaded)
{
    main->actions().action(QStringLiteral("NewObjectLibraryAction"))->trigger();
    auto &created = activeEditor<TFrmEditorLibrary>();
    // The owner is filled in before anything is typed, and the test leaves it as it is, so the
    // library ends up in DEMO.
    EXPECT_EQ(created.findChild<QComboBox *>(QStringLiteral("CBOwner"))->currentText(), QStringLiteral("DEMO"));
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("libdemo"));
    QTest::keyClicks(&edit(created, "EDLLPath"), QStringLiteral("/usr/lib/demo.so"));
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));

    auto &reopened = openExisting<TFrmEditorLibrary>(wjLibrary, QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"));
    EXPECT_EQ(edit(reopened, "EDLLPath").text(), QStringLiteral("/usr/lib/demo.so"));
    // The owner box is an editable combo box, so its lock is checked on the line edit inside it.
    EXPECT_TRUE(reopened.findChild<QComboBox *>(QStringLiteral("CBOwner"))->lineEdit()->isReadOnly());
    EXPECT_TRUE(edit(reopened, "EName").isReadOnly());
    EXPECT_EQ(DdlOf(wjLibrary, {QStringLiteral("DEMO"), QStringLiteral("LIBDEMO"), {}}),
              QStringLiteral("-- Modify library\r\ncreate or replace library DEMO.LIBDEMO\r\n as '/usr/lib/demo.so';\r\n"));
}

} // namespace

namespace {

TEST(DatabaseLinkScript, NamesUsersPasswordsAndTheDropBeforeTheCreate)
{
    DdlContext semicolon;
    DdlContext slash;
    slash.ddlEnd = QStringLiteral("\r\n/");
    // This link has a user but no password: the script then writes connect to scott with no
    // identified by part, and the user is reported by DatabaseLinkUsersWithoutPassword.
    DatabaseLinkDef plain;
    plain.name = QStringLiteral("remote_db");
    plain.connectUser = QStringLiteral("scott");
    plain.database = QStringLiteral("orcl");
    DatabaseLinkDef full = plain;
    full.name = QStringLiteral("sales.example.com@hr");
    full.shared = true;
    full.isPublic = true;
    full.dropFirst = true;
    // Written as the keyword CURRENT_USER, not as a user name. It takes no password, which is why
    // the list of users without one is empty for this link.
    full.connectUser = QStringLiteral("current_user");
    // The space means this name has to be quoted in the script, unlike scott.
    full.authenticatedUser = QStringLiteral("Auth User");
    full.authenticatedPassword = QStringLiteral("secret");
    // The quotes around h are doubled in the script, because the whole connect string sits inside
    // a SQL literal.
    full.database = QStringLiteral("(description=(host='h'))");
    const struct
    {
        const char *what;
        const DatabaseLinkDef &def;
        const DdlContext &context;
        const char *expected;
    } cases[] = {
        {"a user without a password", plain, semicolon,
         "-- Create database link\r\ncreate database link remote_db\r\n  connect to scott\r\n  using 'orcl';\r\n"},
        {"shared, public, dropped first, CURRENT_USER, a quoted user, a quote in the connect string", full, slash,
         "-- Drop database link\r\ndrop public database link sales.example.com@hr\r\n/\r\n\r\n"
         "-- Create database link\r\ncreate shared public database link sales.example.com@hr\r\n  connect to CURRENT_USER\r\n"
         "  authenticated by \"Auth User\" identified by \"********\"\r\n  using '(description=(host=''h''))'\r\n/\r\n"},
    };
    // The second argument is the text that goes in a password's place, so the script shows the
    // mask and the word secret appears nowhere in it. The drop and the create are separate
    // statements, each with its own terminator and a blank line between them.
    for (const auto &c : cases)
        EXPECT_EQ(RenderDdl(DatabaseLinkScript(c.def, QStringLiteral("********")), c.context).toStdString(), c.expected) << c.what;
    // The real passwords are handed out apart from the script text, which holds the mask.
    EXPECT_EQ(DatabaseLinkPasswords(full), QStringList{QStringLiteral("secret")});
    EXPECT_EQ(DatabaseLinkUsersWithoutPassword(plain), QStringList{QStringLiteral("scott")});
    EXPECT_TRUE(DatabaseLinkUsersWithoutPassword(full).isEmpty());
    // An unusable name gives an empty result: nothing at all, an empty part between dots, a quoted
    // part, or an @ with nothing after or before it.
    for (const char *refused : {"", "a..b", "a.\"b\"", "a@", "@b"})
        EXPECT_TRUE(DatabaseLinkName(QString::fromLatin1(refused)).isEmpty()) << refused;
}

TEST_F(ServerObjectEditorTest, ALinkShowsItsPasswordsMaskedAndIsMadeAgainOnlyWithThem)
{
    main->actions().action(QStringLiteral("NewObjectDatabaseLinkAction"))->trigger();
    auto &created = activeEditor<TFrmEditorDB_Link>();
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("remote_db"));
    QTest::keyClicks(&edit(created, "EConnToUsername"), QStringLiteral("scott"));
    QTest::keyClicks(&edit(created, "EConnToPassword"), QStringLiteral("tiger"));
    QTest::keyClicks(&edit(created, "EConnToDatabase"), QStringLiteral("orcl"));
    // SQL mode puts the generated script on view, which is where a typed password could show.
    click(created, "bSQLMode");
    const QString script = created.activeEditor()->text();
    EXPECT_TRUE(script.contains(QStringLiteral("connect to scott identified by \"********\""))) << qPrintable(script);
    EXPECT_FALSE(script.contains(QStringLiteral("tiger")));
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // The user name comes back folded to upper case, while the connect string keeps its typed case
    // because it was a literal.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select username || '@' || host from user_db_links where db_link = 'REMOTE_DB'")),
              QStringLiteral("SCOTT@orcl"));

    // Reloaded as the existing link it now is: no password comes back from the dictionary.
    auto &reopened = openExisting<TFrmEditorDB_Link>(wjDatabase_Link, QStringLiteral("DEMO"), QStringLiteral("REMOTE_DB"));
    EXPECT_EQ(edit(reopened, "EConnToDatabase").text(), QStringLiteral("orcl"));
    // Oracle has no create or replace for a database link, so changing an existing one means
    // dropping it first; the box is therefore ticked on a loaded link.
    EXPECT_TRUE(reopened.findChild<QCheckBox *>(QStringLiteral("CBAddDropScriptBeforeCreate"))->isChecked());
    // With the password left empty the apply has to stop before the drop, or the old link would be
    // lost with nothing complete to replace it. The user gets the message and SilentAbort then
    // leaves the click.
    edit(reopened, "EConnToPassword").clear();
    EXPECT_THROW(click(reopened, "bApply"), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("The database link is dropped and created again: type the password of SCOTT.")});
    // The refusal is removed from the list so that the empty check after the second apply speaks
    // for that apply alone.
    messages.clear();
    QTest::keyClicks(&edit(reopened, "EConnToPassword"), QStringLiteral("tiger"));
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // A count of 1 shows that the create followed the drop: 0 would mean the link was lost.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_db_links where db_link = 'REMOTE_DB'")), QStringLiteral("1"));
    // The script carries a line telling the reader to replace the mask, since running it as it
    // stands would set the mask as the password.
    EXPECT_EQ(DdlOf(wjDatabase_Link, {QStringLiteral("DEMO"), QStringLiteral("REMOTE_DB"), {}}).toStdString(),
              "-- Create database link\r\n-- the password is not kept in the dictionary: set it in place of the mask\r\n"
              "create database link REMOTE_DB\r\n  connect to SCOTT identified by \"********\"\r\n  using 'orcl';\r\n");

    // The label's link works as a button. Emitting its signal avoids having to hit the link text
    // with the mouse.
    Q_EMIT reopened.findChild<QLabel *>(QStringLiteral("LabelTestConnDBLink"))->linkActivated(QStringLiteral("#"));
    // An assertion that ends the test, because first() on an empty list is not allowed. The test
    // connection is expected to fail: ORA-12154 means that the connect identifier, here orcl,
    // could not be resolved.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Failed"))) << qPrintable(messages.first());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-12154"))) << qPrintable(messages.first());
}

} // namespace

namespace {

TEST(SynonymScript, PublicPrivateAndThroughALink)
{
    const DdlContext context;
    const struct
    {
        // Filled in the order owner, name, target owner, target name, link. The owner PUBLIC
        // becomes the keyword public instead of a schema prefix, an empty owner gives no prefix,
        // and a link is added to the target after an @.
        SynonymDef def;
        const char *expected;
    } cases[] = {
        {{QStringLiteral("PUBLIC"), QStringLiteral("JOBS_PUB"), QStringLiteral("DEMO"), QStringLiteral("JOBS"), {}},
         "-- Create the synonym\r\ncreate or replace public synonym JOBS_PUB\r\n  for DEMO.JOBS;\r\n"},
        {{QStringLiteral("DEMO"), QStringLiteral("\"Emp Syn\""), QStringLiteral("HR"), QStringLiteral("EMPLOYEES"), {}},
         "-- Create the synonym\r\ncreate or replace synonym DEMO.\"Emp Syn\"\r\n  for HR.EMPLOYEES;\r\n"},
        {{QString(), QStringLiteral("REMOTE_EMP"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("REMOTE_DB")},
         "-- Create the synonym\r\ncreate or replace synonym REMOTE_EMP\r\n  for SCOTT.EMP@REMOTE_DB;\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenderDdl(SynonymScript(c.def), context).toStdString(), c.expected);
}

// Work typed into a directory or a new link is a change: closing asks about it; a password that
// would end its quotes is refused before anything runs, in SQL mode too.
TEST_F(ServerObjectEditorTest, TypedWorkIsAskedAboutAndAQuoteInALinkPasswordIsRefused)
{
    ExecuteSQLCommandDM(QStringLiteral("create directory data_dir as '/data/in'"));
    auto &directory = openExisting<TFrmEditorDirectory>(wjDirectory, {}, QStringLiteral("DATA_DIR"));
    // Cancel is the reply to any question from here on, so an editor that asks on closing stays
    // open. The link editor below depends on that, as it is applied after its close was cancelled.
    answer = mrCancel;
    click(directory, "bClose");
    EXPECT_TRUE(messages.isEmpty()) << "unchanged: closes without asking";
    // The editor is still there right after the click and is deleted later, so the pointer can be
    // taken now; a QPointer turns null when its widget goes. Waiting for that makes sure the first
    // editor is gone before the same directory is opened again.
    QPointer<QWidget> closed(&directory);
    EXPECT_TRUE(GuiTest::waitForDeletion(closed.data()));
    auto &edited = openExisting<TFrmEditorDirectory>(wjDirectory, {}, QStringLiteral("DATA_DIR"));
    QTest::keyClicks(&edit(edited, "EDirectoryPath"), QStringLiteral("/more"));
    click(edited, "bClose");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});

    messages.clear();
    main->actions().action(QStringLiteral("NewObjectDatabaseLinkAction"))->trigger();
    auto &link = activeEditor<TFrmEditorDB_Link>();
    QTest::keyClicks(&edit(link, "EName"), QStringLiteral("quoted_db"));
    QTest::keyClicks(&edit(link, "EConnToUsername"), QStringLiteral("scott"));
    QTest::keyClicks(&edit(link, "EConnToPassword"), QStringLiteral("ti\"ger"));
    click(link, "bClose");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    messages.clear();
    EXPECT_THROW(click(link, "bApply"), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("A password cannot hold a double quote.")});
    // The refused apply left nothing behind: the link is not in the dictionary.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_db_links where db_link = 'QUOTED_DB'")), QStringLiteral("0"));
}

TEST_F(ServerObjectEditorTest, CreateSynonymMakesAPublicSynonymThatReopensWithItsTargetsType)
{
    // Opens a new synonym editor with the target already filled in, so just the synonym's own name
    // and owner remain to be set.
    CreateNewSynonymForObject(QStringLiteral("DEMO"), QStringLiteral("JOBS"));
    auto &created = activeEditor<TFrmEditorSynonym>();
    auto *objectName = created.findChild<QComboBox *>(QStringLiteral("CBObjectName"));
    EXPECT_EQ(created.findChild<QComboBox *>(QStringLiteral("CBObjectOwner"))->currentText(), QStringLiteral("DEMO"));
    EXPECT_EQ(objectName->currentText(), QStringLiteral("JOBS"));
    auto *isPublic = created.findChild<QCheckBox *>(QStringLiteral("CBPublic"));
    // A real click, unlike setChecked, also emits clicked; the owner box has to follow and show
    // PUBLIC.
    isPublic->click();
    EXPECT_EQ(created.findChild<QComboBox *>(QStringLiteral("CBOwner"))->currentText(), QStringLiteral("PUBLIC"));
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("jobs_pub"));
    // Entering the object name lists the owner's objects.
    objectName->setFocus();
    // The list arrives some time after the focus does, so the test polls for up to 5000 ms before
    // looking for a name in it.
    EXPECT_TRUE(GuiTest::waitFor([objectName] { return objectName->count() > 0; }, 5000));
    EXPECT_GE(objectName->findText(QStringLiteral("EMPLOYEES")), 0);
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select table_owner || '.' || table_name from all_synonyms "
                                                "where owner = 'PUBLIC' and synonym_name = 'JOBS_PUB'")),
              QStringLiteral("DEMO.JOBS"));

    auto &reopened = openExisting<TFrmEditorSynonym>(wjSynonym, QStringLiteral("PUBLIC"), QStringLiteral("JOBS_PUB"));
    // The synonym was stored with a target owner and name but no type, so TABLE has to be looked
    // up from the target when the editor loads.
    EXPECT_EQ(reopened.findChild<QLabel *>(QStringLiteral("LabelObjectType"))->text(), QStringLiteral("TABLE"));
    // isHidden tells whether the label itself was hidden, whatever the state of the windows around
    // it, which isVisible would mix in.
    EXPECT_FALSE(reopened.findChild<QLabel *>(QStringLiteral("LabelOpen"))->isHidden());
    EXPECT_FALSE(reopened.findChild<QCheckBox *>(QStringLiteral("CBPublic"))->isEnabled());
    EXPECT_EQ(DdlOf(wjSynonym, {QStringLiteral("PUBLIC"), QStringLiteral("JOBS_PUB"), {}}),
              QStringLiteral("-- Create the synonym\r\ncreate or replace public synonym JOBS_PUB\r\n  for DEMO.JOBS;\r\n"));
}

} // namespace

namespace {

TEST(QueueScript, TimesInTheirUnitAndTheCallsOfANewAChangedAndAnUnchangedQueue)
{
    const struct
    {
        qint64 seconds;
        qint64 number;
        // Units count from 0 for seconds through minutes and hours to 3 for days, and the largest
        // one that divides evenly is picked. 7200 is 2 hours and 259200 is 3 days, but 90 is no
        // whole number of minutes and stays 90 seconds. Zero divides by all of them and so lands
        // on days.
        int unit;
    } times[] = {{7200, 2, 2}, {90, 90, 0}, {0, 0, 3}, {259200, 3, 3}, {120, 2, 1}};
    for (const auto &t : times) {
        const TimeInUnit shown = SecondsInUnit(t.seconds);
        EXPECT_EQ(shown.number, t.number) << t.seconds;
        EXPECT_EQ(shown.unit, t.unit) << t.seconds;
        // Converting back has to give the same seconds, or loading and applying an untouched queue
        // would look like a change.
        EXPECT_EQ(UnitSeconds(shown), t.seconds);
    }
    QueueDef queue;
    queue.owner = QStringLiteral("DEMO");
    queue.name = QStringLiteral("ORDERS_Q");
    queue.queueTable = QStringLiteral("ORDERS_QT");
    queue.comment = QStringLiteral("it's new");
    queue.retryDelay = 60;
    queue.dequeue = false;
    const DdlContext context;
    // No earlier definition means a new queue. The script creates it and then starts it, with the
    // two flags saying which sides to open; here dequeue stays closed.
    EXPECT_EQ(RenderDdl(QueueScript(std::nullopt, queue), context).toStdString(),
              "-- Create queue\r\nbegin\r\n  sys.dbms_aqadm.create_queue(\r\n    queue_name => 'DEMO.ORDERS_Q',\r\n"
              "    queue_table => 'DEMO.ORDERS_QT',\r\n    queue_type => sys.dbms_aqadm.normal_queue,\r\n    retry_delay => 60,\r\n"
              "    retention_time => 0,\r\n    comment => 'it''s new');\r\n  sys.dbms_aqadm.start_queue(\r\n"
              "    queue_name => 'DEMO.ORDERS_Q',\r\n    enqueue => TRUE,\r\n    dequeue => FALSE);\r\nend;\r\n/\r\n");
    // The same definition on both sides gives no script at all, not an empty begin and end.
    EXPECT_TRUE(QueueScript(queue, queue).isEmpty());
    QueueDef changed = queue;
    // Three fields differ, so alter_queue names the retention and leaves out the retry delay and
    // comment. The flags go to two calls: start_queue opens dequeue, and stop_queue closes
    // enqueue. In stop_queue TRUE marks the side to stop, so enqueue => TRUE there turns enqueuing
    // off.
    changed.retention = -1;
    changed.enqueue = false;
    changed.dequeue = true;
    EXPECT_EQ(RenderDdl(QueueScript(queue, changed), context).toStdString(),
              "-- Modify queue\r\nbegin\r\n  sys.dbms_aqadm.alter_queue(\r\n    queue_name => 'DEMO.ORDERS_Q',\r\n"
              "    retention_time => -1);\r\n  sys.dbms_aqadm.start_queue(\r\n    queue_name => 'DEMO.ORDERS_Q',\r\n    enqueue => FALSE,\r\n"
              "    dequeue => TRUE);\r\n  sys.dbms_aqadm.stop_queue(\r\n    queue_name => 'DEMO.ORDERS_Q',\r\n    enqueue => TRUE,\r\n"
              "    dequeue => FALSE);\r\nend;\r\n/\r\n");
}

TEST_F(ServerObjectEditorTest, AQueueIsCreatedStartedAndStoppedThroughItsEditor)
{
    // A queue needs a queue table to live in, so one is made directly by SQL before the editor
    // opens.
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_aqadm.create_queue_table('orders_qt', 'RAW'); end;"));
    main->actions().action(QStringLiteral("NewObjectQueueAction"))->trigger();
    auto &created = activeEditor<TFrmEditorQueue>();
    auto &tables = *created.findChild<QComboBox *>(QStringLiteral("CBTableName"));
    // The owner's queue tables are read on a worker.
    EXPECT_TRUE(GuiTest::waitFor([&tables] { return tables.findText(QStringLiteral("ORDERS_QT")) == 0; }))
        << "the owner's queue tables are listed";
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("orders_q"));
    tables.setCurrentText(QStringLiteral("orders_qt"));
    QTest::keyClicks(&edit(created, "EDelayRetries"), QStringLiteral("2"));
    // Index 2 is hours, so the typed 2 has to be stored as 2 * 3600 = 7200 seconds.
    created.findChild<QComboBox *>(QStringLiteral("CBDelayRetries"))->setCurrentIndex(2);
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Reads the retry delay and both flags as one string, such as 7200 YES NO; trim removes the
    // blanks around the stored flags.
    const auto state = [] {
        return SelectSQLCommandDM(QStringLiteral("select retry_delay || ' ' || trim(enqueue_enabled) || ' ' || trim(dequeue_enabled) "
                                                 "from user_queues where name = 'ORDERS_Q'"));
    };
    EXPECT_EQ(state(), QStringLiteral("7200 YES YES"));

    auto &reopened = openExisting<TFrmEditorQueue>(wjQueue, QStringLiteral("DEMO"), QStringLiteral("ORDERS_Q"));
    // The stored 7200 seconds are shown again as 2 hours, the largest unit that fits evenly, not
    // as a count of seconds.
    EXPECT_EQ(edit(reopened, "EDelayRetries").text(), QStringLiteral("2"));
    EXPECT_EQ(reopened.findChild<QComboBox *>(QStringLiteral("CBDelayRetries"))->currentText(), QStringLiteral("hours"));
    reopened.findChild<QRadioButton *>(QStringLiteral("RGDequeueDisabled"))->setChecked(true);
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(state(), QStringLiteral("7200 YES NO"));
    // The same editor is used again. Its reload after the last apply matters: the new state has to
    // be compared with the stopped queue, because against the values from the first load, YES and
    // YES, there would be no difference and nothing to run.
    reopened.findChild<QRadioButton *>(QStringLiteral("RGDequeueEnabled"))->setChecked(true);
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_EQ(state(), QStringLiteral("7200 YES YES"));
}

// Queues made, stopped and started through their editor, again and again, with the browser's
// session reading between the steps: each one stays where every session sees it.
TEST_F(ServerObjectEditorTest, AQueueMadeStoppedAndStartedStaysInTheDictionary)
{
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_aqadm.create_queue_table('loop_qt', 'RAW'); end;"));
    // Gives both flags of a queue, or no match for YES YES if the dictionary does not show it.
    const auto seen = [](const QString &name) {
        return SelectSQLCommandDM(QStringLiteral("select trim(enqueue_enabled) || ' ' || trim(dequeue_enabled) "
                                                 "from user_queues where name = '%1'").arg(name));
    };
    for (int round = 0; round < 6; ++round) {
        const QString name = QStringLiteral("LOOP_Q%1").arg(round);
        main->actions().action(QStringLiteral("NewObjectQueueAction"))->trigger();
        auto &editor = activeEditor<TFrmEditorQueue>();
        QTest::keyClicks(&edit(editor, "EName"), name);
        editor.findChild<QComboBox *>(QStringLiteral("CBTableName"))->setCurrentText(QStringLiteral("LOOP_QT"));
        click(editor, "bApply");
        waitForLoad(editor);
        EXPECT_EQ(seen(name), QStringLiteral("YES YES")) << qPrintable(name);
        // Stops dequeuing and then starts it again, so each round ends in the state it began with
        // and the two applies are real changes.
        for (const char *flag : {"RGDequeueDisabled", "RGDequeueEnabled"}) {
            editor.findChild<QRadioButton *>(QString::fromLatin1(flag))->setChecked(true);
            click(editor, "bApply");
            waitForLoad(editor);
            // The result is dropped on purpose: the read between two applies is itself the step
            // under test, and the flags are compared after the loop.
            seen(name);
        }
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        EXPECT_EQ(seen(name), QStringLiteral("YES YES")) << qPrintable(name);
        // Answers No if closing asks about changes, so the editor can close without saving; the
        // queue must still be there afterwards.
        answer = mrNo;
        click(editor, "bClose");
        EXPECT_EQ(seen(name), QStringLiteral("YES YES")) << qPrintable(name) << " after its editor closed";
    }
    // Six rounds give LOOP_Q0 to LOOP_Q5, and a final count finds a queue that vanished after its
    // own round had passed.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_queues where name like 'LOOP_Q%'")), QStringLiteral("6"));
}

TEST(QueueScript, ANewQueueTableGetsItsFormAndAnExistingOneOnlyItsChangedCommentAndInstances)
{
    QueueTableDef table;
    table.owner = QStringLiteral("DEMO");
    // The double quotes are part of the name and stay inside the SQL literal, giving 'DEMO."Orders
    // QT"'.
    table.name = QStringLiteral("\"Orders QT\"");
    const DdlContext context;
    // With just the owner and name set, the script writes the payload type, the consumer flag and
    // the grouping; the storage clause, sort list, comment, instances and compatibility are left
    // out while empty.
    EXPECT_EQ(RenderDdl(QueueTableScript(std::nullopt, table), context).toStdString(),
              "-- Create queue table\r\nbegin\r\n  sys.dbms_aqadm.create_queue_table(\r\n    queue_table => 'DEMO.\"Orders QT\"',\r\n"
              "    queue_payload_type => 'RAW',\r\n    multiple_consumers => FALSE,\r\n    message_grouping => sys.dbms_aqadm.none);\r\n"
              "end;\r\n/\r\n");
    table.payloadType = QStringLiteral("DEMO.ORDER_T");
    table.storageClause = QStringLiteral("tablespace USERS pctfree 20");
    // These column names differ from the ones create_queue_table takes: ENQUEUE_TIME has to be
    // written as enq_time, and the list comes out in lower case.
    table.sortOrder = QStringLiteral("PRIORITY, ENQUEUE_TIME");
    table.multipleConsumers = true;
    table.transactionalGrouping = true;
    table.comment = QStringLiteral("it's new");
    // An instance of 0 writes no argument, while the 2 below is written as a bare number without
    // quotes.
    table.primaryInstance = QStringLiteral("0");
    table.secondaryInstance = QStringLiteral("2");
    table.compatible = QStringLiteral("10.0.0");
    EXPECT_EQ(RenderDdl(QueueTableScript(std::nullopt, table), context).toStdString(),
              "-- Create queue table\r\nbegin\r\n  sys.dbms_aqadm.create_queue_table(\r\n    queue_table => 'DEMO.\"Orders QT\"',\r\n"
              "    queue_payload_type => 'DEMO.ORDER_T',\r\n    storage_clause => 'tablespace USERS pctfree 20',\r\n"
              "    sort_list => 'priority, enq_time',\r\n    multiple_consumers => TRUE,\r\n"
              "    message_grouping => sys.dbms_aqadm.transactional,\r\n    comment => 'it''s new',\r\n    secondary_instance => 2,\r\n"
              "    compatible => '10.0.0');\r\nend;\r\n/\r\n");

    EXPECT_TRUE(QueueTableScript(table, table).isEmpty());
    QueueTableDef changed = table;
    changed.primaryInstance.clear(); // empty and 0 are the same: none
    changed.payloadType = QStringLiteral("RAW"); // fixed once created: not written
    EXPECT_TRUE(QueueTableScript(table, changed).isEmpty());
    changed.comment = QStringLiteral("Orders");
    // Going from 2 to empty is a real change and is written as 0, since leaving the argument out
    // would not reset it. The payload type still differs here too, and still does not appear in
    // the script.
    changed.secondaryInstance.clear();
    EXPECT_EQ(RenderDdl(QueueTableScript(table, changed), context).toStdString(),
              "-- Modify queue table\r\nbegin\r\n  sys.dbms_aqadm.alter_queue_table(\r\n    queue_table => 'DEMO.\"Orders QT\"',\r\n"
              "    comment => 'Orders',\r\n    secondary_instance => 0);\r\nend;\r\n/\r\n");
}

TEST_F(ServerObjectEditorTest, AQueueTableIsCreatedFromItsFormAndReopensWithItsTableAndQueueSettings)
{
    main->actions().action(QStringLiteral("NewObjectQueueTableAction"))->trigger();
    auto &created = activeEditor<TFrmEditorQueueTable>();
    QTest::keyClicks(&edit(created, "ETableName"), QStringLiteral("orders_qt"));
    QTest::keyClicks(&edit(created, "ETableComment"), QStringLiteral("Orders"));
    auto &tablespace = *created.findChild<QComboBox *>(QStringLiteral("CBTablespace"));
    // Waiting is not needed here: the tablespaces are expected in the list as soon as the editor
    // is open.
    EXPECT_GE(tablespace.findText(QStringLiteral("USERS")), 0);
    tablespace.setCurrentText(QStringLiteral("USERS"));
    QTest::keyClicks(&edit(created, "EPctFree"), QStringLiteral("20"));
    created.findChild<QCheckBox *>(QStringLiteral("CBMultiConsumers"))->setChecked(true);
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // The inner query joins the tablespace and the free percentage without a blank, hence USERS20.
    // The outer one has no where clause, so the test relies on ORDERS_QT being the schema's single
    // queue table; the comment query further down does too.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select recipients || ' ' || user_comment || ' ' || (select tablespace_name || pct_free "
                                                "from user_tables where table_name = 'ORDERS_QT') from user_queue_tables")),
              QStringLiteral("MULTIPLE Orders USERS20"));

    auto &reopened = openExisting<TFrmEditorQueueTable>(wjQueue_Table, QStringLiteral("DEMO"), QStringLiteral("ORDERS_QT"));
    EXPECT_TRUE(reopened.findChild<QCheckBox *>(QStringLiteral("CBMultiConsumers"))->isChecked());
    // The payload type is fixed once the table exists, so its box is locked on a loaded table.
    EXPECT_FALSE(reopened.findChild<QComboBox *>(QStringLiteral("CBPayloadType"))->isEnabled());
    EXPECT_EQ(edit(reopened, "EPctFree").text(), QStringLiteral("20"));
    EXPECT_EQ(edit(reopened, "ETableComment").text(), QStringLiteral("Orders"));
    auto *columns = reopened.findChild<DataGrid *>(QStringLiteral("DBGridColumns"));
    auto *indexes = reopened.findChild<DataGrid *>(QStringLiteral("DBGridIndexes"));
    // The grid has a row for each column of the table the server made, so index(1, 0) is the name
    // of the second column.
    EXPECT_GT(columns->model()->rowCount(), 20);
    EXPECT_EQ(columns->model()->index(1, 0).data().toString(), QStringLiteral("MSGID"));
    EXPECT_EQ(indexes->model()->rowCount(), 1) << "the message id's key";
    EXPECT_EQ(columns->editTriggers(), QAbstractItemView::NoEditTriggers);

    click(reopened, "bSQLMode");
    // An untouched form must give an empty script; any text here would mean that loading alone
    // counts as a change.
    EXPECT_TRUE(reopened.findChild<QsciScintilla *>()->text().isEmpty()) << "nothing changed, nothing written";
    // The second click leaves SQL mode again, so that the comment field can be typed into.
    click(reopened, "bSQLMode");
    // The keys are added behind the loaded text, so Orders becomes Orders of the day.
    QTest::keyClicks(&edit(reopened, "ETableComment"), QStringLiteral(" of the day"));
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select user_comment from user_queue_tables")), QStringLiteral("Orders of the day"));
    // DdlOf gives the full create call for an existing queue table, not the alter call that the
    // editor has just run for the comment.
    EXPECT_NE(DdlOf(wjQueue_Table, {QStringLiteral("DEMO"), QStringLiteral("ORDERS_QT"), {}}).indexOf(u"create_queue_table("), -1);
}

TEST_F(ServerObjectEditorTest, AQueueTablesTriggersShowGroupedByTypeAndCannotBeChanged)
{
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_aqadm.create_queue_table('audit_qt', 'RAW'); end;"));
    // Made by SQL, because this editor only shows triggers. A single one is enough to predict the
    // view: one group with one row.
    ExecuteSQLCommandDM(QStringLiteral("create trigger audit_qt_ins before insert on audit_qt for each row begin null; end;"));
    auto &editor = openExisting<TFrmEditorQueueTable>(wjQueue_Table, QStringLiteral("DEMO"), QStringLiteral("AUDIT_QT"));
    auto *grouped = editor.findChild<QTreeView *>(QStringLiteral("DBGridTriggersGrouped"));
    ASSERT_NE(grouped, nullptr);
    QTreeView &rows = *grouped;
    // The triggers tab has to be the current one, since the click further down needs a view that
    // is laid out and visible.
    editor.findChild<QTabWidget *>(QStringLiteral("PCEditTable"))->setCurrentWidget(rows.parentWidget());
    EXPECT_TRUE(rows.isVisible());
    const QAbstractItemModel &groups = *rows.model();
    // Stops the test when the count is wrong, because the indexes taken below would be invalid.
    ASSERT_EQ(groups.rowCount(), 1);
    const QModelIndex group = groups.index(0, 0);
    EXPECT_TRUE(group.data().toString().contains(QStringLiteral("BEFORE EACH ROW"))) << qPrintable(group.data().toString());
    ASSERT_EQ(groups.rowCount(group), 1);

    // The box shows the state; a click changes nothing, since this editor writes no trigger change.
    const DataSet &triggers = *editor.findChild<DataGrid *>(QStringLiteral("DBGridTriggers"))->dataSet();
    // The column is looked up by field name in the flat grid's data, as the grouped view uses the
    // same column order; the group is passed as parent because the trigger is a row beneath it.
    const QModelIndex box = groups.index(0, triggers.fieldByName(QStringLiteral("STATUS")).index(), group);
    EXPECT_EQ(box.data(Qt::EditRole).toString(), QStringLiteral("ENABLED"));
    // Brings the cell into the viewport first, otherwise the centre of its rectangle could lie
    // outside and the click would miss it, making the unchanged state prove nothing.
    rows.scrollTo(box);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualRect(box).center());
    EXPECT_EQ(box.data(Qt::EditRole).toString(), QStringLiteral("ENABLED"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

} // namespace
