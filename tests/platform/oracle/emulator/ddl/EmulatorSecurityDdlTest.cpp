/*
 * Runs user, role, grant, directory, library and database link DDL against an emulated Oracle
 * database and checks the outcome from outside, through SQL. Statements go through exec in SCOTT's
 * session; their effect is then read back from the dictionary views as one string by rows, or
 * caught as an Oracle error number by errorCode and logonError. Tests about another user's rights
 * hold a second session for FORD and pass it to the same helpers, while SCOTT grants and revokes
 * in his own. The last test swaps the database, driver entry and session for fresh ones and
 * replays generated DDL there, so its order of steps matters throughout.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

// SCOTT administers the database (DBA) and owns EMP.
class EmulatorSecurityDdlTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        // The fixture has to be set up first, because makeSchema works on its database and runs
        // statements in its session.
        EmulatorFixture::SetUp();
        makeSchema();
    }

    // Kept apart from SetUp because MetadataDdlRebuildsTheSameRows calls it a second time, after
    // replacing the database with an empty one.
    void makeSchema()
    {
        // The role is given through the database object, not by a GRANT statement, so this step
        // does not depend on what SCOTT may already do. The CREATE USER, CREATE ROLE and GRANT
        // statements of the tests rely on it.
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
        exec(QStringLiteral("create table emp (empno number primary key, ename varchar2(10), sal number)"));
        exec(QStringLiteral("insert into emp values (1, 'KING', 5000)"));
        // Ends SCOTT's transaction, so the row is not left pending when FORD's session later reads
        // and updates EMP.
        exec(QStringLiteral("commit"));
    }

    // The rows of a query, cells joined by ":" and rows by "|".
    QString rows(const QString &sql, DriverConnection *on = nullptr)
    {
        QStringList lines;
        for (const DriverRow &row : query(sql, {}, on)) {
            // A null cell turns into an empty string but keeps its separators: SCOTT, EMP, null,
            // SELECT becomes "SCOTT:EMP::SELECT". No rows give an empty string, and so does one
            // row with a single null cell, which is why checks for absence select count(*) and
            // expect "0".
            QStringList cells;
            for (const QVariant &cell : row)
                cells.append(cell.toString());
            lines.append(cells.join(u':'));
        }
        return lines.join(u'|');
    }

    int errorCode(const QString &sql, DriverConnection *on = nullptr)
    {
        // Success is reported as 0, so a caller can compare allowed and refused statements alike
        // with one number. An exception of another type is not caught and ends the test.
        try {
            exec(sql, {}, on);
        } catch (const OracleError &error) {
            return error.code();
        }
        return 0;
    }

    int logonError(const QString &user, const QString &password)
    {
        // The session that logon returns is not kept, since the outcome alone matters here; a test
        // that needs to work as the user calls logon itself.
        try {
            logon(user, password);
        } catch (const OracleError &error) {
            return error.code();
        }
        return 0;
    }
};

// Each statement, then what the dictionary shows after it.
TEST_F(EmulatorSecurityDdlTest, StatementsShowInTheDictionaryViews)
{
    // The steps form one scenario, not independent cases: later ones use the roles, users and
    // grants that earlier ones left behind. Moving or removing a step changes what the following
    // checks see, for example FORD's list of roles after CLERK and RESOURCE are granted.
    const struct
    {
        // Where one grant needs two checks, the second step runs "select 1 from dual", which
        // changes nothing, and then looks at another view. The column grant on EMP is checked that
        // way: it shows in dba_col_privs and must leave dba_tab_privs at 0.
        const char *statement;
        // A check that can return several rows carries an ORDER BY, because the rows are compared
        // as one string and their order would otherwise be open.
        const char *check;
        // Quotas are expected in bytes: 10M is 10 * 1024 * 1024 = 10485760 and 2 g is 2 * 1024^3 =
        // 2147483648. UNLIMITED shows as -1, and a quota of 0 removes the row, so only USERS:-1 is
        // left after that step. Giving the same 10M again replaces the row and adds nothing to it.
        const char *expected;
    } steps[] = {
        {"create role clerk", "select authentication_type, password_required from dba_roles where role = 'CLERK'", "NONE:NO"},
        {"alter role clerk identified by secret", "select authentication_type from dba_roles where role = 'CLERK'", "PASSWORD"},
        {"alter role clerk identified externally", "select authentication_type from dba_roles where role = 'CLERK'", "EXTERNAL"},
        {"alter role clerk not identified", "select authentication_type from dba_roles where role = 'CLERK'", "NONE"},
        {"create user ford identified by pw default tablespace users temporary tablespace temp quota 10M on users "
         "password expire account lock",
         "select account_status, authentication_type, default_tablespace, temporary_tablespace, profile from dba_users "
         "where username = 'FORD'",
         "EXPIRED & LOCKED:PASSWORD:USERS:TEMP:DEFAULT"},
        {"alter user ford quota 10M on users", "select max_bytes from dba_ts_quotas where username = 'FORD'", "10485760"},
        {"alter user ford quota 2 g on system", "select tablespace_name, max_bytes from dba_ts_quotas where username = 'FORD' order by 1",
         "SYSTEM:2147483648|USERS:10485760"},
        {"alter user ford quota unlimited on users quota 0 on system", "select tablespace_name, max_bytes from dba_ts_quotas "
         "where username = 'FORD'", "USERS:-1"},
        {"alter user ford identified by pw2 account unlock", "select account_status from dba_users where username = 'FORD'", "OPEN"},
        {"alter user ford identified externally", "select authentication_type from dba_users where username = 'FORD'", "EXTERNAL"},
        {"grant create session, create table to ford with admin option",
         "select privilege, admin_option from dba_sys_privs where grantee = 'FORD' order by 1",
         "CREATE SESSION:YES|CREATE TABLE:YES"},
        {"revoke create table from ford", "select privilege from dba_sys_privs where grantee = 'FORD'", "CREATE SESSION"},
        {"grant clerk, resource to ford", "select granted_role, admin_option, default_role from dba_role_privs where grantee = 'FORD' "
         "order by 1", "CLERK:NO:YES|RESOURCE:NO:YES"},
        {"alter user ford default role all except clerk", "select granted_role, default_role from dba_role_privs where grantee = 'FORD' "
         "order by 1", "CLERK:NO|RESOURCE:YES"},
        {"grant select on emp to clerk", "select owner, table_name, column_name, privilege from role_tab_privs where role = 'CLERK'",
         "SCOTT:EMP::SELECT"},
        {"grant create view to clerk", "select privilege from role_sys_privs where role = 'CLERK'", "CREATE VIEW"},
        {"grant resource to clerk", "select granted_role from role_role_privs where role = 'CLERK'", "RESOURCE"},
        // A column grant is a column's, not the whole table's.
        {"grant update (sal, ename) on emp to ford", "select column_name, privilege from dba_col_privs where grantee = 'FORD' order by 1",
         "ENAME:UPDATE|SAL:UPDATE"},
        {"select 1 from dual", "select count(*) from dba_tab_privs where grantee = 'FORD'", "0"},
        {"revoke update on emp from ford", "select count(*) from dba_col_privs where grantee = 'FORD'", "0"},
        {"grant all on emp to ford with grant option", "select count(*) from dba_tab_privs where grantee = 'FORD' and grantable = 'YES'", "7"},
        {"create directory data_dir as '/srv/data'", "select owner, directory_path from all_directories where directory_name = 'DATA_DIR'",
         "SYS:/srv/data"},
        {"create or replace directory data_dir as '/srv/new'", "select owner, object_type from all_objects where object_name = 'DATA_DIR'",
         "SYS:DIRECTORY"},
        {"grant read, write on directory data_dir to clerk", "select owner, privilege from dba_tab_privs where table_name = 'DATA_DIR' "
         "order by 2", "SYS:READ|SYS:WRITE"},
        {"create library ext_lib as '/usr/lib/ext.so'", "select owner, library_name, file_spec from all_libraries", "SCOTT:EXT_LIB:/usr/lib/ext.so"},
        {"grant execute on ext_lib to clerk", "select table_name, privilege from role_tab_privs where table_name = 'EXT_LIB'", "EXT_LIB:EXECUTE"},
        {"create shared public database link sales.example.com connect to sales identified by secret using 'SALESDB'",
         "select owner, db_link, username, host from all_db_links", "PUBLIC:SALES.EXAMPLE.COM:SALES:SALESDB"},
        {"create database link backup using 'BACKUPDB'", "select owner, object_type from all_objects where object_name = 'BACKUP'",
         "SCOTT:DATABASE LINK"},
        {"drop database link backup", "select count(*) from user_db_links", "0"},
        {"drop public database link sales.example.com", "select count(*) from all_objects where object_type = 'DATABASE LINK'", "0"},
        {"drop library ext_lib", "select count(*) from all_libraries", "0"},
        {"drop directory data_dir", "select count(*) from dba_tab_privs where table_name = 'DATA_DIR'", "0"},
        {"drop role clerk", "select count(*) from dba_role_privs where granted_role = 'CLERK' or grantee = 'CLERK'", "0"},
        {"drop user ford cascade", "select count(*) from dba_tab_privs where grantee = 'FORD'", "0"},
    };
    for (const auto &step : steps) {
        // The failure message below prints just the check, so the trace adds the statement that
        // led to it.
        SCOPED_TRACE(step.statement);
        // An error here is not caught: it ends the test, since the remaining steps build on this
        // one.
        exec(QString::fromLatin1(step.statement));
        EXPECT_EQ(rows(QString::fromLatin1(step.check)), QString::fromLatin1(step.expected)) << step.check;
    }
}

TEST_F(EmulatorSecurityDdlTest, WrongStatementsRaiseOraclesErrorsAndChangeNothing)
{
    // These objects exist so that the cases below can collide with them: CLERK is a name already
    // taken when a user CLERK is to be created, and a role without grants when something is to be
    // revoked from it.
    exec(QStringLiteral("create role clerk"));
    exec(QStringLiteral("create role auditor"));
    // With AUDITOR already holding CLERK, granting AUDITOR to CLERK would close a circle, which is
    // the 1934 case.
    exec(QStringLiteral("grant clerk to auditor"));
    // An existing link separates two errors: selecting through REMOTE finds the link but cannot
    // resolve its connect string (12154), while an unknown link name gives 2019. Creating REMOTE
    // again gives 2011.
    exec(QStringLiteral("create database link remote using 'REMOTEDB'"));
    const struct
    {
        // Two cases end in surplus text. The one with a second statement after a semicolon must be
        // refused as a whole, with 933, and not run its first half; user X would show in the count
        // of users.
        const char *sql;
        int code;
    } cases[] = {
        {"create user ford identified by pw default tablespace nowhere", 959},
        {"create user ford identified by pw profile gold", 2380},
        {"create user ford identified by pw quota 5 x on users", 2187},
        {"create user ford identified by pw frobnicate", 922},
        {"create user clerk identified by pw", 1920},
        {"create role scott", 1921},
        {"alter role nobody not identified", 1919},
        {"grant nosuch to scott", 1919},
        {"grant create session to nobody", 1917},
        {"grant frobnicate any table to clerk", 990},
        {"revoke create view from clerk", 1952},
        {"revoke dba from clerk", 1951},
        {"grant auditor to clerk", 1934},
        {"grant select on nosuch to clerk", 942},
        {"grant update (nosuch) on emp to clerk", 904},
        {"revoke select on emp from clerk", 1927},
        {"create database link remote using 'X'", 2011},
        {"drop database link nosuch", 2024},
        {"drop directory nosuch", 4043},
        {"create directory d as '/d' x", 933},
        {"create library l as '/l.so'; create user x identified by y", 933},
        {"select * from emp@remote", 12154},
        {"select * from emp@nowhere.example.com", 2019},
    };
    // One row of four counts, taken after the set-up above so that CLERK and AUDITOR are included.
    // Several cases fail on a late clause, such as an unknown profile or a bad quota unit, after
    // the user's name has been read; a half-created FORD would raise the first count.
    const QString before = rows(QStringLiteral("select (select count(*) from dba_users), (select count(*) from dba_roles), "
                                               "(select count(*) from dba_sys_privs), (select count(*) from dba_ts_quotas) from dual"));
    for (const auto &each : cases)
        EXPECT_EQ(errorCode(QString::fromLatin1(each.sql)), each.code) << each.sql;
    EXPECT_EQ(rows(QStringLiteral("select (select count(*) from dba_users), (select count(*) from dba_roles), "
                                  "(select count(*) from dba_sys_privs), (select count(*) from dba_ts_quotas) from dual")),
              before);
}

TEST_F(EmulatorSecurityDdlTest, LogonNeedsCreateSessionAndAnUnexpiredPassword)
{
    exec(QStringLiteral("create user ford identified by pw"));
    // The password is right; the logon fails because a new user holds no CREATE SESSION privilege.
    EXPECT_EQ(logonError(QStringLiteral("FORD"), QStringLiteral("pw")), 1045);
    exec(QStringLiteral("create role starter"));
    // CREATE SESSION reaches FORD in two hops, from CONNECT to STARTER to FORD, so the logon check
    // has to follow roles granted to roles.
    exec(QStringLiteral("grant connect to starter"));
    exec(QStringLiteral("grant starter to ford"));
    EXPECT_EQ(logonError(QStringLiteral("FORD"), QStringLiteral("pw")), 0);
    // The successful logon just before must have recorded its time; a null value would mean it
    // left no trace in the account.
    EXPECT_FALSE(value(QStringLiteral("select last_login from dba_users where username = 'FORD'")).isNull());
    exec(QStringLiteral("alter user ford password expire"));
    // The old password still matches but no longer opens a session: 28001 asks for a new one,
    // unlike the 1017 for wrong credentials.
    EXPECT_EQ(logonError(QStringLiteral("FORD"), QStringLiteral("pw")), 28001);
    // The expired-password dialog logs on with a new password.
    ConnectParams params;
    // Built by hand because the logon helper takes no new password.
    params.userName = QStringLiteral("FORD");
    params.password = QStringLiteral("pw");
    params.newPassword = QStringLiteral("fresh");
    params.server = QStringLiteral("test");
    // The old password proves who is asking and the new one replaces it within the same call.
    // Afterwards the account is OPEN again and "fresh" opens a session without further steps.
    EXPECT_NO_THROW(driver.connect(params));
    EXPECT_EQ(value(QStringLiteral("select account_status from dba_users where username = 'FORD'")).toString(), QStringLiteral("OPEN"));
    EXPECT_EQ(logonError(QStringLiteral("FORD"), QStringLiteral("fresh")), 0);
    exec(QStringLiteral("alter user ford identified externally"));
    // An externally identified account has no password to compare, so the one that worked a moment
    // ago is refused.
    EXPECT_EQ(logonError(QStringLiteral("FORD"), QStringLiteral("fresh")), 1017);
}

// Without DBA a user reaches his own objects, what was granted to him, PUBLIC or his roles, and the
// dictionary but its DBA_ views.
TEST_F(EmulatorSecurityDdlTest, AUserWithoutDbaReachesOnlyWhatWasGranted)
{
    exec(QStringLiteral("create user ford identified by pw"));
    exec(QStringLiteral("grant connect, resource to ford"));
    // This session stays open for the whole test. SCOTT's grants and revokes, of roles too, are
    // expected to count from FORD's next statement on, without a new logon.
    const auto ford = logon(QStringLiteral("FORD"), QStringLiteral("pw"));
    // Runs as FORD, whereas a plain exec runs as SCOTT; the two alternate below.
    const auto codeOf = [&](const char *sql) { return errorCode(QString::fromLatin1(sql), ford.get()); };
    // The refusal is 942, the error for a table that does not exist, so FORD learns nothing about
    // whether it is there. Naming the SYS schema gives the same answer.
    EXPECT_EQ(codeOf("select * from dba_users"), 942);
    EXPECT_EQ(codeOf("select * from sys.dba_objects"), 942);
    EXPECT_EQ(codeOf("select * from scott.emp"), 942);
    EXPECT_EQ(codeOf("update scott.emp set sal = 0"), 942);
    EXPECT_EQ(codeOf("select count(*) from v$session"), 0);
    // What the link editor reads of the instance.
    EXPECT_EQ(rows(QStringLiteral("select value from sys.v_$parameter where name = 'global_names'"), ford.get()), QStringLiteral("FALSE"));
    EXPECT_EQ(codeOf("select count(*) from all_users"), 0);
    // RESOURCE brings the right to create a table, and reading it back needs no grant because FORD
    // owns it.
    EXPECT_EQ(codeOf("create table own (x number)"), 0);
    EXPECT_EQ(codeOf("select * from own"), 0);
    EXPECT_EQ(rows(QStringLiteral("select role from session_roles order by 1"), ford.get()), QStringLiteral("CONNECT|RESOURCE"));
    exec(QStringLiteral("grant select on emp to ford"));
    EXPECT_EQ(codeOf("select * from scott.emp"), 0);
    // The direct grant has to go before the role is tried, so that the next success can come from
    // READERS alone.
    exec(QStringLiteral("revoke select on emp from ford"));
    exec(QStringLiteral("create role readers"));
    exec(QStringLiteral("grant update (sal) on emp to readers"));
    exec(QStringLiteral("grant readers to ford"));
    // This passes on a column grant that arrives through a role: the statement sets SAL, the
    // granted column, and reads no other.
    EXPECT_EQ(codeOf("update scott.emp set sal = 1"), 0);
    // Takes away FORD's remaining grant on EMP, so the last check of the test finds him without
    // any.
    exec(QStringLiteral("revoke readers from ford"));
    // Another's account, hash and all, is no business of his.
    EXPECT_EQ(codeOf("select dbms_metadata.get_ddl('USER', 'SCOTT') from dual"), 31603);
    // The two functions report a refusal differently: get_ddl says the object was not found
    // (31603), get_granted_ddl that no such grants were found (31608). His own account stays
    // readable to FORD.
    EXPECT_EQ(codeOf("select dbms_metadata.get_granted_ddl('SYSTEM_GRANT', 'SCOTT') from dual"), 31608);
    EXPECT_EQ(codeOf("select dbms_metadata.get_ddl('USER', 'FORD') from dual"), 0);
    // The privilege opens the DBA_ views and nothing more: dba_users can now be read, while
    // SCOTT's EMP still answers 942.
    exec(QStringLiteral("grant select any dictionary to ford"));
    EXPECT_EQ(codeOf("select count(*) from dba_users"), 0);
    EXPECT_EQ(codeOf("select * from scott.emp"), 942);
}

// Another's units are there for a caller once EXECUTE is granted; what they call runs with their owner's rights.
TEST_F(EmulatorSecurityDdlTest, AUserCallsOnlyTheUnitsGrantedToHim)
{
    exec(QStringLiteral("create procedure inner_p as begin dbms_output.put_line('inner'); end;"));
    // Names inner_p without a schema, so it is found only if the name is looked up in SCOTT's
    // schema even when FORD is the caller.
    exec(QStringLiteral("create procedure outer_p as begin inner_p; end;"));
    exec(QStringLiteral("create package pay as procedure run; end;"));
    exec(QStringLiteral("create package body pay as procedure run is begin null; end; end;"));
    exec(QStringLiteral("create user ford identified by pw"));
    exec(QStringLiteral("grant connect to ford"));
    const auto ford = logon(QStringLiteral("FORD"), QStringLiteral("pw"));
    const auto codeOf = [&](const char *sql) { return errorCode(QString::fromLatin1(sql), ford.get()); };
    // The call sits in an anonymous block, so a unit the caller may not see is a compile error of
    // that block (6550), not the 942 that a query gives.
    EXPECT_EQ(codeOf("begin scott.outer_p; end;"), 6550);
    EXPECT_EQ(codeOf("begin scott.pay.run; end;"), 6550);
    exec(QStringLiteral("grant execute on outer_p to ford"));
    // EXECUTE is granted on the package as a whole, which covers its procedure run; there is no
    // grant for a single member.
    exec(QStringLiteral("grant execute on pay to ford"));
    EXPECT_EQ(codeOf("begin scott.outer_p; end;"), 0) << "inner_p is named in SCOTT's schema, with his rights";
    EXPECT_EQ(codeOf("begin scott.pay.run; end;"), 0);
    // Having just run inner_p through outer_p gives FORD no right to call it directly.
    EXPECT_EQ(codeOf("begin scott.inner_p; end;"), 6550);
}

// What DBMS_METADATA writes, run into a fresh database, makes the same dictionary rows.
TEST_F(EmulatorSecurityDdlTest, MetadataDdlRebuildsTheSameRows)
{
    // The list mixes the variants a generator can lose: grants with and without ADMIN or GRANT
    // OPTION, a whole-table and a column grant, a default role that leaves CLERK out, a limited
    // and an unlimited quota. The directory path holds an apostrophe, stored as /srv/it's, which
    // has to be doubled again in the generated text.
    for (const char *statement : {
             "create role clerk identified by secret", "create role auditor",
             "create user ford identified by pw default tablespace users quota 10M on users quota unlimited on system account lock",
             "grant create session, create view to ford with admin option", "grant clerk to ford", "grant auditor to ford with admin option",
             "alter user ford default role auditor", "grant select on emp to ford with grant option", "grant update (sal) on emp to ford",
             "create directory data_dir as '/srv/it''s'", "grant read on directory data_dir to ford", "create library ext_lib is '/usr/lib/ext.so'",
             "create shared public database link sales.example.com connect to sales identified by secret using 'SALESDB'"})
        exec(QString::fromLatin1(statement));
    const QStringList checks{
        QStringLiteral("select username, account_status, authentication_type, default_tablespace, temporary_tablespace from dba_users "
                       "where username = 'FORD'"),
        QStringLiteral("select role, authentication_type from dba_roles where role in ('CLERK', 'AUDITOR') order by 1"),
        QStringLiteral("select privilege, admin_option from dba_sys_privs where grantee = 'FORD' order by 1"),
        QStringLiteral("select granted_role, admin_option, default_role from dba_role_privs where grantee = 'FORD' order by 1"),
        QStringLiteral("select owner, table_name, privilege, grantable from dba_tab_privs where grantee = 'FORD' order by 1, 2, 3"),
        QStringLiteral("select table_name, column_name, privilege from dba_col_privs where grantee = 'FORD'"),
        QStringLiteral("select tablespace_name, max_bytes from dba_ts_quotas where username = 'FORD' order by 1"),
        QStringLiteral("select directory_name, directory_path from dba_directories"),
        QStringLiteral("select owner, library_name, file_spec from dba_libraries"),
        QStringLiteral("select owner, db_link, username, host from dba_db_links"),
        QStringLiteral("select owner, object_name, object_type from dba_objects where object_type in ('DIRECTORY', 'LIBRARY', 'DATABASE LINK') "
                       "order by 3"),
    };
    // Read now, because the database is replaced further down. Entry i belongs to checks entry i,
    // and the final loop relies on that.
    QStringList before;
    for (const QString &check : checks)
        before.append(rows(check));
    QStringList ddl;
    // The texts are replayed in this order, so it has to respect dependencies: roles and the user
    // before their grants, the directory before the object grant on it, and the role grants before
    // the default role that names one of them.
    for (const char *call : {"get_ddl('ROLE', 'CLERK')", "get_ddl('ROLE', 'AUDITOR')", "get_ddl('USER', 'FORD')",
                             "get_ddl('DIRECTORY', 'DATA_DIR')", "get_ddl('LIBRARY', 'EXT_LIB')",
                             "get_ddl('DB_LINK', 'SALES.EXAMPLE.COM', 'PUBLIC')", "get_granted_ddl('SYSTEM_GRANT', 'FORD')",
                             "get_granted_ddl('ROLE_GRANT', 'FORD')", "get_granted_ddl('DEFAULT_ROLE', 'FORD')",
                             "get_granted_ddl('OBJECT_GRANT', 'FORD')", "get_granted_ddl('TABLESPACE_QUOTA', 'FORD')"})
        ddl.append(value(QStringLiteral("select dbms_metadata.%1 from dual").arg(QLatin1StringView(call))).toString());
    // "secret" is the password of both the role CLERK and the link, so one search over the joined
    // texts covers both.
    EXPECT_FALSE(ddl.join(QString()).contains(QStringLiteral("secret"))) << "a link's or role's password shown";
    // A grantee with no grants of the asked kind gets an error, not an empty text. The list above
    // therefore asks only for kinds of grants that FORD holds.
    EXPECT_EQ(errorCode(QStringLiteral("select dbms_metadata.get_granted_ddl('OBJECT_GRANT', 'AUDITOR') from dual")), 31608);

    // From here on the test works on an empty database. SCOTT must exist and the database must be
    // registered under its name before the logon, and the logon must precede makeSchema, which
    // runs its statements in the new session.
    database = EmulatorDatabase::createInMemory();
    database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
    driver.addDatabase(QStringLiteral("TEST"), database);
    connection = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    // EMP is not among the generated texts, yet the object grants on it need the table to be
    // there.
    makeSchema();
    for (const QString &text : std::as_const(ddl)) {
        // GET_GRANTED_DDL gives one statement a line.
        const QStringList statements = text.startsWith(u' ') ? text.split(u'\n', Qt::SkipEmptyParts) : QStringList{text};
        for (const QString &statement : statements) {
            SCOPED_TRACE(statement.toStdString());
            EXPECT_NO_THROW(exec(statement.trimmed()));
        }
    }
    // rows now reads through the new connection, so equal strings mean that the replayed DDL
    // produced the same dictionary rows as the original statements.
    for (int i = 0; i < checks.size(); ++i)
        EXPECT_EQ(rows(checks.at(i)), before.at(i)) << checks.at(i).toStdString();
}

} // namespace
