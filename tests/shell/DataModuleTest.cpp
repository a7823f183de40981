/*
 * Runs the data module, its SQL helpers and its reference lists against the emulated database. The
 * tests on DataModuleFixture set preferences and stage scripted answers, log on as SCOTT, and then
 * judge the outcome by returned values, the collected `messages`, the module's in-memory tables
 * and the database's statement journal. A logon also starts a load on a second session that ends
 * with userObjectsLoaded, so whatever that load should meet has to be in place before the logon,
 * and its results count only after the signal. The plain tests need no session and install their
 * own message handler where they expect a message.
 */
#include "DataModuleFixture.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/files/SettingsDir.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/datamodules/UserObjectsLoader.h"

#include <QFile>
#include <QSignalSpy>

#include "tests/support/GuiTest.h"

using GuiTest::waitFor;

namespace {

// Values come back in the table's own row order, so comparing them with a literal list checks the
// order as well as the content.
QStringList columnValues(MemTable &table, const QString &field)
{
    QStringList values;
    const int index = table.fieldByName(field).index();
    for (int row = 0; row < table.recordCount(); ++row)
        values.append(table.valueAt(row, index).toString());
    return values;
}

// An answer staged for statements that contain `pattern`; an Oracle error when `errorCode` is set.
ScriptedResponse answer(const QString &pattern, int errorCode = 0, const QString &errorText = {})
{
    // The pattern is a case-insensitive regular expression, so "user_objects" also hits an
    // upper-case statement. `times` and `loseConnection` keep their defaults here; a test that
    // wants an answer used once sets `times` to 1 itself.
    ScriptedResponse response;
    response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    response.errorCode = errorCode;
    response.errorText = errorText;
    return response;
}

// Counts statements, not occurrences: a statement that names the pattern twice adds one.
int countMatching(const QStringList &statements, const QString &pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    return int(std::count_if(statements.cbegin(), statements.cend(),
                             [&](const QString &sql) { return expression.match(sql).hasMatch(); }));
}

} // namespace

// For n and OWNER the expected size is the larger of 30 and the text's length: "EMP" gives 30,
// forty characters give 40. The number 7 becomes the string "7" when bound to OWNER, but stays a
// number with size 0 when bound to x.
TEST(QueryParamsTest, NamesOfObjectsBindAsStringsOfAtLeastThirtyCharacters)
{
    struct Case
    {
        const char *name;
        QVariant value;
        int size;
        QVariant bound;
    };
    const QString forty(40, QLatin1Char('x'));
    const Case cases[] = {
        {"n", QStringLiteral("EMP"), 30, QStringLiteral("EMP")},
        {"n", forty, 40, forty},
        {"OWNER", 7, 30, QStringLiteral("7")},
        {"x", 7, 0, 7}, // other parameters take the value as it is
    };
    // Each case gets a new command, so a size or value bound by an earlier case can't satisfy a
    // later one.
    for (const Case &c : cases) {
        SqlCommand command;
        command.setSql(QStringLiteral("select :n, :owner, :x from dual"));
        SetQueryParams(command, {QString::fromLatin1(c.name)}, {c.value});
        const BindValue &param = command.paramByName(QString::fromLatin1(c.name));
        EXPECT_EQ(param.size, c.size) << c.name;
        EXPECT_EQ(param.value, c.bound) << c.name;
    }
}

TEST(QueryParamsTest, UnknownNameEndsTheActionNamingIt)
{
    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown.append(request.text);
        return int(mrOk);
    });
    SqlCommand command;
    command.setSql(QStringLiteral("select * from &tab where a = :a"));
    // Names are handled in order: tab gets its value before zz turns out to be unknown. The
    // failing call therefore doesn't undo what it has already set, which the macroValue check
    // below confirms.
    EXPECT_THROW(SetQueryParams(command, {QStringLiteral("tab"), QStringLiteral("zz")},
                                {QVariant::fromValue(MacroValue::name(QStringLiteral("EMP"))), 1}),
                 SilentAbort);
    // The handler holds a reference to the local `shown`, so it must be removed before the test
    // returns.
    Messages::install({});
    EXPECT_EQ(command.macroValue(QStringLiteral("tab")), QStringLiteral("EMP"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("INTERNAL Tesmora ERROR: UNDEFINED PARAMETER: zz")});
}

TEST(QueryParamsTest, MacrosTakeQuotedNamesAndFixedFragmentsNeverRawText)
{
    // A name is quoted only when it needs it: EMP stays plain, while text with blanks and a
    // semicolon becomes one quoted identifier. A link gets its @ here, a fragment is taken
    // literally, and an invalid QVariant leaves the macro empty.
    const std::pair<QVariant, QString> taken[] = {
        {QVariant::fromValue(MacroValue::name(QStringLiteral("EMP"))), QStringLiteral("EMP")},
        {QVariant::fromValue(MacroValue::name(QStringLiteral("emp x; drop table t"))), QStringLiteral("\"emp x; drop table t\"")},
        {QVariant::fromValue(MacroValue::fragment("is null")), QStringLiteral("is null")},
        {QVariant::fromValue(MacroValue::dbLink(QStringLiteral("REMOTE.WORLD"))), QStringLiteral("@REMOTE.WORLD")},
        {QVariant(), QString()},
    };
    for (const auto &[value, sql] : taken) {
        SqlCommand command;
        command.setSql(QStringLiteral("select * from t where x &p"));
        SetQueryParams(command, {QStringLiteral("p")}, {value});
        EXPECT_EQ(command.macroValue(QStringLiteral("p")), sql);
    }
    // A double quote inside a name would end the quoted identifier early, and a link name can't
    // hold blanks or an equals sign. Both are refused when the MacroValue is built, before any
    // command is involved.
    EXPECT_THROW(MacroValue::name(QStringLiteral("x\" or \"y")), Error);
    EXPECT_THROW(MacroValue::dbLink(QStringLiteral("x where 1 = 1")), Error);

    QStringList shown;
    Messages::install([&shown](const MessageRequest &request) {
        shown.append(request.text);
        return int(mrOk);
    });
    // A plain string or number is refused whatever it holds. Even an empty string is refused,
    // although the invalid QVariant() above is accepted as "no text". The macro stays empty after
    // each refusal, and each one shows its own message, hence three in total.
    for (const QVariant &raw : {QVariant(QStringLiteral("= 'A' or 1=1")), QVariant(QString()), QVariant(7)}) {
        SqlCommand command;
        command.setSql(QStringLiteral("select * from t where x &p"));
        EXPECT_THROW(SetQueryParams(command, {QStringLiteral("p")}, {raw}), SilentAbort);
        EXPECT_EQ(command.macroValue(QStringLiteral("p")), QString());
    }
    Messages::install({});
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.value(0), QStringLiteral("INTERNAL Tesmora ERROR: MACRO TAKES NO RAW TEXT: p"));
}

TEST(SessionRoutinesTest, ClearUserNameTakesTheProxiedUser)
{
    // The bracketed part wins only when a name stands before it and the bracket closes at the very
    // end: scott[hr] gives HR. The other bracket patterns are treated as an ordinary name and
    // merely put in upper case.
    const std::pair<const char *, const char *> cases[] = {
        {"scott", "SCOTT"}, {"scott[hr]", "HR"}, {"[hr]", "[HR]"}, {"a[b]c", "A[B]C"}, {"a]b[", "A]B["},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(ClearUserName(QString::fromLatin1(name)), QString::fromLatin1(expected)) << name;
}

TEST(SessionRoutinesTest, OracleMajorVersion)
{
    EXPECT_EQ(OracleMajorVersion(QStringLiteral("19.0.0.0.0")), 19);
    // A blank version gives 100, the same value GetOracleVersion returns before any logon, so an
    // unknown server compares as newer than a real one such as 19.
    EXPECT_EQ(OracleMajorVersion(QStringLiteral("  ")), 100);
}

TEST_F(DataModuleFixture, SelectBindsParametersAndMacrosAndReturnsTheFirstValue)
{
    EXPECT_EQ(GetOracleVersion(), 100);
    logOnMain();
    EXPECT_EQ(dm->User, QStringLiteral("SCOTT"));
    EXPECT_LT(GetOracleVersion(), 100);
    // :n is bound as a value while &cond is replaced in the statement's text. With a null value
    // for cond the statement simply ends after :n.
    const QString sql = QStringLiteral("select username from sys.all_users where username = :n &cond");
    EXPECT_EQ(SelectSQLCommandDM(sql, {QStringLiteral("n"), QStringLiteral("cond")},
                                 {QStringLiteral("SCOTT"), QVariant::fromValue(MacroValue::fragment("and 1 = 1"))}),
              QStringLiteral("SCOTT"));
    // No row matches NOBODY; the helper then returns an empty string instead of failing.
    EXPECT_EQ(SelectSQLCommandDM(sql, {QStringLiteral("n"), QStringLiteral("cond")},
                                 {QStringLiteral("NOBODY"), QVariant()}),
              QString());
}

TEST_F(DataModuleFixture, SafeExecutorShowsTheStatementAndTheErrorThenEndsTheAction)
{
    logOnMain();
    // The user sees the statement, a blank line and the Oracle error in one message. The
    // SilentAbort that follows only ends the action, so nothing is shown a second time.
    EXPECT_THROW(ExecuteSQLCommandDM_Safe(QStringLiteral("drop table nosuch")), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("drop table nosuch\n\nORA-00942"))) << messages.first().toStdString();

    // Disconnecting clears User, and the connection check then reports the missing connection
    // itself before it aborts.
    dm->OraSessionMain.disconnect();
    EXPECT_THROW(CheckMainSessionConn_Abort(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("You haven't connected to database"));
    EXPECT_TRUE(dm->User.isEmpty());
}

TEST_F(DataModuleFixture, LostConnectionRepeatsAReadButNotAChange)
{
    logOnMain();
    // The staged answer drops the connection once. The repeated select no longer meets it and
    // reaches the emulator, which returns x.
    ScriptedResponse loss = answer(QStringLiteral("from dual"));
    loss.loseConnection = true;
    loss.times = 1;
    database->responses().add(loss);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select 'x' from dual")), QStringLiteral("x"));
    EXPECT_TRUE(dm->OraSessionMain.isConnected());

    ExecuteSQLCommandDM(QStringLiteral("create table t (a number)"));
    loss.pattern = answer(QStringLiteral("insert into t")).pattern;
    database->responses().add(loss);
    // After a lost connection the client can't know whether the insert took effect, so running it
    // again could store the row twice. The error goes to the caller instead, while the session is
    // connected again. The count of 0 shows that no second attempt was made.
    EXPECT_THROW(ExecuteSQLCommandDM(QStringLiteral("insert into t values (1)")), OracleError);
    EXPECT_TRUE(dm->OraSessionMain.isConnected());
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
}

TEST_F(DataModuleFixture, AfterConnectScriptStopsAtTheFirstFailingStatement)
{
    // The script runs as part of the connect, so the file has to be written and closed before
    // logOnMain.
    const QString fileName = GetProgramSettingsDir() + QStringLiteral("AfterConnect.sql");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first statement succeeds, the second names a table that doesn't exist, and the third
    // would succeed if it were reached. Finding FIRST_ONE without THIRD_ONE thus pins the stop to
    // the second statement.
    file.write("create table first_one (a number);\n"
               "insert into nosuch values (1);\n"
               "create table third_one (a number);\n");
    file.close();
    describeUserObjects(false);

    logOnMain();
    // Removed ahead of the assertions, because a failing ASSERT leaves the test at once and the
    // script would then run at the logons of later tests.
    QFile::remove(fileName);

    EXPECT_TRUE(dm->OraSessionMain.isConnected());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("AfterConnect.sql\n\nORA-00942"))) << messages.first().toStdString();
    // Oracle stores unquoted names in upper case, so the dictionary lookup needs FIRST_ONE
    // although the script says first_one.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_tables where table_name = 'FIRST_ONE'")),
              QStringLiteral("1"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_tables where table_name = 'THIRD_ONE'")),
              QStringLiteral("0"));
}

TEST_F(DataModuleFixture, BackgroundLoadFillsTheTablesOnCompletion)
{
    describeUserObjects(true);
    // The spy must exist before the logon, or a load that finishes quickly would go uncounted.
    QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
    logOnMain();
    ExecuteSQLCommandDM(QStringLiteral("create table Emp_Data (a number)"));
    ExecuteSQLCommandDM(QStringLiteral("create view emp_v as select a from emp_data"));
    ExecuteSQLCommandDM(QStringLiteral("create synonym e for emp_data"));
    dm->OraSessionMain.commit();
    // The first load has to finish before the disconnect. A reconnect during a running load
    // cancels it, and the signal count would then stop at 1 instead of reaching 2.
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));

    // The first load ran before the objects existed; a new connect loads them.
    dm->OraSessionMain.disconnect();
    logOnMain();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 2; }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Names and types arrive in lower case, whereas TABLE_NAME of the synonyms below keeps the
    // dictionary's upper case.
    EXPECT_EQ(columnValues(dm->MT_CurrentUserObjects, QStringLiteral("Name")),
              (QStringList{QStringLiteral("e"), QStringLiteral("emp_data"), QStringLiteral("emp_v")}));
    EXPECT_EQ(columnValues(dm->MT_CurrentUserObjects, QStringLiteral("Type")),
              (QStringList{QStringLiteral("synonym"), QStringLiteral("table"), QStringLiteral("view")}));
    EXPECT_EQ(columnValues(dm->MT_CurrentUserSynonyms, QStringLiteral("TABLE_NAME")),
              QStringList{QStringLiteral("EMP_DATA")});
    // The second session serves only the load and is closed again by the time completion is
    // signalled.
    EXPECT_FALSE(dm->OraSessionMainDop.isConnected());
}

TEST_F(DataModuleFixture, BackgroundLoadWithNoObjectKindsChosenReadsOnlyTheSessionRoles)
{
    describeUserObjects(false);
    // The session's roles are read even with every object kind switched off, so this is the one
    // answer the load needs.
    ScriptedResponse roles = answer(QStringLiteral("session_roles"));
    roles.columns = QStringList{QStringLiteral("ROLE")};
    roles.rows = {{QStringLiteral("CONNECT")}};
    database->responses().add(roles);
    QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
    logOnMain();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(dm->SessionRoles, QStringList{QStringLiteral("CONNECT")});
    EXPECT_TRUE(dm->MT_CurrentUserObjects.isEmpty());
    EXPECT_TRUE(dm->MT_CurrentUserSynonyms.isEmpty());
    // SCOTT owns nothing here, so the empty tables above would also result from queries that ran
    // and found no rows. The journal shows that they weren't sent.
    const QStringList statements = database->journal().statements();
    EXPECT_EQ(countMatching(statements, QStringLiteral("user_objects")), 0);
    EXPECT_EQ(countMatching(statements, QStringLiteral("user_synonyms")), 0);
    EXPECT_FALSE(dm->OraSessionMainDop.isConnected());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataModuleFixture, FailedBackgroundLoadIsReportedWhenItCompletes)
{
    describeUserObjects(true);
    // The error strikes in the background load, not in the logon. userObjectsLoaded is still
    // emitted for a failed load, and the error appears as a single message, with 1031 padded to
    // ORA-01031. The main session stays connected and the second one is closed.
    database->responses().add(answer(QStringLiteral("user_synonyms"), 1031, QStringLiteral("insufficient privileges")));
    QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
    logOnMain();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Caught async exception OracleError: ORA-01031: insufficient privileges")});
    EXPECT_TRUE(dm->OraSessionMain.isConnected());
    EXPECT_FALSE(dm->OraSessionMainDop.isConnected());
}

TEST_F(DataModuleFixture, ConnectDuringALoadCancelsItAndLoadsOnce)
{
    describeUserObjects(true);
    ScriptedResponse slow = answer(QStringLiteral("user_objects"));
    // A minute's delay keeps the first load busy while the test reconnects. With `times` at 1, the
    // second load's query doesn't meet the delay.
    slow.delayMs = 60000;
    slow.times = 1;
    database->responses().add(slow);
    QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
    logOnMain();
    // The worker has taken the slow answer and waits in it.
    ASSERT_TRUE(waitFor([&] { return !database->responses().matches(QStringLiteral("user_objects")); }));
    ASSERT_TRUE(dm->userObjectsLoader().isRunning());

    dm->OraSessionMain.disconnect();
    logOnMain();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    // Delivers anything the cancelled load may still have queued. Without this, a late second
    // signal would arrive after the count was checked and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    // A cancelled load counts as neither completed nor failed: it emits no signal and shows no
    // error.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dm->userObjectsLoader().isRunning());
}

TEST_F(DataModuleFixture, DBAViewFallsBackToTheAllViewUntilTheNextConnect)
{
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), true);
    describeUserObjects(false);
    database->responses().add(answer(QStringLiteral("dba_objects"), 942, QStringLiteral("table or view does not exist")));
    // UseDBAViews is shared by the whole program, so flags cleared by an earlier test would
    // otherwise carry over.
    UseDBAViews.Reset();
    logOnMain();

    // openWithFallback calls the lambda with true first and, after ORA-00942, again with false.
    // The second call overwrites `count`, so the helper returns the result of the view that
    // worked.
    const auto countObjects = [] {
        QString count;
        UseDBAViews.openWithFallback(DBAView::Objects, [&count](bool useDBAView) {
            count = SelectSQLCommandDM(QStringLiteral("select count(*) from sys.") +
                                       (useDBAView ? QStringLiteral("dba_objects") : QStringLiteral("all_objects")));
        });
        return count;
    };
    EXPECT_FALSE(countObjects().isEmpty());
    EXPECT_FALSE(countObjects().isEmpty());
    const QStringList statements = database->journal().statements();
    // The first call tries dba_objects and then all_objects; the second goes straight to
    // all_objects. That makes one statement on the DBA view and two on the other.
    EXPECT_EQ(countMatching(statements, QStringLiteral("dba_objects")), 1);
    EXPECT_EQ(countMatching(statements, QStringLiteral("all_objects")), 2);

    // Reset forgets the failure, so the next call tries dba_objects again and its count rises to
    // 2.
    UseDBAViews.Reset();
    countObjects();
    EXPECT_EQ(countMatching(database->journal().statements(), QStringLiteral("dba_objects")), 2);
}

TEST_F(DataModuleFixture, DBAViewErrorsOtherThanNoAccessKeepTheFlag)
{
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), true);
    UseDBAViews.Reset();
    // ORA-01013 is a cancel and says nothing about access to the view. The error must reach the
    // caller without a fallback, and the flag must stay set so that the next use tries the DBA
    // view again.
    const auto cancelled = [](bool) { throw OracleError::fromCode(1013, QStringLiteral("user requested cancel of current operation")); };
    EXPECT_THROW(UseDBAViews.openWithFallback(DBAView::Source, cancelled), OracleError);
    EXPECT_TRUE(UseDBAViews.GetDBA_Source_available());

    // The preference takes effect without a Reset. It governs Objects, Source and Dependencies,
    // while Jobs stays available regardless.
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), false);
    EXPECT_TRUE(UseDBAViews.GetDBA_Jobs_available());
    EXPECT_FALSE(UseDBAViews.GetDBA_Objects_available());
    EXPECT_FALSE(UseDBAViews.GetDBA_Source_available());
    EXPECT_FALSE(UseDBAViews.GetDBA_Dependencies_available());
}

TEST_F(DataModuleFixture, ReferenceListsOfUsersAndRoles)
{
    TDM_SPR lists;
    // Without a connection the lists don't fail: PUBLIC stands alone with no line break before it,
    // the combined list is empty and QUsers isn't opened.
    EXPECT_EQ(lists.UsersListWithPublic(), QStringLiteral("PUBLIC"));
    EXPECT_EQ(lists.GetUsersAndRoles(), QString());
    EXPECT_FALSE(lists.QUsers.isActive());

    describeUserObjects(false);
    logOnMainAndLoad(); // the session's roles are read
    // With dba_roles refused, the role names come from user_role_privs, and the refusal isn't
    // shown to the user. These answers are staged after the load so that they meet only the
    // queries of `lists`.
    database->responses().add(answer(QStringLiteral("dba_roles"), 942, QStringLiteral("table or view does not exist")));
    ScriptedResponse granted = answer(QStringLiteral("user_role_privs"));
    granted.columns = QStringList{QStringLiteral("ROLE")};
    granted.rows = {{QStringLiteral("DBA")}, {QStringLiteral("A.B")}};
    database->responses().add(granted);

    const QStringList usersAndRoles = lists.GetUsersAndRoles().split(QLatin1Char('\n'));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(usersAndRoles.contains(QStringLiteral("SCOTT")));
    EXPECT_TRUE(usersAndRoles.contains(QStringLiteral("DBA")));
    // Users and roles are sorted together, not listed one group after the other.
    EXPECT_TRUE(std::is_sorted(usersAndRoles.cbegin(), usersAndRoles.cend()));
    // A role is one enabled in the session, not any role the lists name.
    EXPECT_FALSE(lists.IsRole(QStringLiteral("dba")));
    // The lookup ignores case. DBA and A.B were granted above but aren't enabled in the session,
    // so they don't count.
    EXPECT_TRUE(lists.IsRole(QStringLiteral("connect")));
    EXPECT_FALSE(lists.IsRole(QStringLiteral("A.B")));
    EXPECT_TRUE(lists.UsersList.contains(QStringLiteral("SCOTT")));
    // PUBLIC is appended after the user names instead of being sorted in among them.
    EXPECT_TRUE(lists.UsersListWithPublic().endsWith(QStringLiteral("\nPUBLIC")));
}
