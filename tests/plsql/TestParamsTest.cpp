#include "platform/oracle/sql/SqlCommand.h"
#include "plsql/testwindow/TestParams.h"
#include "plsql/testwindow/TestRunRules.h"

#include <gtest/gtest.h>

namespace {

TestParamRow paramRow(const QString &name, int type, const QString &value = {}, const QString &inOut = "IN/OUT")
{
    TestParamRow row;
    row.Variable = name;
    row.Type = type;
    row.Value = value;
    row.InOut = inOut;
    return row;
}

} // namespace

TEST(TestParamsTest, AScanTicksNamedRowsAddsStringRowsAndNeverDeletes)
{
    TestParams params;
    params.rows = {paramRow("X", tptInteger, "1"), paramRow("gone", tptDate)};
    params.ScanTestScriptVariables("begin :x := :new_one; :X := 2; end;");
    ASSERT_EQ(params.rows.size(), 3u);
    EXPECT_TRUE(params.rows[0].CheckedParam);
    EXPECT_EQ(params.rows[0].Type, tptInteger); // the row's own type stays
    EXPECT_FALSE(params.rows[1].CheckedParam);
    EXPECT_EQ(params.rows[2], paramRow("new_one", tptString));

    params.ScanTestScriptVariables("begin null; end;");
    EXPECT_EQ(params.rows.size(), 3u);
    for (const TestParamRow &row : params.rows)
        EXPECT_FALSE(row.CheckedParam) << row.Variable.toStdString();
}

TEST(TestParamsTest, SubstitutionReplacesWholeNamesOnceAndLeavesOthersBound)
{
    TestParams params;
    params.rows = {paramRow("t", tptSubstitution, "dual"), paramRow("loop", tptSubstitution, ":loop || :t"),
                   paramRow("t2", tptString, "x")};
    EXPECT_EQ(params.SubstitutedScript("select :T, :t2 from :t"), "select dual, :t2 from dual");
    // A value that holds references is not scanned again.
    EXPECT_EQ(params.SubstitutedScript("begin :a := :loop; end;"), "begin :a := :loop || :t; end;");
    EXPECT_EQ(params.SubstitutedScript("select 1 from dual"), "select 1 from dual");
}

TEST(TestParamsTest, BindingSetsDirectionTypeSizeAndValueAndRemembersTheBoundValue)
{
    TestParams params;
    const QString longText(40000, u'a');
    params.rows = {paramRow("i", tptInteger, "42", "IN"),        paramRow("f", tptFloat, "2.5", "OUT"),
                   paramRow("s", tptString, "abc", "IN"),        paramRow("o", tptString, "", "OUT"),
                   paramRow("big", tptString, longText, "IN"),   paramRow("b", tptBoolean, "1", "IN"),
                   paramRow("c", tptCursor, "", "OUT"),          paramRow("bad", tptInteger, "x1", "IN")};
    SqlCommand command;
    command.setSql("begin :i; :f; :s; :o; :big; :b; :c; :bad; :unlisted; end;");
    command.paramByName("unlisted").value = 7;
    params.SetTestScriptVariables(command);

    struct Expected
    {
        const char *name;
        OracleType type;
        BindDirection direction;
        int size;
        QVariant value;
    };
    const Expected expected[] = {
        {"i", OracleType::Int64, BindDirection::In, 0, qlonglong(42)},
        {"f", OracleType::Float, BindDirection::Out, 0, 2.5},
        {"s", OracleType::String, BindDirection::In, 3, QString("abc")},
        {"o", OracleType::String, BindDirection::Out, 0, QVariant()},
        {"big", OracleType::Clob, BindDirection::In, 0, longText},
        {"b", OracleType::String, BindDirection::In, 1, QString("1")},
        {"c", OracleType::Cursor, BindDirection::Out, 0, QVariant()},
        {"bad", OracleType::Int64, BindDirection::In, 0, QString("x1")},
        {"unlisted", OracleType::String, BindDirection::In, 0, QVariant()},
    };
    for (const Expected &e : expected) {
        const BindValue &param = command.paramByName(e.name);
        EXPECT_EQ(param.type, e.type) << e.name;
        EXPECT_EQ(param.direction, e.direction) << e.name;
        EXPECT_EQ(param.size, e.size) << e.name;
        EXPECT_EQ(param.value, e.value) << e.name;
    }
    for (const TestParamRow &row : params.rows)
        EXPECT_EQ(row.OLDValue, row.Value);
}

TEST(TestParamsTest, WriteBackTouchesScalarRowsOfEveryDirectionOnly)
{
    TestParams params;
    params.rows = {paramRow("n", tptInteger, "1", "IN"), paramRow("d", tptDate, "", "OUT"),
                   paramRow("s", tptString, "old", "IN/OUT"), paramRow("c", tptClob, "kept", "OUT")};
    SqlCommand command;
    command.setSql("begin :n; :d; :s; :c; end;");
    command.paramByName("n").value = 5;
    command.paramByName("d").value = QDateTime(QDate(2024, 2, 29), QTime(13, 5, 0));
    command.paramByName("s").value = QVariant();
    command.paramByName("c").value = QString("new");
    params.ShowResultParams(command);
    EXPECT_EQ(params.rows[0].Value, "5");
    EXPECT_EQ(params.rows[1].Value, "29.02.2024 13:05:00");
    EXPECT_EQ(params.rows[2].Value, "");
    EXPECT_EQ(params.rows[3].Value, "kept");
}

TEST(TestParamsTest, ArgumentRowsGiveTypedRowsAndDropARecordResult)
{
    const QStringList columns = {"ARGUMENT_NAME", "POSITION", "DATA_TYPE", "IN_OUT", "DATA_PRECISION", "DATA_SCALE"};
    const QList<QVariantList> rows = {
        {QVariant(), 0, "PL/SQL RECORD", "OUT", QVariant(), QVariant()},
        {"P_ID", 1, "NUMBER", "IN", QVariant(), QVariant()},
        {"P_SMALL", 2, "NUMBER", "IN", 8, QVariant()},
        {"P_WIDE", 3, "NUMBER", "IN", 9, QVariant()},
        {"P_SCALED", 4, "NUMBER", "IN", 5, 2},
        {"P_NAME", 5, "VARCHAR2", "IN/OUT", QVariant(), QVariant()},
        {"P_WHEN", 6, "DATE", "OUT", QVariant(), QVariant()},
        {"P_CUR", 7, "REF CURSOR", "OUT", QVariant(), QVariant()},
        {"P_DOC", 8, "CLOB", "IN", QVariant(), QVariant()},
        {"P_ODD", 9, "varchar2", "IN", QVariant(), QVariant()},
    };
    TestParams params;
    params.rows = {paramRow("old", tptString)};
    params.ScanTestScriptVariablesFromQParams(columns, rows);
    const std::vector<TestParamRow> expected = {
        paramRow("P_ID", tptInteger, {}, "IN"),      paramRow("P_SMALL", tptInteger, {}, "IN"),
        paramRow("P_WIDE", tptFloat, {}, "IN"),      paramRow("P_SCALED", tptFloat, {}, "IN"),
        paramRow("P_NAME", tptString, {}, "IN/OUT"), paramRow("P_WHEN", tptDate, {}, "OUT"),
        paramRow("P_CUR", tptCursor, {}, "OUT"),     paramRow("P_DOC", tptClob, {}, "IN"),
        paramRow("P_ODD", tptNone, {}, "IN"),
    };
    EXPECT_EQ(params.rows, expected);

    params.ScanTestScriptVariablesFromQParams(columns, {{QVariant(), 0, "PL/SQL BOOLEAN", "OUT", QVariant(), QVariant()}});
    ASSERT_EQ(params.rows.size(), 1u);
    EXPECT_EQ(params.rows[0], paramRow("result", tptInteger, {}, "OUT"));
}

TEST(TestRunRulesTest, StatementClassification)
{
    const std::pair<const char *, bool> texts[] = {
        {"select 1 from dual", true},
        {"  /* c */ -- line\n ((with q as (select 1 from dual) select * from q", true},
        {"MERGE into t using s on (1=1) when matched then update set a = 1", true},
        {"\tInsert into t values (1)", true},
        {"update t set a = 1", true},
        {"delete t", true},
        {"begin null; end;", false},
        {"declare x int; begin null; end;", false},
        {"selec", false},
    };
    for (const auto &[text, expected] : texts)
        EXPECT_EQ(TestRunRules::cmdIsSelectOrDML(text), expected) << text;

    const std::tuple<int, bool, bool> codes[] = {{3, false, true}, {4, true, false}, {5, false, true}, {9, false, true},
                                                 {189, false, true}, {47, false, false}, {0, false, false}};
    for (const auto &[code, select, dml] : codes) {
        EXPECT_EQ(TestRunRules::IsSelectCommand(code, false), select) << code;
        EXPECT_EQ(TestRunRules::IsDMLCommand(code), dml) << code;
    }
    EXPECT_TRUE(TestRunRules::IsSelectCommand(47, true));
}

TEST(TestRunRulesTest, TheSessionStaysForATransactionAQueryDmlOrAnOutCursor)
{
    std::vector<BindValue> plain(1);
    std::vector<BindValue> inCursor(1), outCursor(1);
    inCursor[0].type = outCursor[0].type = OracleType::Cursor;
    outCursor[0].direction = BindDirection::InOut;
    EXPECT_TRUE(TestRunRules::TargetSessionCanDisconnect(false, 47, false, plain));
    EXPECT_TRUE(TestRunRules::TargetSessionCanDisconnect(false, 47, false, inCursor));
    EXPECT_FALSE(TestRunRules::TargetSessionCanDisconnect(true, 47, false, plain));
    EXPECT_FALSE(TestRunRules::TargetSessionCanDisconnect(false, 4, false, plain));
    EXPECT_FALSE(TestRunRules::TargetSessionCanDisconnect(false, 47, true, plain));
    EXPECT_FALSE(TestRunRules::TargetSessionCanDisconnect(false, 47, false, outCursor));
}
