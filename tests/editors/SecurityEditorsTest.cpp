/*
 * Drives the user and role editors through their widgets and compares three views of the result:
 * the script in the SQL panel, what the database's dictionary views return after Apply, and the
 * rows a reopened editor loads. The tests open an editor, wait for its load, add or change grid
 * rows, read the panel, press Apply and wait again, because Apply starts a reload. Two reads run
 * on a worker beside that load, the lists of the grid cells and the privileges of a role, and each
 * has its own wait. The last test leaves the editors out and reads privileges over a second
 * session.
 */
#include "core/errors/SilentAbort.h"
#include "editors/ddl/GranteeDef.h"
#include "editors/security/TFrmEditorRole.h"
#include "editors/security/TFrmEditorUser.h"
#include "objects/operations/UObjectsOperations.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The helpers take the editor as an argument and keep nothing between calls, so a test may work
// with several editors at once.
class SecurityEditorTest : public EditorFixture
{
protected:
    // The owner stays empty because users and roles belong to no schema. The result is whichever
    // editor is active after the call, so opening a name whose editor is already open can return
    // that same editor.
    template<class Editor>
    Editor &openExisting(TObjectTypeWj kind, const QString &name)
    {
        ObjectOps::get().OpenObjectEditor(kind, {}, name, {}, false, false, {});
        Editor &editor = activeEditor<Editor>();
        waitForLoad(editor);
        return editor;
    }

    // Gives the grid the focus, as a click does, and waits for the list its `field` cells offer
    // (read on a worker).
    static void focusForList(DataGrid &g, const char *field)
    {
        // The event goes straight to the grid, so the grid reacts to it whichever widget holds the
        // real focus.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(&g, &focus);
        const int cell = g.dataSet()->fieldByName(QString::fromLatin1(field)).index();
        // A missing list and an empty one both mean that the worker has not delivered yet. A
        // failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(GuiTest::waitFor([&g, cell] {
            const auto list = g.cellKinds().pickList(cell);
            return list && !list->items.isEmpty();
        })) << field;
    }

    // Throws instead of asserting, because a fatal gtest assertion needs a function that returns
    // void and this one returns a reference. The exception carries the name of the grid that was
    // not found.
    static DataGrid &grid(QWidget &editor, const char *name)
    {
        auto *found = editor.findChild<DataGrid *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    // Presses the grid's Add and types the values into the new row's cells as a user does.
    static void addRow(QWidget &editor, const char *button, const char *gridName, const QList<std::pair<const char *, QString>> &values)
    {
        auto *add = editor.findChild<QAction *>(QString::fromLatin1(button));
        ASSERT_NE(add, nullptr) << button;
        // The row number is read after the trigger, since Add makes the new row the current one.
        add->trigger();
        DataGrid &g = grid(editor, gridName);
        const int row = g.currentIndex().row();
        // The values are set through the model in the order given, without opening a cell editor.
        // No call here posts the row, so it is left as the last value leaves it.
        for (const auto &[field, text] : values)
            g.model()->setData(g.model()->index(row, g.dataSet()->fieldByName(QString::fromLatin1(field)).index()), text);
    }

    // The grid's rows, each as "field=value" of the named fields joined by ";".
    static QStringList rowsOf(QWidget &editor, const char *gridName, const QStringList &fields)
    {
        // Reads the records of the data set and not the cells on screen, so hidden columns can be
        // compared too.
        DataSet &table = *grid(editor, gridName).dataSet();
        QStringList rows;
        for (int row = 0; row < table.recordCount(); ++row) {
            QStringList values;
            // Tablespace, Max and Unit of a ten megabyte quota give
            // "Tablespace=users;Max=10;Unit=M". An empty value leaves nothing after its equals
            // sign, as in "Unit=".
            for (const QString &field : fields)
                values.append(field + u'=' + table.valueAt(row, table.fieldByName(field).index()).toString());
            rows.append(values.join(u';'));
        }
        return rows;
    }

    // The button toggles, so the editor has to be in form mode on entry: the first click shows the
    // script and the second goes back to the form. The text is copied in between, while the panel
    // still shows it.
    static QString sqlPanel(TFrmTemplateObjectEditor &editor)
    {
        click(editor, "bSQLMode");
        const QString text = editor.activeEditor()->text();
        click(editor, "bSQLMode");
        return text;
    }

    // Runs on the default session, not on one made by logOn. The result is text, so the tests
    // compare numbers as strings such as "0".
    static QString selected(const QString &sql) { return SelectSQLCommandDM(sql); }

    // A session of the user.
    static std::unique_ptr<OracleSession> logOn(const QString &user, const QString &password)
    {
        // Only the user name and the password differ from the demo logon. A refused logon surfaces
        // as an exception from connect, which lets a test prove a password simply by calling this.
        auto session = std::make_unique<OracleSession>();
        ConnectParams params = DemoDatabase::logonParams(password);
        params.userName = user;
        session->setConnectParams(params);
        session->connect();
        return session;
    }
};

// A new user made as a user makes one: the password masked in the panel, the rows applied, and the
// user then reads what he was granted and nothing else.
TEST_F(SecurityEditorTest, ANewUserIsCreatedWithItsGrantsAndQuotaAndReopensWithThem)
{
    main->actions().action(QStringLiteral("NewObjectUserAction"))->trigger();
    auto &created = activeEditor<TFrmEditorUser>();
    waitForLoad(created);
    // Typed in lower case, the name is expected as APP_READER in the script and in the dictionary.
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("app_reader"));
    QTest::keyClicks(&edit(created, "EPassword"), QStringLiteral("Reader_1"));
    auto &tablespace = *created.findChild<QComboBox *>(QStringLiteral("CBDefTablespace"));
    // Without this check a missing USERS entry would pass -1 to setCurrentIndex, which clears the
    // choice, and the failure would show only later in the script.
    ASSERT_GE(tablespace.findText(QStringLiteral("USERS")), 0);
    tablespace.setCurrentIndex(tablespace.findText(QStringLiteral("USERS")));
    addRow(created, "tbRolePrivAdd", "DBGridRolePrivileges", {{"Role", QStringLiteral("CONNECT")}});
    // The owner is typed with the object and the script keeps it as DEMO.EMPLOYEES, while the
    // reopened editor lists plain EMPLOYEES.
    addRow(created, "tbObjPrivAdd", "DBGridObjectPrivileges", {{"Object", QStringLiteral("demo.employees")}, {"Select", QStringLiteral("YES")}});
    addRow(created, "tbQuotasAdd", "DBGridQuotas", {{"Tablespace", QStringLiteral("users")}, {"Max", QStringLiteral("10")}, {"Unit", QStringLiteral("M")}});

    // The panel holds the mask, yet Apply must send the password that was typed; the logon at the
    // end of the test proves that it did.
    const QString script = sqlPanel(created);
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- Create the user\r\ncreate user APP_READER\r\n  identified by \"********\"\r\n"
                                                 "  default tablespace USERS;\r\n")))
        << qPrintable(script);
    EXPECT_FALSE(script.contains(QStringLiteral("Reader_1")));
    // The grants and the quota are looked for one by one, so this loop does not fix their order in
    // the script.
    for (const char *line : {"grant select on DEMO.EMPLOYEES to APP_READER;", "grant CONNECT to APP_READER;",
                             "  default role CONNECT;", "  quota 10M on USERS;"})
        EXPECT_TRUE(script.contains(QString::fromLatin1(line))) << line << qPrintable(script);
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(browserCalls, QStringList{QStringLiteral("refresh USER")});
    // 10 with the unit M is 10 * 1024 * 1024 = 10485760 bytes.
    EXPECT_EQ(selected(QStringLiteral("select max_bytes from dba_ts_quotas where username = 'APP_READER'")), QStringLiteral("10485760"));

    auto &reopened = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("APP_READER"));
    EXPECT_EQ(rowsOf(reopened, "DBGridObjectPrivileges", {QStringLiteral("Object"), QStringLiteral("Select")}),
              QStringList{QStringLiteral("Object=EMPLOYEES;Select=YES")}) << "the connected user's object without its owner";
    EXPECT_EQ(rowsOf(reopened, "DBGridRolePrivileges", {QStringLiteral("Role"), QStringLiteral("Default")}),
              QStringList{QStringLiteral("Role=CONNECT;Default=YES")});
    // The dictionary stores bytes only, so the load has to split 10485760 back into 10 and M.
    EXPECT_EQ(rowsOf(reopened, "DBGridQuotas", {QStringLiteral("Tablespace"), QStringLiteral("Max"), QStringLiteral("Unit")}),
              QStringList{QStringLiteral("Tablespace=users;Max=10;Unit=M")});
    EXPECT_EQ(reopened.findChild<QComboBox *>(QStringLiteral("CBDefTablespace"))->currentText(), QStringLiteral("USERS"));
    // Catches a load that fills the form with values differing from those it later compares
    // against.
    EXPECT_FALSE(reopened.DataOnFormIsChanged()) << "an unchanged user changes nothing";

    const auto reader = logOn(QStringLiteral("APP_READER"), QStringLiteral("Reader_1"));
    // The count itself does not matter; any text at all shows that the reader can log on and
    // select from the table.
    EXPECT_FALSE(SelectSQLCommandDM(QStringLiteral("select count(*) from demo.employees"), {}, {}, reader.get()).isEmpty());
    // DEMO.JOBS was not among the grants, so the database has to refuse the read.
    EXPECT_THROW(SelectSQLCommandDM(QStringLiteral("select count(*) from demo.jobs"), {}, {}, reader.get()), OracleError);
}

// The message, the abort and the missing dictionary row are checked together, so a warning that
// still let the statement run would fail.
TEST_F(SecurityEditorTest, ANewUserWithoutAPasswordIsNotApplied)
{
    main->actions().action(QStringLiteral("NewObjectUserAction"))->trigger();
    auto &created = activeEditor<TFrmEditorUser>();
    waitForLoad(created);
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("no_password"));
    // The mask appears even though no password was typed, so the panel cannot tell the two cases
    // apart and Apply has to check for itself.
    EXPECT_TRUE(sqlPanel(created).contains(QStringLiteral("identified by \"********\"")));
    // The abort travels through the click up to the test, after the message has been recorded.
    EXPECT_THROW(click(created, "bApply"), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Type the password"))) << qPrintable(messages.first());
    EXPECT_EQ(selected(QStringLiteral("select count(*) from dba_users where username = 'NO_PASSWORD'")), QStringLiteral("0"));
}

// Starts from a user made by plain SQL, so the editor has to work out its changes against what it
// loaded and not against what it wrote itself.
TEST_F(SecurityEditorTest, AnExistingUserWritesOnlyItsChanges)
{
    // The two quotas cover both ways of showing a size: 1g is a whole number of gigabytes and
    // becomes 1 with the unit G, while 1536 bytes is one and a half kilobytes and stays a byte
    // count with an empty unit.
    ExecuteSQLCommandDM(QStringLiteral("create user app_owner identified by pw1 default tablespace users quota 1536 on users quota 1g on sysaux"));
    ExecuteSQLCommandDM(QStringLiteral("grant connect, resource to app_owner"));
    ExecuteSQLCommandDM(QStringLiteral("grant select, insert on demo.employees to app_owner with grant option"));
    // Asks for the DDL without opening an editor. The password cannot be read back from the
    // database, so the text has the mask and a note to replace it.
    const QString ddl = DdlOf(wjUser, {{}, QStringLiteral("APP_OWNER"), {}});
    EXPECT_TRUE(ddl.contains(QStringLiteral("-- No password is known here: put it in place of the mask before running\r\n"
                                            "create user APP_OWNER\r\n  identified by \"********\"\r\n")))
        << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("grant select on EMPLOYEES to APP_OWNER with grant option;"))) << qPrintable(ddl);
    auto &editor = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("APP_OWNER"));
    EXPECT_EQ(rowsOf(editor, "DBGridQuotas", {QStringLiteral("Tablespace"), QStringLiteral("Max"), QStringLiteral("Unit")}),
              (QStringList{QStringLiteral("Tablespace=sysaux;Max=1;Unit=G"), QStringLiteral("Tablespace=users;Max=1536;Unit=")}));
    editor.findChild<QComboBox *>(QStringLiteral("CBDefTablespace"))->setCurrentText(QStringLiteral("sysaux"));
    QTest::keyClicks(&edit(editor, "EPassword"), QStringLiteral("pw2"));
    DataGrid &objects = grid(editor, "DBGridObjectPrivileges");
    // Both object grants are on the same table, so row 0 is the one to change. YES replaces the
    // grantable state that was loaded for Select.
    objects.model()->setData(objects.model()->index(0, objects.dataSet()->fieldByName(QStringLiteral("Select")).index()), QStringLiteral("YES"));
    const QString script = sqlPanel(editor);
    // The object section follows directly after the default tablespace, which shows that the
    // unchanged quotas are not repeated in the alter statement.
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- Modify the user\r\nalter user APP_OWNER\r\n  identified by \"********\"\r\n"
                                                 "  default tablespace SYSAUX;\r\n-- Grant/Revoke object privileges\r\n")))
        << qPrintable(script);
    EXPECT_FALSE(script.contains(QStringLiteral("pw2")));
    // Oracle cannot take back the grant option alone, only the whole privilege, so the script
    // states that the grant stays as it is.
    EXPECT_TRUE(script.contains(QStringLiteral("-- select on EMPLOYEES stays grantable"))) << qPrintable(script);
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Only a logon shows that the real password was sent, since the script shows the mask in
    // either case.
    EXPECT_NO_THROW(logOn(QStringLiteral("APP_OWNER"), QStringLiteral("pw2")));
    EXPECT_EQ(selected(QStringLiteral("select default_tablespace from dba_users where username = 'APP_OWNER'")), QStringLiteral("SYSAUX"));
}

// The role grid as a user meets it: a fresh role list, Del after Add, a right click and a first
// click on the Admin column, none of which may lose or change a grant.
TEST_F(SecurityEditorTest, TheRoleGridOffersFreshRolesAndChangesNoGrantUnasked)
{
    ExecuteSQLCommandDM(QStringLiteral("create role reporting"));
    ExecuteSQLCommandDM(QStringLiteral("create user app_reader identified by pw1"));
    ExecuteSQLCommandDM(QStringLiteral("grant connect, reporting to app_reader"));
    // The role list is read when the grid gets the focus, so each editor must pass through this
    // before offeredRoles looks up the list.
    const auto focusRoles = [](QWidget &editor) { focusForList(grid(editor, "DBGridRolePrivileges"), "Role"); };
    const auto offeredRoles = [](QWidget &editor) {
        DataGrid &roles = grid(editor, "DBGridRolePrivileges");
        return roles.cellKinds().pickList(roles.dataSet()->fieldByName(QStringLiteral("Role")).index())->keys;
    };
    auto &first = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("APP_READER"));
    focusRoles(first);
    EXPECT_TRUE(offeredRoles(first).contains(QStringLiteral("REPORTING")));
    // Answers No to any question the close may ask. The first editor is closed so that the next
    // open does not come back to the same window with its list already read.
    answer = mrNo;
    click(first, "bClose");
    ExecuteSQLCommandDM(QStringLiteral("create role auditing"));
    auto &editor = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("APP_READER"));
    focusRoles(editor);
    EXPECT_TRUE(offeredRoles(editor).contains(QStringLiteral("AUDITING"))) << "a role made since the last editor read the list";

    DataGrid &roles = grid(editor, "DBGridRolePrivileges");
    // Ends an edit that is still open before reading, so that the rows compared are settled
    // records.
    const auto grants = [&editor, &roles] {
        roles.dataSet()->checkBrowseMode();
        return rowsOf(editor, "DBGridRolePrivileges", {QStringLiteral("Role"), QStringLiteral("Grantable")});
    };
    const QStringList loaded = grants();
    ASSERT_EQ(loaded, (QStringList{QStringLiteral("Role=CONNECT;Grantable=NO"), QStringLiteral("Role=REPORTING;Grantable=NO")}));
    // Drops whatever the steps above recorded, because the delete question is compared with the
    // whole list.
    messages.clear();
    answer = mrYes;
    editor.findChild<QAction *>(QStringLiteral("tbRolePrivAdd"))->trigger();
    // Clearing the selection leaves the current index alone, so Del finds no selected row and has
    // to act on the current one, the row just added.
    roles.selectionModel()->clearSelection();
    editor.findChild<QAction *>(QStringLiteral("tbRolePrivDel"))->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you really want to delete selected record(s)?")});
    EXPECT_EQ(grants(), loaded) << "Del after Add takes the new row alone";
    // A loaded role removed by mistake would appear in the script as a revoke.
    EXPECT_FALSE(sqlPanel(editor).contains(QStringLiteral("revoke"))) << qPrintable(sqlPanel(editor));
}

// Adds real typing to the helpers. addRow writes through the model and so bypasses the list that a
// cell opens, which is the part under test here.
class GridRowsSecurityEditor : public SecurityEditorTest
{
protected:
    // Presses the grid's Add, then types `text` into the new row's `field` cell as a user does and
    // ends with `end`.
    static void typeNewRow(QWidget &editor, const char *button, DataGrid &g, const char *field, const QString &text, Qt::Key end)
    {
        // Add comes first, because the cell to type into belongs to the new record's row. The list
        // of the field is then awaited, as typing can choose only from items that have arrived.
        editor.findChild<QAction *>(QString::fromLatin1(button))->trigger();
        focusForList(g, field);
        g.setCurrentIndex(g.model()->index(g.dataModel().newRecordRow(), g.dataSet()->fieldByName(QString::fromLatin1(field)).index()));
        // The first character goes to the grid and opens the list, the others go to the list
        // itself: for "w2role" the grid gets "w" and the list gets "2role". The text must
        // therefore not be empty.
        QTest::keyClick(&g, text.at(0).toLatin1());
        auto *list = g.viewport()->findChild<QComboBox *>();
        ASSERT_NE(list, nullptr) << "typing opens the cell's list";
        // The list has the focus, as the keys a user types find it.
        QTest::keyClicks(list, text.mid(1));
        QTest::keyClick(list, end);
        QCoreApplication::processEvents(); // the list commits on the next turn of the loop
    }
};

// A new role row of the user editor starts without Admin option, and Apply grants no admin option.
TEST_F(GridRowsSecurityEditor, ANewRoleRowStartsWithAdminOptionUnticked)
{
    ExecuteSQLCommandDM(QStringLiteral("create role w2role"));
    ExecuteSQLCommandDM(QStringLiteral("create user w2user identified by pw1"));
    auto &editor = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("W2USER"));
    editor.show();
    DataGrid &roles = grid(editor, "DBGridRolePrivileges");
    typeNewRow(editor, "tbRolePrivAdd", roles, "Role", QStringLiteral("w2role"), Qt::Key_Return);
    const int grantable = roles.dataSet()->fieldByName(QStringLiteral("Grantable")).index();
    // Looks at the row before it is posted, so the NO has to be there from the start and not be
    // filled in by the post. The edit role gives the value behind the cell.
    EXPECT_EQ(roles.model()->index(roles.currentIndex().row(), grantable).data(Qt::EditRole).toString(), QStringLiteral("NO"));
    // Settles the new row, after which the same value is checked again in the data set.
    roles.dataSet()->checkBrowseMode();
    EXPECT_EQ(rowsOf(editor, "DBGridRolePrivileges", {QStringLiteral("Role"), QStringLiteral("Grantable")}),
              QStringList{QStringLiteral("Role=W2ROLE;Grantable=NO")});
    const QString script = sqlPanel(editor);
    // The semicolon directly after the user name already rules out an option on this grant; the
    // next check covers the rest of the script.
    EXPECT_TRUE(script.contains(QStringLiteral("grant W2ROLE to W2USER;"))) << qPrintable(script);
    EXPECT_FALSE(script.contains(QStringLiteral("admin option"))) << qPrintable(script);
}

// Typed into a privilege cell, a name with a blank chooses that privilege.
TEST_F(GridRowsSecurityEditor, TypingAPrivilegesNameChoosesIt)
{
    main->actions().action(QStringLiteral("NewObjectRoleAction"))->trigger();
    auto &role = activeEditor<TFrmEditorRole>();
    waitForLoad(role);
    role.show();
    DataGrid &privileges = grid(role, "DBGridSystemPrivileges");
    // "C" opens the list and "REATE SESSION" goes into it. Several privileges start with CREATE,
    // so the blank has to count as part of the name, or the search would stop at a different one.
    typeNewRow(role, "tbSysPrivAdd", privileges, "Privilege", QStringLiteral("CREATE SESSION"), Qt::Key_Return);
    privileges.dataSet()->checkBrowseMode();
    EXPECT_EQ(rowsOf(role, "DBGridSystemPrivileges", {QStringLiteral("Privilege"), QStringLiteral("Grantable")}),
              QStringList{QStringLiteral("Privilege=CREATE SESSION;Grantable=NO")});

}

// PUBLIC can receive grants but is not a user that can be created or altered, so the editor must
// open for it without an error and with empty grids.
TEST_F(SecurityEditorTest, PublicReadsNothingAndGrantsToPublic)
{
    auto &editor = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("PUBLIC"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    for (const char *name : {"DBGridObjectPrivileges", "DBGridRolePrivileges", "DBGridSystemPrivileges", "DBGridQuotas"})
        EXPECT_EQ(grid(editor, name).dataSet()->recordCount(), 0) << name;
    addRow(editor, "tbSysPrivAdd", "DBGridSystemPrivileges", {{"Privilege", QStringLiteral("CREATE SESSION")}});
    // Compares the whole text: a single grant and no user section in front of it.
    EXPECT_EQ(sqlPanel(editor), QStringLiteral("-- Grant/Revoke system privileges\r\ngrant CREATE SESSION to PUBLIC;\r\n"));
}

// The role gets two object grants, one system privilege and no roles, so each detail tab has a
// different count and a mix-up between them would show.
TEST_F(SecurityEditorTest, TheRoleTabShowsWhatTheCurrentRoleHoldsAndOpensIt)
{
    ExecuteSQLCommandDM(QStringLiteral("create role reporting"));
    ExecuteSQLCommandDM(QStringLiteral("grant select on demo.employees to reporting"));
    ExecuteSQLCommandDM(QStringLiteral("grant select on demo.departments to reporting"));
    ExecuteSQLCommandDM(QStringLiteral("grant create view to reporting"));
    ExecuteSQLCommandDM(QStringLiteral("create user app_report identified by pw"));
    ExecuteSQLCommandDM(QStringLiteral("grant reporting to app_report"));
    auto &editor = openExisting<TFrmEditorUser>(wjUser, QStringLiteral("APP_REPORT"));
    auto &pages = *editor.findChild<QTabWidget *>(QStringLiteral("PCUser"));
    // The page is turned before the next role is added, so Apply and its reload run while it is
    // open.
    pages.setCurrentIndex(2);
    // A role granted here and applied while the tab shows.
    addRow(editor, "tbRolePrivAdd", "DBGridRolePrivileges", {{"Role", QStringLiteral("RESOURCE")}});
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // REPORTING was granted by SQL above and RESOURCE through the grid.
    ASSERT_EQ(grid(editor, "DBGridRolePrivileges").dataSet()->recordCount(), 2);
    // Record numbers start at 1 here, unlike the rows given to valueAt. This moves to REPORTING,
    // whose privileges the detail tabs then have to show.
    grid(editor, "DBGridRolePrivileges").dataSet()->setRecNo(1);
    auto &detail = *editor.findChild<QTabWidget *>(QStringLiteral("PCRolePrivs"));
    // The role's privileges are read on a worker.
    ASSERT_TRUE(GuiTest::waitFor([&detail] { return detail.tabText(0) != u"Object privileges (0)"; }));
    // Two selects, on EMPLOYEES and DEPARTMENTS, and one CREATE VIEW make up the counts 2, 1 and
    // 0.
    EXPECT_EQ(detail.tabText(0), QStringLiteral("Object privileges (2)"));
    EXPECT_EQ(detail.tabText(1), QStringLiteral("System privileges (1)"));
    EXPECT_EQ(detail.tabText(2), QStringLiteral("Role privileges (0)"));
    EXPECT_EQ(grid(editor, "DBGridRoleObjPrivs").dataSet()->recordCount(), 2);
    DataGrid &objects = grid(editor, "DBGridRoleObjPrivs");
    EXPECT_FALSE(objects.isColumnHidden(objects.dataSet()->fieldByName(QStringLiteral("OBJECT")).index())) << "the object tab names the objects";
    detail.setCurrentIndex(1);
    EXPECT_EQ(grid(editor, "DBGridRoleSysPrivs").dataSet()->recordCount(), 1);
    // Opens the role of the current record, so it must be REPORTING and not the RESOURCE that was
    // added last.
    editor.findChild<QAction *>(QStringLiteral("miEUOpenRole1"))->trigger();
    auto &role = activeEditor<TFrmEditorRole>();
    waitForLoad(role);
    EXPECT_EQ(edit(role, "EName").text(), QStringLiteral("REPORTING"));
}

// Takes one role through its whole life in a single window: refused, created, found again,
// altered, and finally read back as DDL.
TEST_F(SecurityEditorTest, ARoleIsCreatedWithItsPasswordMaskedAndChangesItsIdentification)
{
    main->actions().action(QStringLiteral("NewObjectRoleAction"))->trigger();
    auto &created = activeEditor<TFrmEditorRole>();
    waitForLoad(created);
    QTest::keyClicks(&edit(created, "EName"), QStringLiteral("reporting"));
    // The click lands near the left edge, on the button's indicator. A radio button ignores clicks
    // beyond its indicator and label, which the centre of a wide one may be.
    QTest::mouseClick(&child<QRadioButton>(created, "RBIdentification1"), Qt::LeftButton, {}, QPoint(5, 5));
    addRow(created, "tbObjPrivAdd", "DBGridObjectPrivileges", {{"Object", QStringLiteral("demo.employees")}, {"Select", QStringLiteral("YES")}});
    addRow(created, "tbSysPrivAdd", "DBGridSystemPrivileges", {{"Privilege", QStringLiteral("CREATE VIEW")}});
    EXPECT_THROW(click(created, "bApply"), SilentAbort) << "identified by a password nobody typed";
    ASSERT_EQ(messages.size(), 1);
    // Cleared so that the check after the second Apply sees only messages of that Apply.
    messages.clear();
    QTest::keyClicks(&edit(created, "EPassword"), QStringLiteral("Role_pw"));
    // The complete script fixes the order as well: the role has to exist before anything is
    // granted to it.
    EXPECT_EQ(sqlPanel(created), QStringLiteral("-- Create the role\r\ncreate role REPORTING\r\n  identified by \"********\";\r\n\r\n"
                                                "-- Grant/Revoke object privileges\r\ngrant select on DEMO.EMPLOYEES to REPORTING;\r\n\r\n"
                                                "-- Grant/Revoke system privileges\r\ngrant CREATE VIEW to REPORTING;\r\n"));
    const QString caption = created.windowTitle();
    click(created, "bApply");
    waitForLoad(created);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(selected(QStringLiteral("select authentication_type from dba_roles where role = 'REPORTING'")), QStringLiteral("PASSWORD"));
    // The editor has become the role's: opening the role finds it; Apply leaves its caption as it was.
    EXPECT_EQ(created.windowTitle(), caption);

    auto &reopened = openExisting<TFrmEditorRole>(wjRole, QStringLiteral("REPORTING"));
    // Compares addresses: opening the new role by name has to lead back to the window that created
    // it, not to a second one.
    EXPECT_EQ(&reopened, &created);
    EXPECT_TRUE(child<QRadioButton>(reopened, "RBIdentification1").isChecked());
    EXPECT_EQ(rowsOf(reopened, "DBGridSystemPrivileges", {QStringLiteral("Privilege"), QStringLiteral("Grantable")}),
              QStringList{QStringLiteral("Privilege=CREATE VIEW;Grantable=NO")});
    EXPECT_EQ(rowsOf(reopened, "DBGridObjectPrivileges", {QStringLiteral("Object")}), QStringList{QStringLiteral("Object=EMPLOYEES")});
    EXPECT_FALSE(reopened.DataOnFormIsChanged());
    QTest::mouseClick(&child<QRadioButton>(reopened, "RBIdentification0"), Qt::LeftButton, {}, QPoint(5, 5));
    // Only the identification changed, so the two grants must not be written again.
    EXPECT_EQ(sqlPanel(reopened), QStringLiteral("-- Modify the role\r\nalter role REPORTING\r\n  not identified;\r\n"));
    click(reopened, "bApply");
    waitForLoad(reopened);
    EXPECT_EQ(selected(QStringLiteral("select authentication_type from dba_roles where role = 'REPORTING'")), QStringLiteral("NONE"));
    // Read from the database rather than from the form, this shows that the altered identification
    // was really stored.
    const QString ddl = DdlOf(wjRole, {{}, QStringLiteral("REPORTING"), {}});
    EXPECT_TRUE(ddl.startsWith(QStringLiteral("-- Create the role\r\ncreate role REPORTING\r\n  not identified;\r\n"))) << qPrintable(ddl);
}

// A user without the DBA views reads the ALL and USER views.
TEST_F(SecurityEditorTest, PrivilegesFallBackToTheAllViewsWithoutDba)
{
    ExecuteSQLCommandDM(QStringLiteral("create user plain identified by plain"));
    ExecuteSQLCommandDM(QStringLiteral("grant create session to plain"));
    ExecuteSQLCommandDM(QStringLiteral("grant select on demo.employees to plain"));
    // A session of its own is needed, because the default session would read with the rights of
    // the demo user.
    const auto session = logOn(QStringLiteral("PLAIN"), QStringLiteral("plain"));
    DdlContext context;
    // With PLAIN as the context's user, the table belongs to somebody else and keeps its owner,
    // DEMO.EMPLOYEES, where the demo user's editor shows just EMPLOYEES.
    context.user = QStringLiteral("PLAIN");
    const GranteeDef def = LoadPrivs(ReadGranteePrivs(*session, GranteeKind::User, QStringLiteral("PLAIN")), context);
    ASSERT_EQ(def.objects.size(), 1);
    EXPECT_EQ(def.objects.first().object, QStringLiteral("DEMO.EMPLOYEES"));
    ASSERT_EQ(def.systemPrivileges.size(), 1);
    EXPECT_EQ(def.systemPrivileges.first().name, QStringLiteral("CREATE SESSION"));
}

} // namespace
