#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"

namespace {

class OracleScriptTest : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        exec(QStringLiteral("create table log (n number(9))"));
    }

    // The script's rows, committed so that the fixture's own connection reads them.
    QVariant loggedRows()
    {
        session.commit();
        return value(QStringLiteral("select count(*) from log"));
    }

    OracleScript script{&session};
    // The middle statement fails at "nosuch" (offset 53 in the script, 12 in its statement).
    const QString text = QStringLiteral("insert into log values (1);\n"
                                        "prompt hello\n"
                                        "insert into nosuch values (2);\n"
                                        "insert into log values (3);\n");
};

// A failing middle statement: the statements before it stay executed; the handler's answer decides
// whether the rest runs and whether the error is raised.
TEST_F(OracleScriptTest, ErrorActionsDecideWhatFollowsAFailingStatement)
{
    script.setSql(text);
    ASSERT_EQ(script.statements().size(), 4);
    EXPECT_EQ(script.statements().at(1).kind, ScriptStatementKind::LineCommand);

    const struct
    {
        ScriptErrorAction action;
        bool raises;
        double rows;
    } cases[] = {
        {ScriptErrorAction::Fail, true, 1},
        {ScriptErrorAction::Continue, false, 2},
        {ScriptErrorAction::Abort, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action));
        exec(QStringLiteral("delete from log"));
        QStringList failed;
        QStringList ran;
        script.setErrorHandler([&](const ScriptStatement &statement, const OracleError &error) {
            failed.append(statement.text(script.sql()));
            EXPECT_EQ(error.offset(), 12);
            return c.action;
        });
        script.setAfterExecute([&](const ScriptStatement &statement) { ran.append(statement.text(script.sql())); });
        try {
            script.execute();
            EXPECT_FALSE(c.raises);
        } catch (const OracleError &error) {
            EXPECT_TRUE(c.raises);
            EXPECT_EQ(error.code(), 942);
            EXPECT_EQ(error.offset(), 53) << "within the script";
        }
        EXPECT_EQ(failed, QStringList{QStringLiteral("insert into nosuch values (2)")});
        EXPECT_EQ(loggedRows(), c.rows);
        EXPECT_EQ(ran.size(), int(c.rows));
    }
    for (const QString &statement : database->journal().statements())
        EXPECT_FALSE(statement.startsWith(u"prompt")) << "a client command is not sent";
}

// Client commands and trailing comments stay on the client: the statements between them all run and
// the script ends without error.
TEST_F(OracleScriptTest, ClientCommandsAndCommentOnlyStatementsAreNotSent)
{
    script.setSql(QStringLiteral("set echo off\n\nrem two rows\ninsert into log values (1);\n"
                                 "define n = 2\ninsert into log values (2);\n-- the end\n"));
    script.execute();
    EXPECT_EQ(loggedRows(), 2);
    const QStringList sent = database->journal().statements();
    EXPECT_EQ(sent.filter(QStringLiteral("insert into log")).size(), 2);
    for (const QString &statement : sent) {
        EXPECT_FALSE(statement.startsWith(u"set") || statement.startsWith(u"rem") || statement.startsWith(u"define")
                     || statement.startsWith(u"--"))
            << statement.toStdString();
    }
}

// A transaction statement whose terminator was forgotten swallows the next statement: it fails
// instead of running, so that neither is reported as done.
TEST_F(OracleScriptTest, TransactionStatementFollowedByOtherTextFails)
{
    const struct
    {
        const char *script;
        int code;
        int offset;
    } cases[] = {
        {"insert into log values (1);\ncommit\nselect n from log;", 2185, 35},
        {"insert into log values (1);\nrollback\ndelete from log;", 2181, 37},
        {"savepoint a\ninsert into log values (1);", 933, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        exec(QStringLiteral("delete from log"));
        exec(QStringLiteral("commit"));
        script.setSql(QString::fromUtf8(c.script));
        try {
            script.execute();
            ADD_FAILURE() << "no error";
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.offset(), c.offset);
        }
    }
    // What a transaction statement may carry still runs.
    for (const char *statement : {"commit work", "commit comment 'load' write nowait batch", "rollback work",
                                  "savepoint s1", "rollback to savepoint s1", "rollback to s1"})
        EXPECT_NO_THROW(exec(QString::fromUtf8(statement))) << statement;
}

TEST_F(OracleScriptTest, QueriesOpenOnTheScriptsDataSet)
{
    OracleQuery results(&session);
    script.setDataSet(&results);
    script.setSql(QStringLiteral("insert into log values (7);\nselect n from log;"));
    script.execute();
    ASSERT_TRUE(results.isActive());
    EXPECT_EQ(results.recordCount(), 1);
}

} // namespace
