/*
 * Checks that passwords are hidden in statement text and in what the SQL monitor reports. The
 * first test runs a table of statements through MaskPasswords and compares each with its exact
 * expected text. The second sends statements with bind values to the monitor and collects what it
 * emits. Together they require that secrets vanish, that ordinary statements stay unchanged, and
 * that masking twice gives the same text as masking once.
 */
#include "platform/oracle/sql/PasswordMask.h"

#include "platform/oracle/SqlMonitor.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordMask, IdentifiedByClausesLoseTheirPasswords)
{
    // Each pair holds a statement and its masked form. The mask is eight asterisks whatever the
    // password's length, and the text around it keeps its case, comments and line breaks. A
    // doubled quote does not end a quoted password, so "N3w pa""ss" is replaced as a whole, and
    // the old password after REPLACE goes as well. In a connect command only the part between the
    // slash and the @ is hidden, and an @ inside quotes does not end it. A placeholder such as :pw
    // stays, being a name and not a password.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("create user scott identified by tiger"), QStringLiteral("create user scott identified by ********")},
        {QStringLiteral("ALTER USER hr IDENTIFIED BY \"N3w pa\"\"ss\" REPLACE old_Pass;"),
         QStringLiteral("ALTER USER hr IDENTIFIED BY ******** REPLACE ********;")},
        {QStringLiteral("create database link l connect to u Identified\n  By pw123 using 'orcl'"),
         QStringLiteral("create database link l connect to u Identified\n  By ******** using 'orcl'")},
        {QStringLiteral("alter user x identified by values 'S:9A7F...'"),
         QStringLiteral("alter user x identified by values ********")},
        {QStringLiteral("alter user a identified by p1, b identified by p2"),
         QStringLiteral("alter user a identified by ********, b identified by ********")},
        // An unterminated quote hides everything after it.
        {QStringLiteral("alter user a identified by \"p w d"), QStringLiteral("alter user a identified by ********")},
        {QStringLiteral("select * from users where identified_by = 1 and x = 'replace tiger'"),
         QStringLiteral("select * from users where identified_by = 1 and x = 'replace tiger'")},
        {QStringLiteral("alter user x identified externally"), QStringLiteral("alter user x identified externally")},
        // Comments and line breaks between the words, as the server reads them.
        {QStringLiteral("alter user x identified/**/by tiger"), QStringLiteral("alter user x identified/**/by ********")},
        {QStringLiteral("alter user x identified -- c\nby tiger"), QStringLiteral("alter user x identified -- c\nby ********")},
        {QStringLiteral("alter user x identified /* c */ by tiger"), QStringLiteral("alter user x identified /* c */ by ********")},
        {QStringLiteral("alter user x identified by/*c*/tiger"), QStringLiteral("alter user x identified by/*c*/********")},
        {QStringLiteral("alter user x identified by ti!ger#1;"), QStringLiteral("alter user x identified by ********;")},
        {QStringLiteral("alter user x identified by :pw"), QStringLiteral("alter user x identified by :pw")},
        // Dynamic SQL in a literal.
        {QStringLiteral("begin execute immediate 'alter user x identified by tiger'; end;"),
         QStringLiteral("begin execute immediate 'alter user x identified by ********'; end;")},
        // Script commands.
        {QStringLiteral("connect scott/tiger@orcl"), QStringLiteral("connect scott/********@orcl")},
        {QStringLiteral("CONN scott/\"ti@ger\"@orcl as sysdba"), QStringLiteral("CONN scott/********@orcl as sysdba")},
        {QStringLiteral("connect scott/tiger"), QStringLiteral("connect scott/********")},
        {QStringLiteral("-- log on\n/* as scott */ Connect scott/tiger"),
         QStringLiteral("-- log on\n/* as scott */ Connect scott/********")},
        {QStringLiteral("connect / as sysdba"), QStringLiteral("connect / as sysdba")},
        {QStringLiteral("password scott n3w!pw"), QStringLiteral("password scott ********")},
        {QStringLiteral("select 'connect a/b' from dual"), QStringLiteral("select 'connect a/b' from dual")},
        // A masked text masks to itself: the history masks, then the SQL monitor masks again.
        {QStringLiteral("conn/b/*/b"), QStringLiteral("conn/ ******** /*/b")},
        {QStringLiteral("identified/**/by/ /f"), QStringLiteral("identified/**/by/ /f")},
        {QStringLiteral("conn/b/*identified by'"), QStringLiteral("conn/******** /*identified by'")},
        {QStringLiteral("passw*/"), QStringLiteral("passw*/")},
        {QStringLiteral("conn/b/*/identified by j"), QStringLiteral("conn/ ******** /*/identified by j")},
        {QStringLiteral("begin execute immediate Q'[alter user x identified by tiger]'; end;"),
         QStringLiteral("begin execute immediate Q'[alter user x identified by ********]'; end;")},
        {QStringLiteral("select q'[identified by ********]' from dual"), QStringLiteral("select q'[identified by ********]' from dual")},
        {QStringLiteral("select q'*identified by x*' from dual"), QStringLiteral("select q'*identified by *********' from dual")},
    };
    for (const auto &[sql, masked] : cases) {
        // The pairs share the same two checks, so a failure has to name the statement it belongs
        // to.
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(MaskPasswords(sql), masked);
        // The expected text is fed back in, not the first result, so this check stands even when
        // the one above fails.
        EXPECT_EQ(MaskPasswords(masked), masked) << "masked again";
    }
}

TEST(PasswordMask, TheMonitorNeverReportsAPasswordNorTheBindsOfAStatementSettingOne)
{
    SqlMonitor &monitor = SqlMonitor::instance();
    QStringList reported;
    // The lambda refers to a local list while the monitor lives on, so the connection is kept in
    // order to be cut before the test returns.
    const QMetaObject::Connection receiver =
        QObject::connect(&monitor, &SqlMonitor::statementExecuted, [&reported](const QString &text) { reported.append(text); });
    monitor.setActive(true);
    const auto bind = [](const char *name, const QVariant &value) {
        BindValue param;
        param.name = QString::fromLatin1(name);
        param.value = value;
        return param;
    };

    monitor.report(QStringLiteral("alter user x identified\n/* new */ by tiger"), {});
    // The text holds only a placeholder, so the password would leak through the bind list; its
    // value has to be masked there.
    monitor.report(QStringLiteral("alter user x identified by :p"), {bind("p", QStringLiteral("tiger"))});
    // The password is joined on at run time, so the literal ends right after identified by. Both
    // binds are masked, the user name too, and not only the one that carries the password.
    monitor.report(QStringLiteral("begin execute immediate 'alter user '||:u||' identified by '||:p; end;"),
                   {bind("u", QStringLiteral("X")), bind("p", QStringLiteral("tiger"))});
    // The counterpart: a statement that sets no password must still show its bind values.
    monitor.report(QStringLiteral("select :n from dual"), {bind("n", QStringLiteral("EMP"))});
    // Switched off and disconnected ahead of the assertions, since a failing ASSERT returns at
    // once and would leave the shared monitor active.
    monitor.setActive(false);
    QObject::disconnect(receiver);

    ASSERT_EQ(reported.size(), 4);
    // QStringList::filter keeps the entries containing the text, so an empty result means that no
    // report has the password anywhere.
    EXPECT_TRUE(reported.filter(QStringLiteral("tiger")).isEmpty()) << reported.join(u'|').toStdString();
    EXPECT_EQ(reported[1], QStringLiteral("alter user x identified by :p\n:p = ********"));
    // Compares just the end of the report, which leaves open how the statement text itself is
    // shown.
    EXPECT_TRUE(reported[2].endsWith(QStringLiteral(":u = ********\n:p = ********")));
    EXPECT_EQ(reported[3], QStringLiteral("select :n from dual\n:n = EMP"));
}

} // namespace
