#include "core/settings/SettingsStore.h"
#include "objects/browser/ObjectDropMenu.h"
#include "objects/operations/DropTexts.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"

namespace {

class DropTextsTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        ExecuteSQLCommandDM("create table emp (empno number(4) primary key, ename varchar2(10))");
        ExecuteSQLCommandDM("create table emp_hist (hist_id number(4), empno number(4), ename varchar2(10), "
                            "constraint emp_hist_uk unique (empno, hist_id))");
    }

    void TearDown() override
    {
        Preferences().setInteger(QStringLiteral("CBSeparatorCharacterForDMLStatements"), 0);
        DemoMainSession::TearDown();
    }

    static QString text(int kind, const QList<DroppedObject> &objects)
    {
        return PlaceDropText(SetDDTextFromSelObj(kind, objects), {});
    }
};

const DroppedObject kEmp{wjTable, "DEMO", "EMP"};

TEST_F(DropTextsTest, StatementShapesOfATable)
{
    const std::pair<int, const char *> cases[] = {
        {DropSelect, "select empno, ename\r\nfrom emp;"},
        {DropSelectInto, "select empno, ename\r\ninto v_empno, v_ename\r\nfrom emp;"},
        {DropSelectLoop, "for c in (select empno, ename from emp)\r\nloop\r\n\r\nend loop;"},
        {DropInsert, "insert into emp (empno, ename)\r\nvalues (v_empno, v_ename);"},
        {DropInsertLogError, "insert into emp (empno, ename)\r\nvalues (v_empno, v_ename)\r\n"
                             "log errors reject limit unlimited;"},
        {DropUpdate, "update emp\r\nset\r\n  empno = v_empno,\r\n  ename = v_ename\r\nwhere\r\n  empno = v_empno;"},
        {DropDelete, "delete from emp\r\nwhere \r\n  empno = v_empno;"},
    };
    for (const auto &[kind, expected] : cases)
        EXPECT_EQ(text(kind, {kEmp}), expected) << kind;
    EXPECT_EQ(text(DropSelectNextval, {{wjSequence, "DEMO", "EMPLOYEES_SEQ"}}),
              "select employees_seq.nextval\r\ninto v_employees_seq\r\nfrom dual;");
    EXPECT_EQ(text(DropSelectCurrval, {{wjSequence, "SALES", "S"}}), "select sales.s.currval\r\ninto v_s\r\nfrom dual;");
}

TEST_F(DropTextsTest, KeysTerminatorsAndSeveralObjects)
{
    // Without a primary key the unique key's columns make the condition.
    EXPECT_EQ(text(DropDelete, {{wjTable, "DEMO", "EMP_HIST"}}),
              "delete from emp_hist\r\nwhere \r\n  empno = v_empno\r\n  and hist_id = v_hist_id;");
    EXPECT_EQ(text(DropSelect, {kEmp, {wjView, "DEMO", "DEPT_SALARY_SUMMARY"}}),
              "select empno, ename\r\nfrom emp;\r\n\r\nselect department_id, department_name, employee_count, "
              "average_salary, max_salary\r\nfrom dept_salary_summary;");

    Preferences().setInteger(QStringLiteral("CBSeparatorCharacterForDMLStatements"), 1);
    EXPECT_EQ(text(DropSelect, {kEmp}), "select empno, ename\r\nfrom emp\r\n/");
    EXPECT_EQ(text(DropSelectLoop, {kEmp}), "for c in (select empno, ename from emp)\r\nloop\r\n\r\nend loop;");
}

TEST(DropTextPlacementTest, IndentOrNewLine)
{
    const QString text = "select a\r\nfrom t;\r\n\r\n";
    EXPECT_EQ(PlaceDropText(text, "    \r\n"), "select a\r\n    from t;");
    EXPECT_EQ(PlaceDropText(text, "x := 1;\n"), "\r\nselect a\r\nfrom t;");
    EXPECT_EQ(PlaceDropText(text, ""), "select a\r\nfrom t;");
    EXPECT_EQ(PlaceDropText("", "    "), "");
}

TEST(DropTextPlacementTest, PipelinedFunctionIsQueriedThroughTable)
{
    const QString built = BuildDropText(DropSelect, {{wjFunction, "DEMO", "ROWS_OF"}}, {}, {}, ";",
                                        [](const DroppedObject &function) -> QString { return function.name.toLower() + "(a => :a)"; });
    EXPECT_EQ(built, "select *\r\nfrom table(rows_of(a => :a));\r\n\r\n");
}

TEST(DropMenuTest, ItemsFollowTheDroppedKinds)
{
    const auto node = [](TObjectTypeWj type, const char *caption = "X", const char *extra = "") {
        TtnData data;
        data.ObjectType = type;
        data.Caption = caption;
        data.ObjectName = caption;
        data.ObjectDopInf = extra;
        return data;
    };
    const DropMenuItems sequence = VisibleDropItems({node(wjSequence)});
    EXPECT_TRUE(sequence.sequence && sequence.ddl);
    EXPECT_FALSE(sequence.select || sequence.dml || sequence.selectIntoLoop);
    const DropMenuItems mview = VisibleDropItems({node(wjMaterialized_View)});
    EXPECT_TRUE(mview.select && mview.selectIntoLoop);
    EXPECT_FALSE(mview.dml);
    EXPECT_TRUE(VisibleDropItems({node(wjFunction, "F", "PIPLINED=YES")}).select);
    EXPECT_FALSE(VisibleDropItems({node(wjFunction, "F")}).select);
    EXPECT_TRUE(VisibleDropItems({node(wjSequence), node(wjTable)}).dml);

    EXPECT_EQ(DropNamesText({node(wjTable, "EMP"), node(wjColumn, "My Col"), node(wjView, "HR.V")}),
              "EMP,\r\n\"My Col\",\r\nHR.V");
}

} // namespace
