#include "core/errors/Error.h"
#include "platform/data/MemTable.h"
#include "shell/datamodules/MemTableFields.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/mdichild/TriggerErrorLines.h"
#include "shell/windowlist/WindowListModel.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <gmock/gmock.h>

namespace {

class QueryServicesTest : public TaskWindowFixture
{
protected:
    ProbeWindow &connectedWindow()
    {
        ProbeWindow *window = openWindow(QStringLiteral("services"), cftImmediately);
        EXPECT_TRUE(window->windowSession()->isConnected());
        return *window;
    }

    ScriptedResponse rowsFor(const QString &pattern, const QStringList &columns, const QList<QList<QVariant>> &rows)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.columns = columns;
        response.rows = rows;
        return response;
    }
};

TEST_F(QueryServicesTest, StatementsRunOnTheGivenSessionAndTheQueryReturnsToItsOwn)
{
    ProbeWindow &window = connectedWindow();
    OracleSession *own = window.windowSession();
    ASSERT_NE(own, &dm->OraSessionMain);

    window.ExecuteSQLCommand(QStringLiteral("insert into t values (5)"));
    window.ExecuteSQLCommand(QStringLiteral("insert into t values (6)"), &dm->OraSessionMain);
    EXPECT_THROW(window.ExecuteSQLCommand(QStringLiteral("insert into no_such_table values (1)"), &dm->OraSessionMain),
                 OracleError);
    EXPECT_EQ(window.serviceQuery().session(), own);
    EXPECT_FALSE(window.serviceQuery().isActive());

    EXPECT_EQ(window.SelectSQLText(QStringLiteral("select count(*) from t where n = :n"), {QStringLiteral("n")}, {5}),
              QStringLiteral("1"));
    EXPECT_EQ(window.SelectSQLText(QStringLiteral("select n from t where n > 100")), QString());

    ExecuteSQLCommandDM(QStringLiteral("create table s (v varchar2(10))"));
    for (const char *value : {"b", "c", "a"})
        ExecuteSQLCommandDM(QStringLiteral("insert into s values ('%1')").arg(QLatin1String(value)));
    dm->OraSessionMain.commit(); // the window's session reads committed rows
    const QString ordered = QStringLiteral("select v from s where v like :p order by v");
    EXPECT_EQ(window.SelectSQLTextFull(ordered, {QStringLiteral("p")}, {QStringLiteral("%")}, QStringLiteral(", ")),
              QStringLiteral("a, b, c"));
    EXPECT_EQ(window.SelectSQLTextFull(ordered, {QStringLiteral("p")}, {QStringLiteral("x%")}, QStringLiteral(", ")),
              QString());
}

TEST_F(QueryServicesTest, AWindowWithoutOwnerReadsThroughTheMainSession)
{
    ProbeWindow helper(QStringLiteral("generator"), cftInSecondThread, false);
    EXPECT_FALSE(helper.windowSession()->isConnected());
    EXPECT_EQ(helper.SelectSQLText(QStringLiteral("select count(*) from t where n = :n"), {QStringLiteral("n")}, {1}),
              QStringLiteral("0"));
    EXPECT_EQ(windowList->model().rowCount(), 0);
}

TEST_F(QueryServicesTest, StoredSourceBecomesACreateScript)
{
    ProbeWindow &window = connectedWindow();
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure add_one(n in out number) is\nbegin\n  n := n + 1;\nend;"));
    EXPECT_THAT(window.GetObjectScriptText(QStringLiteral("PROCEDURE"), QStringLiteral("SCOTT"), QStringLiteral("ADD_ONE"), {})
                    .toStdString(),
                ::testing::StartsWith("create or replace procedure add_one(n in out number) is\nbegin"));
    EXPECT_EQ(window.GetObjectScriptText(QStringLiteral("PROCEDURE"), QStringLiteral("SCOTT"), QStringLiteral("NONE"), {}),
              QString());

    // Another owner's package that only DBA_SOURCE shows, with the rights to read it.
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), true);
    UseDBAViews.Reset();
    database->responses().add(rowsFor(QStringLiteral("from sys\\.dba_source"), {QStringLiteral("TEXT")},
                                      {{QStringLiteral("PACKAGE HR_PKG AS\n")}, {QStringLiteral("END;")}}));
    EXPECT_EQ(window.GetObjectScriptText(QStringLiteral("PACKAGE"), QStringLiteral("HR"), QStringLiteral("HR_PKG"), {}),
              QStringLiteral("CREATE OR REPLACE PACKAGE HR.HR_PKG AS\nEND;"));
    // A database link's name reaches the text only when it is one.
    EXPECT_THROW(window.GetObjectScriptText(QStringLiteral("PACKAGE"), QStringLiteral("HR"), QStringLiteral("HR_PKG"),
                                            QStringLiteral("x; drop table t")),
                 Error);
}

TEST_F(QueryServicesTest, TriggerErrorsCountFromTheDeclareKeyword)
{
    ProbeWindow &window = connectedWindow();
    MemTable errors;
    CreateMemTable(errors, {{QStringLiteral("ATTRIBUTE"), FieldKind::String, 9},
                            {QStringLiteral("LINE"), FieldKind::Integer, 0},
                            {QStringLiteral("POSITION"), FieldKind::Integer, 0},
                            {QStringLiteral("TEXT"), FieldKind::String, 4000}});
    const QStringList columns = {QStringLiteral("ATTRIBUTE"), QStringLiteral("LINE"), QStringLiteral("POSITION"),
                                 QStringLiteral("TEXT")};
    const QList<QList<QVariant>> rows = {{QStringLiteral("ERROR"), 2, 5, QStringLiteral("PLS-00201")},
                                         {QStringLiteral("WARNING"), 4, 1, QStringLiteral("PLW-06002")}};
    const QString trigger = QStringLiteral("create trigger trg before insert on t\n"
                                           "for each row -- no declare here\n"
                                           "declare\n  x number;\nbegin\n  y := 1;\nend;");
    database->responses().add(rowsFor(QStringLiteral("from sys\\.user_errors"), columns, rows));
    window.GetErrors(errors, trigger, QStringLiteral("TRIGGER"), QStringLiteral("SCOTT"), QStringLiteral("TRG"), nullptr);
    ASSERT_EQ(errors.recordCount(), 2);
    EXPECT_EQ(errors.recNo(), 1);
    EXPECT_EQ(errors.valueAt(0, 0).toString(), QStringLiteral("error"));
    EXPECT_EQ(errors.valueAt(0, 1).toInt(), 4);
    EXPECT_EQ(errors.valueAt(1, 1).toInt(), 6);

    // Another owner's object is read from ALL_ERRORS; other kinds keep their lines.
    database->responses().add(rowsFor(QStringLiteral("from sys\\.all_errors\\s+where owner = :o"), columns, rows));
    window.GetErrors(errors, trigger, QStringLiteral("PACKAGE BODY"), QStringLiteral("HR"), QStringLiteral("PKG"),
                     &dm->OraSessionMain);
    ASSERT_EQ(errors.recordCount(), 2);
    EXPECT_EQ(errors.valueAt(0, 1).toInt(), 2);
    EXPECT_EQ(window.serviceQuery().session(), window.windowSession());
}

TEST(TriggerErrorLinesTest, FirstDeclareOrBeginKeyword)
{
    const std::pair<const char *, int> cases[] = {
        {"create trigger t before insert on x\nbegin\n  null;\nend;", 1},
        {"create trigger t\r\n-- declare\r\n/* begin */\r\nfor each row\r\ndeclare\r\nbegin", 4},
        {"create trigger t\nwhen (x = 'begin')\n\"DECLARE\"\nbegin", 3},
        {"begin\n  null;\nend;", 0}, // only after the first character
        {"create trigger t after logon on database call p", 0},
        {"create trigger t\nbeginning\n begin_x\n  BEGIN", 3},
    };
    for (const auto &[text, line] : cases)
        EXPECT_EQ(TriggerErrorLineOffset(QString::fromUtf8(text)), line) << text;
}

} // namespace
