#include "objects/operations/FuncVariants.h"
#include "objects/operations/TFrmSelectOverloadingFunctions.h"
#include "tests/objects/DemoMainSession.h"

#include <QDialog>
#include <QTableWidget>
#include <QTest>

namespace {

const QStringList kArgumentColumns = {"ARGUMENT_NAME", "POSITION", "IN_OUT", "DATA_TYPE", "DATA_LENGTH",
                                      "DATA_PRECISION", "DATA_SCALE", "CHAR_USED", "CHAR_LENGTH", "OVERLOAD",
                                      "TYPE_OWNER", "TYPE_NAME", "TYPE_SUBNAME"};

QList<QVariant> argument(const QVariant &name, int position, const char *inOut, const char *type,
                         const QVariant &overload = {}, const QVariant &precision = {}, const QVariant &scale = {})
{
    return {name, position, inOut, type, QVariant(), precision, scale, QVariant(), QVariant(), overload,
            QVariant(), QVariant(), QVariant()};
}

DictionaryRows rowsOf(const QList<QList<QVariant>> &rows)
{
    DictionaryRows result;
    result.columns = kArgumentColumns;
    for (const QList<QVariant> &row : rows)
        result.rows.append(row);
    return result;
}

class FuncVariantsTest : public DemoMainSession
{
protected:
    void stageArguments(const QList<QList<QVariant>> &rows) { stage("all_arguments", kArgumentColumns, rows); }
};

TEST_F(FuncVariantsTest, CallsAlignTheirArgumentsUnderTheFirst)
{
    const DictionaryRows scalar = rowsOf({argument({}, 0, "OUT", "NUMBER"), argument("A", 1, "IN", "NUMBER"),
                                          argument("\"Mixed\"", 2, "IN/OUT", "VARCHAR2")});
    const RoutineCall call = BuildRoutineCall(wjPackageProcFunc, scalar, "pkg.f", 2);
    EXPECT_TRUE(call.isFunction);
    EXPECT_TRUE(call.resultType.isEmpty());
    EXPECT_EQ(TestBlockText(call), "begin\r\n  -- Call the function\r\n  :result := pkg.f(a => :a,\r\n"
                                   "                   \"Mixed\" => :\"Mixed\");\r\nend;");

    const RoutineCall boolean =
        BuildRoutineCall(wjFunction, rowsOf({argument({}, 0, "OUT", "PL/SQL BOOLEAN"), argument("A", 1, "IN", "NUMBER"),
                                             argument("B", 2, "IN", "NUMBER")}),
                         "is_ok", 2);
    EXPECT_EQ(boolean.resultType, "boolean");
    EXPECT_EQ(TestBlockText(boolean), "declare\r\n  -- For non-scalar parameters is required additional processing\r\n"
                                      "  result boolean;\r\nbegin\r\n  -- Call the function\r\n"
                                      "  result := is_ok(a => :a,\r\n" + QString(18, u' ') + "b => :b);\r\n"
                                      "  -- Convert result true/false/null to 1/0/null)\r\n"
                                      "  :result := sys.diutil.bool_to_int(result);\r\nend;");

    const RoutineCall procedure = BuildRoutineCall(wjProcedure, rowsOf({argument("P_ID", 1, "IN", "NUMBER")}), "p", 2);
    EXPECT_FALSE(procedure.isFunction);
    EXPECT_EQ(TestBlockText(procedure), "begin\r\n  -- Call the procedure\r\n  p(p_id => :p_id);\r\nend;");

    // A table function queried from a package aligns on the call itself.
    const RoutineCall table = BuildRoutineCall(wjPackageProcFuncResultTable,
                                               rowsOf({argument({}, 0, "OUT", "TABLE"), argument("A", 1, "IN", "NUMBER"),
                                                       argument("B", 2, "IN", "NUMBER")}),
                                               "pkg.rows", 22);
    EXPECT_EQ(table.arguments, "(a => :a,\r\n" + QString(31, u' ') + "b => :b)");
    EXPECT_TRUE(table.resultType.isEmpty());
}

TEST_F(FuncVariantsTest, SignatureLinesPerOverload)
{
    stageArguments({argument({}, 0, "OUT", "NUMBER", 1), argument("A", 1, "IN", "NUMBER", 1, 10, 2),
                    argument("B", 2, "IN/OUT", "VARCHAR2", 1), argument("A", 1, "IN", "DATE", 2),
                    argument("A", 1, "IN", "NUMBER", 3)});
    QStringList lines;
    GetFuncsVariants(wjPackageProcFunc, "DEMO", "PKG", "F", "pkg.f", lines);
    EXPECT_EQ(lines, (QStringList{"function pkg.f(a in number(10.2), b in out varchar2)", "procedure pkg.f(a in date)",
                                  "procedure pkg.f(a in number)"}));
}

TEST_F(FuncVariantsTest, OverloadChoiceSelectsItsArguments)
{
    const QList<QList<QVariant>> rows = {argument("A", 1, "IN", "NUMBER", 1), argument("X", 1, "IN", "DATE", 2),
                                         argument("Y", 2, "IN", "DATE", 2)};
    stageArguments(rows);
    QStringList offered;
    const RoutineCall second = GetFuncParams(wjProcedure, "DEMO", "P", {}, 2, [&offered](const QStringList &lines) {
        offered = lines;
        return 2;
    });
    EXPECT_EQ(offered, (QStringList{"procedure p(a in number)", "procedure p(x in date, y in date)"}));
    EXPECT_EQ(second.arguments, "(x => :x,\r\n    y => :y)");
    EXPECT_EQ(second.rows.rows.size(), 2);

    stageArguments(rows);
    const RoutineCall cancelled = GetFuncParams(wjProcedure, "DEMO", "P", {}, 2, [](const QStringList &) { return 0; });
    EXPECT_EQ(cancelled.procName, "p");
    EXPECT_TRUE(cancelled.arguments.isEmpty());
    EXPECT_FALSE(cancelled.isFunction);
}

TEST_F(FuncVariantsTest, StoredRoutinesOnDemo)
{
    const RoutineCall call = GetFuncParams(wjPackageProcFunc, "DEMO", "EMP_PKG", "RAISE_SALARY", 2);
    EXPECT_EQ(call.procName, "emp_pkg.raise_salary");
    EXPECT_EQ(call.arguments, "(p_employee_id => :p_employee_id,\r\n" + QString(23, u' ') + "p_percent => :p_percent)");
    QStringList lines;
    GetFuncsVariants(wjPackageProcFunc, "DEMO", "EMP_PKG", "GET_SALARY", "emp_pkg.get_salary", lines);
    EXPECT_EQ(lines, QStringList{"function emp_pkg.get_salary(p_employee_id in number)"}) << qPrintable(lines.join('|'));
}

TEST(SelectOverloadingTest, EnterTakesTheRowEscCancels)
{
    TFrmSelectOverloadingFunctions dialog({"procedure p(a in number)", "procedure p(b in date)", "function p"});
    ASSERT_EQ(dialog.DBGridSelectOverloading->rowCount(), 3);
    dialog.show();
    EXPECT_EQ(dialog.selectedId(), 1);
    dialog.DBGridSelectOverloading->setCurrentCell(2, 0);
    QTest::keyClick(dialog.DBGridSelectOverloading, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedId(), 3);

    dialog.show();
    QTest::keyClick(dialog.DBGridSelectOverloading, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
