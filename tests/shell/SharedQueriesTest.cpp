#include "DataModuleFixture.h"

#include "core/texts/CodeAssistDictionaries.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM_SPR.h"

namespace {

// Every row of an open query, its values joined by "/".
QStringList rowsOf(const OracleQuery &query)
{
    QStringList rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < query.fieldCount(); ++field)
            values.append(query.valueAt(row, field).toString());
        rows.append(values.join(QLatin1Char('/')));
    }
    return rows;
}

class ReferenceListsTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        describeUserObjects(false);
        lists = std::make_unique<TDM_SPR>();
        logOnMainAndLoad();
    }

    void TearDown() override
    {
        lists.reset();
        DataModuleFixture::TearDown();
    }

    std::unique_ptr<TDM_SPR> lists;
};

} // namespace

TEST_F(DataModuleFixture, ProcParamsListsTheArgumentsOfAStandAloneRoutine)
{
    logOnMain();
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure raise_pay(p_emp in number, p_note out varchar2) is\n"
                                       "begin\n  null;\nend;"));
    OracleQuery &query = dm->QProcParams;
    SetQueryParams(query.command(), {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("p")},
                   {QStringLiteral("SCOTT"), QStringLiteral("RAISE_PAY"), QVariant::fromValue(MacroValue::fragment("is null"))});
    query.open();
    ASSERT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.valueAt(0, query.fieldByName(QStringLiteral("ARGUMENT_NAME")).index()).toString(),
              QStringLiteral("P_EMP"));
    EXPECT_EQ(query.valueAt(1, query.fieldByName(QStringLiteral("IN_OUT")).index()).toString(), QStringLiteral("OUT"));

    // A package condition that matches no package finds nothing of the stand-alone routine.
    SetQueryParams(query.command(), {QStringLiteral("p")}, {QVariant::fromValue(MacroValue::fragment("= 'NO_PACKAGE'"))});
    query.refresh();
    EXPECT_TRUE(query.isEmpty());
}

TEST_F(DataModuleFixture, FailingSharedQueryLeavesTheModuleUsable)
{
    logOnMain();
    EXPECT_THROW(SelectSQLCommandDM(QStringLiteral("select * from nosuch")), OracleError);
    EXPECT_FALSE(dm->QExecSQLCmd.isActive());
    EXPECT_THROW(ExecuteSQLCommandDM(QStringLiteral("insert into nosuch values (1)")), OracleError);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select 'x' from dual")), QStringLiteral("x"));

    // A value bound by one call is not left for the next call of the same text.
    const QString byName = QStringLiteral("select username from sys.all_users where username = :n");
    EXPECT_EQ(SelectSQLCommandDM(byName, {QStringLiteral("n")}, {QStringLiteral("SCOTT")}), QStringLiteral("SCOTT"));
    EXPECT_EQ(SelectSQLCommandDM(byName), QString());

    dm->OraQuery1.setSql(QStringLiteral("select nosuch_column from dual"));
    EXPECT_THROW(dm->OraQuery1.open(), OracleError);
    EXPECT_FALSE(dm->OraQuery1.isActive());
    dm->OraQuery1.setSql(QStringLiteral("select dummy from dual"));
    dm->OraQuery1.open();
    EXPECT_EQ(rowsOf(dm->OraQuery1), QStringList{QStringLiteral("X")});
    EXPECT_TRUE(dm->OraSessionMain.isConnected());
}

TEST_F(DataModuleFixture, SetMainSessionForAllDSPutsEveryDataSetOfAFormOnTheMainSession)
{
    OracleSession windowSession;
    QObject form;
    auto *query = new OracleQuery(&windowSession, &form);
    auto *nested = new QObject(&form);
    auto *statement = new OracleSql(&windowSession, nested);
    auto *script = new OracleScript(&windowSession, nested);
    query->setSql(QStringLiteral("select count(*) from user_tables"));
    statement->setSql(QStringLiteral("create table made_by_statement (a number)"));
    script->setSql(QStringLiteral("create table made_by_script (a number);\n"));

    SetMainSessionForAllDS(form);
    EXPECT_EQ(query->session(), &dm->OraSessionMain);
    EXPECT_EQ(statement->session(), &dm->OraSessionMain);
    EXPECT_EQ(script->session(), &dm->OraSessionMain);

    // The main session object stays the same across a reconnect, so the form works on after one.
    logOnMain();
    dm->OraSessionMain.disconnect();
    logOnMain();
    statement->execute();
    script->execute();
    query->open();
    EXPECT_EQ(rowsOf(*query), QStringList{QStringLiteral("2")});
    EXPECT_FALSE(windowSession.isConnected());
}

TEST_F(ReferenceListsTest, SimpleListsOpenOnTheEmulator)
{
    const std::pair<OracleQuery *, QStringList> cases[] = {
        {&lists->QTablespaces,
         {QStringLiteral("SYSAUX/65536//1/2147483645/"), QStringLiteral("SYSTEM/65536//1/2147483645/"),
          QStringLiteral("TEMP/65536//1/2147483645/"), QStringLiteral("UNDOTBS1/65536//1/2147483645/"),
          QStringLiteral("USERS/65536//1/2147483645/")}},
        {&lists->QDBLinks, {}},
        {&lists->QDirectories, {}},
    };
    for (const auto &[query, rows] : cases) {
        SCOPED_TRACE(query->sql().toStdString());
        query->open();
        EXPECT_EQ(rowsOf(*query), rows);
    }
    lists->Qsystem_privilege_map.open();
    const QStringList privileges = rowsOf(lists->Qsystem_privilege_map);
    EXPECT_TRUE(privileges.contains(QStringLiteral("CREATE SESSION")));
    EXPECT_TRUE(std::is_sorted(privileges.cbegin(), privileges.cend()));

    lists->QUsers.open();
    EXPECT_TRUE(lists->UsersList.contains(QStringLiteral("SCOTT")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferenceListsTest, TablesForForeignKeysShowTheOwnSchemaFirstAndSkipAccountsOfTheFilter)
{
    database->createUser(QStringLiteral("ALICE"), QStringLiteral("pw"), PasswordHash::MinimumWorkFactor);
    database->createUser(QStringLiteral("HR"), QStringLiteral("pw"), PasswordHash::MinimumWorkFactor);
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")); // tables in the others' schemas
    for (const QString &ddl : {QStringLiteral("create table zeta (a number)"),
                               QStringLiteral("create table alice.accounts (a number)"),
                               QStringLiteral("create table hr.jobs (a number)")})
        ExecuteSQLCommandDM(ddl);

    lists->QTablesForFK.open();
    // SCOTT is a sample account of the filter, yet its own tables come first.
    EXPECT_EQ(rowsOf(lists->QTablesForFK),
              (QStringList{QStringLiteral("SCOTT/ZETA"), QStringLiteral("ALICE/ACCOUNTS")}));
}

TEST_F(ReferenceListsTest, KeyColumnsOfATablePrimaryKeyFirstAndBoundAsValues)
{
    ExecuteSQLCommandDM(QStringLiteral("create table orders (a number, b number, c number, "
                                       "constraint z_pk primary key (c, a), constraint a_uk unique (b))"));
    OracleQuery &query = lists->QColumnsForTable;
    const auto columnsOf = [&query](const QString &table) {
        SetQueryParams(query.command(), {QStringLiteral("o"), QStringLiteral("n")}, {QStringLiteral("SCOTT"), table});
        query.close();
        query.open();
        return rowsOf(query);
    };
    EXPECT_EQ(columnsOf(QStringLiteral("ORDERS")),
              (QStringList{QStringLiteral("Z_PK/C"), QStringLiteral("Z_PK/A"), QStringLiteral("A_UK/B")}));
    // A name is a value, never part of the text.
    EXPECT_EQ(columnsOf(QStringLiteral("X' or 'a' = 'a")), QStringList());
}

TEST_F(ReferenceListsTest, TestDependencySendsTheObjectAsBindValues)
{
    // The emulator has no hierarchical queries: the rows are staged, the text and binds checked.
    ScriptedResponse staged;
    staged.pattern = QRegularExpression(QStringLiteral("all_probe_objects"), QRegularExpression::CaseInsensitiveOption);
    staged.columns = QStringList{QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE")};
    staged.rows = {{QStringLiteral("SCOTT"), QStringLiteral("PAYROLL"), QStringLiteral("PACKAGE BODY")}};
    database->responses().add(staged);

    OracleQuery &query = lists->QTestDependency;
    SetQueryParams(query.command(),
                   {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("t2")},
                   {QStringLiteral("SCOTT"), QStringLiteral("PAYROLL"), QStringLiteral("PACKAGE"),
                    QStringLiteral("PACKAGE BODY")});
    query.open();
    EXPECT_EQ(rowsOf(query), QStringList{QStringLiteral("SCOTT/PAYROLL/PACKAGE BODY")});

    const JournalEntry sent = database->journal().entries().last();
    EXPECT_FALSE(sent.sql.contains(QStringLiteral("PAYROLL")));
    EXPECT_FALSE(sent.sql.contains(QStringLiteral("--")));
    EXPECT_EQ(sent.binds.value(QStringLiteral("N")).toString(), QStringLiteral("PAYROLL"));
    EXPECT_EQ(sent.binds.value(QStringLiteral("T2")).toString(), QStringLiteral("PACKAGE BODY"));
}

TEST_F(ReferenceListsTest, BuiltInDictionariesAreTypedOnceWhenPrepared)
{
    MemTable &keywords = lists->MT_Keywords;
    const int type = keywords.fieldByName(QStringLiteral("Type")).index();
    const CodeAssistDictionaries builtIn = CodeAssistDictionaries::load(CodeAssistDictionaries::BuiltInFolder());
    ASSERT_EQ(keywords.recordCount(), builtIn.Keywords.size());
    EXPECT_EQ(keywords.valueAt(0, type).toString(), QString());
    EXPECT_EQ(lists->MT_Template.recordCount(), 15);
    EXPECT_EQ(lists->MT_DataTypes.recordCount(), 46);
    ASSERT_TRUE(lists->MT_SQLFunctions.locate(QStringLiteral("Name"), QStringLiteral("NVL"), LocateOption::CaseInsensitive));
    EXPECT_FALSE(lists->MT_SQLFunctions.value(2).toString().isEmpty());

    lists->InitMTSpr();
    for (int row : {0, keywords.recordCount() - 1})
        EXPECT_EQ(keywords.valueAt(row, type).toString(), QStringLiteral("Keyword"));
    EXPECT_EQ(lists->MT_DataTypes.valueAt(45, 1).toString(), QStringLiteral("Data Type"));
    EXPECT_EQ(lists->MT_DataDictionaryViews.recordCount(), builtIn.DataDictionaryViews.size());
}
