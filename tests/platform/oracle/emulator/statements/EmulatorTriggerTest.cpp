#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

// A table with a sequence and a log, and triggers that print what they see through DBMS_OUTPUT.
class EmulatorTriggerTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table emp (id number primary key, name varchar2(30), sal number, dept number default 10)"));
        exec(QStringLiteral("create table emp_log (msg varchar2(200))"));
        exec(QStringLiteral("create sequence emp_seq start with 100"));
        exec(QStringLiteral("insert into emp (id, name, sal) values (1, 'ann', 50)"));
        exec(QStringLiteral("insert into emp (id, name, sal) values (2, 'bob', 150)"));
        exec(QStringLiteral("begin dbms_output.enable(null); end;"));
    }


    // The rows of a query, their columns joined by ",", the rows by "|".
    QString rows(const QString &sql) { return joinedRows(sql, u',', u'|'); }
};

struct FiringCase
{
    const char *what;
    const char *trigger;
    const char *dml;
    const char *printed;
    const char *table; // emp's rows after it (id, name, sal, dept), "" when not checked
};

TEST_F(EmulatorTriggerTest, TriggersFireAsTheirTimingEventsAndConditionsSay)
{
    const FiringCase cases[] = {
        {"a BEFORE row trigger fills the key from a sequence and changes a value",
         "create trigger emp_bi before insert on emp for each row\n"
         "begin\n  if :new.id is null then\n    select emp_seq.nextval into :new.id from dual;\n  end if;\n"
         "  :new.name := upper(:new.name);\nend;",
         "insert into emp (name, sal) values ('cy', 10)", "", "1,ann,50,10|2,bob,150,10|100,CY,10,10"},
        {"the row a BEFORE trigger sees has the column defaults; AFTER sees what was written",
         "create trigger emp_bai before insert or update on emp for each row\n"
         "begin :new.sal := nvl(:new.sal, 0) + 1; dbms_output.put_line('before ' || :new.dept || ' ' || :new.sal); end;",
         "insert into emp (id, name) values (3, 'dee')", "before 10 1", "1,ann,50,10|2,bob,150,10|3,dee,1,10"},
        {"statement triggers fire once around the row triggers, in order",
         "create trigger emp_s before update on emp\nbegin dbms_output.put_line('S-before'); end;\n/\n"
         "create trigger emp_r after update on emp for each row\nbegin dbms_output.put_line('R ' || :old.sal || '>' || :new.sal); end;\n/\n"
         "create trigger emp_s2 after update on emp\nbegin dbms_output.put_line('S-after'); end;",
         "update emp set sal = sal + 1", "S-before|R 50>51|R 150>151|S-after", "1,ann,51,10|2,bob,151,10"},
        {"a statement trigger fires when no row changes; a row trigger does not",
         "create trigger emp_s before delete on emp\nbegin dbms_output.put_line('S'); end;\n/\n"
         "create trigger emp_r before delete on emp for each row\nbegin dbms_output.put_line('R'); end;",
         "delete from emp where id = 99", "S", ""},
        {"WHEN picks the rows, with REFERENCING names",
         "create trigger emp_au after update on emp referencing new as n old as o for each row when (n.sal > 100)\n"
         "begin dbms_output.put_line(:o.name || ' ' || :n.sal); end;",
         "update emp set sal = sal * 2", "bob 300", ""},
        {"UPDATE OF fires only when a listed column is set",
         "create trigger emp_sal before update of sal, dept on emp for each row\nbegin dbms_output.put_line('sal ' || :new.name); end;",
         "begin update emp set name = 'x' where id = 1; update emp set sal = 1 where id = 2; end;", "sal bob", ""},
        {"INSERTING, UPDATING ('column') and DELETING tell the events apart",
         "create trigger emp_iud after insert or update or delete on emp for each row\n"
         "begin\n  dbms_output.put_line(case when inserting then 'I' when updating('SAL') then 'U-sal' when updating then 'U'"
         " when deleting then 'D' end || ' ' || nvl(:new.id, :old.id));\nend;",
         "begin insert into emp (id) values (5); update emp set sal = 0 where id = 5; update emp set name = 'e' where id = 5;"
         " delete from emp where id = 5; end;",
         "I 5|U-sal 5|U 5|D 5", ""},
        {"a DELETE row trigger sees the rows as they were; INSERT ... SELECT fires per row",
         "create trigger emp_bd before delete on emp for each row\n"
         "begin insert into emp_log values ('gone ' || :old.name); end;\n/\n"
         "create trigger log_ai after insert on emp_log for each row\nbegin dbms_output.put_line(:new.msg); end;",
         "delete from emp where sal > 10", "gone ann|gone bob", ""},
        {"a trigger's DML fires the triggers of the table it changes",
         "create trigger log_ai after insert on emp_log for each row\nbegin dbms_output.put_line('logged ' || :new.msg); end;\n/\n"
         "create trigger emp_ai after insert on emp for each row\nbegin insert into emp_log values (:new.name); end;",
         "insert into emp (id, name) select id + 10, name || '2' from emp", "logged ann2|logged bob2", ""},
    };
    for (const FiringCase &c : cases) {
        SetUp();
        for (const QString &trigger : QString::fromUtf8(c.trigger).split(QStringLiteral("\n/\n")))
            exec(trigger);
        exec(QString::fromUtf8(c.dml));
        EXPECT_EQ(printedLines().toStdString(), c.printed) << c.what;
        if (*c.table) {
            EXPECT_EQ(rows(QStringLiteral("select id, name, sal, dept from emp order by id")).toStdString(), c.table) << c.what;
        }
    }
}

TEST_F(EmulatorTriggerTest, AnErrorInATriggerFailsTheStatementAndUndoesIt)
{
    exec(QStringLiteral("create trigger log_bi before insert on emp_log for each row\n"
                        "begin\n"
                        "  if :new.msg = 'bob' then\n"
                        "    raise_application_error(-20001, 'no logging of ' || :new.msg);\n"
                        "  end if;\n"
                        "end;"));
    exec(QStringLiteral("create trigger emp_au after update on emp for each row\nbegin\n  insert into emp_log values (:new.name);\nend;"));
    const OracleError error = errorOf(QStringLiteral("update emp set sal = 0"));
    EXPECT_EQ(error.code(), 20001);
    EXPECT_EQ(error.message(), QStringLiteral("ORA-20001: no logging of bob\n"
                                              "ORA-06512: at \"SCOTT.LOG_BI\", line 3\n"
                                              "ORA-04088: error during execution of trigger 'SCOTT.LOG_BI'\n"
                                              "ORA-06512: at \"SCOTT.EMP_AU\", line 2\n"
                                              "ORA-04088: error during execution of trigger 'SCOTT.EMP_AU'"));
    // Neither ann's update nor the log row its trigger wrote stay.
    EXPECT_EQ(rows(QStringLiteral("select sal from emp order by id")), QStringLiteral("50|150"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_log")).toInt(), 0);

    // A block sees it as any error, with its own line after the trigger's.
    const OracleError inBlock = errorOf(QStringLiteral("begin\n  update emp set sal = 0 where id = 2;\nend;"));
    EXPECT_TRUE(inBlock.message().endsWith(QStringLiteral("'SCOTT.EMP_AU'\nORA-06512: at line 2"))) << inBlock.message().toStdString();
}

TEST_F(EmulatorTriggerTest, DisabledTriggersDoNotFireAndInvalidOnesFailTheStatement)
{
    exec(QStringLiteral("create trigger emp_bi before insert on emp for each row\nbegin dbms_output.put_line('fired'); end;"));
    exec(QStringLiteral("alter trigger emp_bi disable"));
    exec(QStringLiteral("insert into emp (id) values (3)"));
    exec(QStringLiteral("alter trigger emp_bi enable"));
    exec(QStringLiteral("alter table emp disable all triggers"));
    exec(QStringLiteral("insert into emp (id) values (4)"));
    EXPECT_EQ(printedLines(), QString());
    exec(QStringLiteral("alter table emp enable all triggers"));
    exec(QStringLiteral("insert into emp (id) values (5)"));
    EXPECT_EQ(printedLines(), QStringLiteral("fired"));

    // A column the table does not have: compiled with errors, and it fails every statement it would fire on.
    exec(QStringLiteral("create or replace trigger emp_bi before insert on emp for each row\nbegin\n  :new.salary := 1;\nend;"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'EMP_BI'")).toString(), QStringLiteral("INVALID"));
    EXPECT_EQ(rows(QStringLiteral("select line, text from user_errors where name = 'EMP_BI'")),
              QStringLiteral("2,PLS-00049: bad bind variable 'NEW.SALARY'"));
    const OracleError invalid = errorOf(QStringLiteral("insert into emp (id) values (6)"));
    EXPECT_EQ(invalid.code(), 4098);
    EXPECT_EQ(invalid.message(), QStringLiteral("ORA-04098: trigger 'SCOTT.EMP_BI' is invalid and failed re-validation"));
    exec(QStringLiteral("update emp set sal = 1 where id = 6")); // not an event it fires on
}

TEST_F(EmulatorTriggerTest, ATriggerMadeInvalidByAChangeCompilesAgainWhenItFires)
{
    const auto status = [this](const char *trigger) {
        return rows(QStringLiteral("select o.status || ',' || t.status from user_objects o join user_triggers t "
                                   "on t.trigger_name = o.object_name where o.object_name = '%1'").arg(QLatin1StringView(trigger)));
    };
    exec(QStringLiteral("create function bonus return number is begin return 7; end;"));
    exec(QStringLiteral("alter table emp add (note varchar2(10))"));
    exec(QStringLiteral("create trigger emp_bi before insert on emp for each row\nbegin\n  :new.sal := bonus;\n  :new.note := 'new';\nend;"));
    exec(QStringLiteral("create trigger emp_bu before update on emp for each row disable\nbegin\n  :new.sal := bonus;\nend;"));
    exec(QStringLiteral("alter trigger emp_bu enable"));
    exec(QStringLiteral("alter table emp disable all triggers"));
    exec(QStringLiteral("alter table emp enable all triggers"));
    EXPECT_EQ(status("EMP_BI"), QStringLiteral("VALID,ENABLED")) << "switching triggers on and off leaves them valid";

    exec(QStringLiteral("create or replace function bonus return number is begin return 8; end;"));
    EXPECT_EQ(status("EMP_BI"), QStringLiteral("INVALID,ENABLED"));
    exec(QStringLiteral("insert into emp (id) values (3)"));
    EXPECT_EQ(rows(QStringLiteral("select sal, note from emp where id = 3")), QStringLiteral("8,new"));
    EXPECT_EQ(status("EMP_BI"), QStringLiteral("VALID,ENABLED"));
    // Compiled again, a trigger keeps the state ALTER TRIGGER gave it, not the one its source was created with.
    exec(QStringLiteral("update emp set sal = 0 where id = 1"));
    EXPECT_EQ(value(QStringLiteral("select sal from emp where id = 1")).toInt(), 8);
    EXPECT_EQ(status("EMP_BU"), QStringLiteral("VALID,ENABLED"));

    // The column it sets is gone: it stays invalid and fails the statement, which leaves no row.
    exec(QStringLiteral("alter table emp drop column note"));
    const OracleError invalid = errorOf(QStringLiteral("insert into emp (id) values (4)"));
    EXPECT_EQ(invalid.message(), QStringLiteral("ORA-04098: trigger 'SCOTT.EMP_BI' is invalid and failed re-validation"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp where id = 4")).toInt(), 0);
    EXPECT_EQ(status("EMP_BI"), QStringLiteral("INVALID,ENABLED"));
}

TEST_F(EmulatorTriggerTest, TriggersCannotEndTheTransactionOrNestWithoutEnd)
{
    exec(QStringLiteral("create trigger emp_ai after insert on emp for each row\nbegin\n  commit;\nend;"));
    const OracleError commit = errorOf(QStringLiteral("insert into emp (id) values (3)"));
    EXPECT_EQ(commit.code(), 4092);
    EXPECT_TRUE(commit.message().startsWith(QStringLiteral("ORA-04092: cannot COMMIT in a trigger\n"))) << commit.message().toStdString();
    exec(QStringLiteral("drop trigger emp_ai"));

    exec(QStringLiteral("create trigger log_ai after insert on emp_log for each row\nbegin\n  insert into emp_log values ('again');\nend;"));
    const OracleError endless = errorOf(QStringLiteral("insert into emp_log values ('first')"));
    EXPECT_EQ(endless.code(), 36);
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_log")).toInt(), 0);
}

} // namespace

TEST_F(EmulatorTriggerTest, InsteadOfTriggersChangeAViewsTablesForEachRowOfTheStatement)
{
    exec(QStringLiteral("create table dept (dept number, dname varchar2(20))"));
    exec(QStringLiteral("insert into dept values (10, 'Sales')"));
    exec(QStringLiteral("insert into dept values (20, 'Stock')"));
    exec(QStringLiteral("create view emp_dept as select e.id, e.name, e.sal, d.dname from emp e join dept d on d.dept = e.dept"));
    exec(QStringLiteral("create trigger emp_dept_io instead of insert or update or delete on emp_dept for each row\n"
                        "begin\n"
                        "  if inserting then\n"
                        "    insert into emp (id, name, sal, dept) select :new.id, :new.name, :new.sal, dept from dept where dname = :new.dname;\n"
                        "  elsif updating then\n"
                        "    if :new.sal < 0 then\n"
                        "      raise_application_error(-20002, 'no negative pay for ' || :old.name);\n"
                        "    end if;\n"
                        "    update emp set name = :new.name, sal = :new.sal, dept = (select dept from dept where dname = :new.dname) where id = :old.id;\n"
                        "  else\n"
                        "    delete from emp where id = :old.id;\n"
                        "  end if;\n"
                        "end;"));
    const QString emp = QStringLiteral("select id, name, sal, dept from emp order by id");

    EXPECT_EQ(exec(QStringLiteral("insert into emp_dept (id, name, sal, dname) values (3, 'cy', 70, 'Stock')")), 1);
    EXPECT_EQ(exec(QStringLiteral("update emp_dept v set sal = v.sal * 2, dname = :d where v.sal > :s"),
                   {{QStringLiteral("d"), QStringLiteral("Stock")}, {QStringLiteral("s"), 60}}), 2);
    EXPECT_EQ(rows(emp), QStringLiteral("1,ann,50,10|2,bob,300,20|3,cy,140,20"));
    EXPECT_EQ(exec(QStringLiteral("delete from emp_dept where dname = 'Stock'")), 2);
    EXPECT_EQ(rows(emp), QStringLiteral("1,ann,50,10"));

    // One row's failure undoes what the triggers did for the others.
    exec(QStringLiteral("insert into emp_dept (id, name, sal, dname) select id + 10, name || '2', -1, 'Sales' from emp"));
    const OracleError error = errorOf(QStringLiteral("update emp_dept set sal = sal - 10"));
    EXPECT_EQ(error.message(), QStringLiteral("ORA-20002: no negative pay for ann2\n"
                                              "ORA-06512: at \"SCOTT.EMP_DEPT_IO\", line 6\n"
                                              "ORA-04088: error during execution of trigger 'SCOTT.EMP_DEPT_IO'"));
    EXPECT_EQ(rows(emp), QStringLiteral("1,ann,50,10|11,ann2,-1,10"));

    // Without a trigger for the event, the view takes no change, as before.
    exec(QStringLiteral("create or replace trigger emp_dept_io instead of delete on emp_dept\nbegin\n  null;\nend;"));
    EXPECT_NE(errorOf(QStringLiteral("update emp_dept set sal = 1")).code(), 0);
    exec(QStringLiteral("drop trigger emp_dept_io"));
    EXPECT_NE(errorOf(QStringLiteral("delete from emp_dept")).code(), 0);
    EXPECT_EQ(rows(emp), QStringLiteral("1,ann,50,10|11,ann2,-1,10"));
}
