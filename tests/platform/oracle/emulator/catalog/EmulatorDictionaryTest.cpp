/*
 * Builds a small schema with DDL, then reads it back through the Oracle dictionary views and
 * compares names, types, texts and flags with what the statements declared. The fixture base class
 * supplies exec for statements, query for rows and value for a single result, while column
 * flattens a result into strings so that a whole listing compares in one step. SetUp gives each
 * test the same two tables, index, comments and view, and a test then adds, replaces or drops
 * objects of its own. Unquoted names are stored in upper case, so the lookups spell them that way.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorDictionaryTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the statements below run through what the
        // fixture prepares. After that dept precedes emp, because the foreign key in emp needs its
        // target, and the index, comments and view need emp.
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14) not null)"));
        // Three constraints carry names and the check on sal does not. The tests rely on this mix:
        // filtering on generated = 'USER NAME' must leave out the check, which is found by its
        // type instead.
        exec(QStringLiteral("create table emp (empno number(4), ename varchar2(10), deptno number(2) "
                            "constraint emp_dept_fk references dept, sal number(7,2) check (sal > 0), "
                            "constraint emp_pk primary key (empno), constraint emp_ename_uk unique (ename)) tablespace users"));
        exec(QStringLiteral("create index emp_deptno_ix on emp (deptno desc)"));
        exec(QStringLiteral("comment on table emp is 'Employees'"));
        exec(QStringLiteral("comment on column emp.sal is 'Monthly pay'"));
        exec(QStringLiteral("create or replace view emp_v as select empno, ename from emp"));
    }

    QStringList column(const QString &sql)
    {
        // Each row becomes its first value, or "first|second" when it has more than one; a third
        // column would be dropped silently. A null second value leaves the bar with nothing after
        // it, as in "NO|", and a whole number prints without decimals, so position 1 gives
        // "EMPNO|1".
        QStringList values;
        for (const DriverRow &row : query(sql))
            values.append(row.value(0).toString() + (row.size() > 1 ? u'|' + row.mid(1).value(0).toString() : QString()));
        return values;
    }
};

TEST_F(EmulatorDictionaryTest, ConstraintsKeepTheirNamesTypesAndReferences)
{
    EXPECT_EQ(column(QStringLiteral("select constraint_name, constraint_type from user_constraints where table_name = 'EMP' "
                                    "and generated = 'USER NAME' order by 1")),
              (QStringList{QStringLiteral("EMP_DEPT_FK|R"), QStringLiteral("EMP_ENAME_UK|U"), QStringLiteral("EMP_PK|P")}));
    // The foreign key names only the table dept, so the reference has to resolve to that table's
    // primary key constraint.
    EXPECT_EQ(value(QStringLiteral("select r_constraint_name from all_constraints where owner = 'SCOTT' and constraint_name = 'EMP_DEPT_FK'")),
              QStringLiteral("DEPT_PK"));
    EXPECT_EQ(value(QStringLiteral("select search_condition from user_constraints where table_name = 'EMP' and constraint_type = 'C'")),
              QStringLiteral("SAL > 0"));
    // A NOT NULL column counts as a check constraint of type C, with its condition made from the
    // quoted column name. dname is the one such column in DEPT, so the type alone selects it.
    EXPECT_EQ(value(QStringLiteral("select search_condition from user_constraints where table_name = 'DEPT' and constraint_type = 'C'")),
              QStringLiteral("\"DNAME\" IS NOT NULL"));
    EXPECT_EQ(column(QStringLiteral("select column_name, position from user_cons_columns where constraint_name = 'EMP_PK'")),
              QStringList{QStringLiteral("EMPNO|1")});
}

TEST_F(EmulatorDictionaryTest, ColumnsIndexesAndCommentsUseOracleColumns)
{
    EXPECT_EQ(column(QStringLiteral("select column_name, data_type from user_tab_columns where table_name = 'EMP' order by column_id")),
              (QStringList{QStringLiteral("EMPNO|NUMBER"), QStringLiteral("ENAME|VARCHAR2"), QStringLiteral("DEPTNO|NUMBER"),
                           QStringLiteral("SAL|NUMBER")}));
    const QList<DriverRow> sal = query(QStringLiteral("select data_precision, data_scale, nullable from all_tab_columns "
                                                      "where owner = 'SCOTT' and table_name = 'EMP' and column_name = 'SAL'"));
    // A fatal check, because first() on an empty list is undefined behaviour.
    ASSERT_EQ(sal.size(), 1);
    // Numbers arrive as doubles, hence 7.0 and 2.0 for number(7,2). The column stays nullable, as
    // its check on sal > 0 does not forbid null.
    EXPECT_EQ(sal.first(), (DriverRow{7.0, 2.0, QStringLiteral("Y")}));
    // Only EMP_DEPTNO_IX was created by an index statement. The other two come from the primary
    // key and unique constraints and take over their names.
    EXPECT_EQ(column(QStringLiteral("select index_name, uniqueness from user_indexes where table_name = 'EMP' order by 1")),
              (QStringList{QStringLiteral("EMP_DEPTNO_IX|NONUNIQUE"), QStringLiteral("EMP_ENAME_UK|UNIQUE"), QStringLiteral("EMP_PK|UNIQUE")}));
    EXPECT_EQ(value(QStringLiteral("select descend from user_ind_columns where index_name = 'EMP_DEPTNO_IX'")), QStringLiteral("DESC"));
    EXPECT_EQ(value(QStringLiteral("select comments from user_tab_comments where table_name = 'EMP'")), QStringLiteral("Employees"));
    EXPECT_EQ(value(QStringLiteral("select comments from all_col_comments where owner = 'SCOTT' and table_name = 'EMP' and column_name = 'SAL'")),
              QStringLiteral("Monthly pay"));
    // The stored text starts after AS and keeps the lower case of the statement, unlike the object
    // names.
    EXPECT_EQ(value(QStringLiteral("select text from user_views where view_name = 'EMP_V'")), QStringLiteral("select empno, ename from emp"));
}

TEST_F(EmulatorDictionaryTest, ObjectsFollowCreateAndDrop)
{
    exec(QStringLiteral("create sequence s"));
    exec(QStringLiteral("create synonym workers for emp"));
    // Sorting by type first gives INDEX, SEQUENCE, SYNONYM, TABLE, VIEW, which is why the two
    // tables stand next to each other near the end.
    EXPECT_EQ(column(QStringLiteral("select object_name, object_type from user_objects order by object_type, object_name")),
              (QStringList{QStringLiteral("EMP_DEPTNO_IX|INDEX"), QStringLiteral("S|SEQUENCE"), QStringLiteral("WORKERS|SYNONYM"),
                           QStringLiteral("DEPT|TABLE"), QStringLiteral("EMP|TABLE"), QStringLiteral("EMP_V|VIEW")}));
    exec(QStringLiteral("drop view emp_v"));
    exec(QStringLiteral("drop synonym workers"));
    // Dropping the table must also take its index and its column comments along. The view and the
    // synonym are dropped before it, so that DEPT and the sequence are all that remains.
    exec(QStringLiteral("drop table emp cascade constraints purge"));
    EXPECT_EQ(column(QStringLiteral("select object_name from user_objects order by 1")), (QStringList{QStringLiteral("DEPT"), QStringLiteral("S")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_col_comments where table_name = 'EMP'")), 0.0);
}

TEST_F(EmulatorDictionaryTest, StoredUnitsKeepSourceArgumentsAndCompileErrors)
{
    // The three line breaks split this text into four source lines, the count expected from
    // user_source. The stored text begins at the word package, without "create or replace", and a
    // line keeps its trailing line break.
    exec(QStringLiteral("create or replace package pay as\n  function net(p_gross in number, p_rate number default 0.2) return number;\n"
                        "  procedure book(p_empno in emp.empno%type, p_done out varchar2);\nend pay;"));
    exec(QStringLiteral("create procedure broken is\nbegin\n  null;\n"));
    EXPECT_EQ(column(QStringLiteral("select object_name, status from user_objects where object_type in ('PACKAGE', 'PROCEDURE') order by 1")),
              (QStringList{QStringLiteral("BROKEN|INVALID"), QStringLiteral("PAY|VALID")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_source where name = 'PAY' and type = 'PACKAGE'")), 4.0);
    EXPECT_EQ(value(QStringLiteral("select text from all_source where owner = 'SCOTT' and name = 'PAY' and line = 1")),
              QStringLiteral("package pay as\n"));
    const QList<DriverRow> errors = query(QStringLiteral("select line, text from user_errors where name = 'BROKEN'"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().at(0), 3.0);
    EXPECT_TRUE(errors.first().at(1).toString().startsWith(QLatin1StringView("PLS-00103")));
    // A function result has no argument name, so nvl labels it "(result)", and it sorts before
    // P_GROSS by position. The type of p_empno is given as emp.empno%type and must come out
    // resolved to NUMBER.
    EXPECT_EQ(column(QStringLiteral("select object_name || '.' || nvl(argument_name, '(result)'), in_out || ' ' || data_type "
                                    "from user_arguments where package_name = 'PAY' order by object_name, position")),
              (QStringList{QStringLiteral("BOOK.P_EMPNO|IN NUMBER"), QStringLiteral("BOOK.P_DONE|OUT VARCHAR2"),
                           QStringLiteral("NET.(result)|OUT NUMBER"), QStringLiteral("NET.P_GROSS|IN NUMBER"), QStringLiteral("NET.P_RATE|IN NUMBER")}));
    // Replacing the unit with a body that compiles has to reset both traces of the failure: the
    // status and the rows in user_errors.
    exec(QStringLiteral("create or replace procedure broken is begin null; end;"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'BROKEN'")), QStringLiteral("VALID"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors")), 0.0);
}

// An object type's attributes come from its stored specification, a subtype's supertype's first;
// they follow the type through CREATE OR REPLACE and DROP, and a collection type has none.
TEST_F(EmulatorDictionaryTest, TypeAttributesComeFromTheStoredObjectTypes)
{
    // NOT FINAL is needed for person_t to be created under this type. The attributes differ in how
    // they give their length: 40 characters, none at all, and a quoted name that must keep its
    // mixed case.
    exec(QStringLiteral("create type address_t as object (street varchar2(40 char), zip char, \"Note\" nvarchar2(20)) not final"));
    exec(QStringLiteral("create type person_t under address_t (born date, salary number(8,2), score number, rank integer, "
                        "weight float, at timestamp(3) with time zone, home ref address_t, boss scott.address_t, "
                        "photo blob, member function age return number)"));
    exec(QStringLiteral("create type names_t as table of varchar2(30)"));
    // Nulls are turned into "-" because Oracle concatenates null as an empty string, and a missing
    // length or precision could then not be told from its neighbour. The fields run number, name,
    // modifier, type owner, type name, length, precision, scale, character set, inherited.
    const QString columns = QStringLiteral("attr_no || ' ' || attr_name || ' ' || nvl(attr_type_mod, '-') || ' ' || "
                                           "nvl(attr_type_owner, '-') || ' ' || attr_type_name || ' ' || nvl(to_char(length), '-') || ' ' || "
                                           "nvl(to_char(precision), '-') || ' ' || nvl(to_char(scale), '-') || ' ' || "
                                           "nvl(character_set_name, '-') || ' ' || inherited");
    // For example, salary number(8,2) gives "5 SALARY - - NUMBER - 8 2 - NO|": no modifier, owner
    // or length, then precision 8 and scale 2. The fractional digits of timestamp(3) appear as
    // scale, a plain float gets precision 126, and char_used after the bar is empty for types
    // without characters.
    EXPECT_EQ(column(QStringLiteral("select %1, char_used from all_type_attrs where owner = 'SCOTT' and type_name = 'PERSON_T' "
                                    "order by attr_no").arg(columns)),
              (QStringList{QStringLiteral("1 STREET - - VARCHAR2 40 - - CHAR_CS YES|C"),
                           QStringLiteral("2 ZIP - - CHAR 1 - - CHAR_CS YES|B"),
                           QStringLiteral("3 Note - - NVARCHAR2 20 - - NCHAR_CS YES|C"),
                           QStringLiteral("4 BORN - - DATE - - - - NO|"),
                           QStringLiteral("5 SALARY - - NUMBER - 8 2 - NO|"),
                           QStringLiteral("6 SCORE - - NUMBER - - - - NO|"),
                           QStringLiteral("7 RANK - - INTEGER - - - - NO|"),
                           QStringLiteral("8 WEIGHT - - FLOAT - 126 - - NO|"),
                           QStringLiteral("9 AT - - TIMESTAMP WITH TIME ZONE - - 3 - NO|"),
                           QStringLiteral("10 HOME REF SCOTT ADDRESS_T - - - - NO|"),
                           QStringLiteral("11 BOSS - SCOTT ADDRESS_T - - - - NO|"),
                           QStringLiteral("12 PHOTO - - BLOB - - - - NO|")}));
    EXPECT_EQ(column(QStringLiteral("select attr_name from user_type_attrs where type_name = 'ADDRESS_T' order by attr_no")),
              (QStringList{QStringLiteral("STREET"), QStringLiteral("ZIP"), QStringLiteral("Note")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_type_attrs where type_name = 'NAMES_T'")), 0.0);

    // The subtype goes first because it depends on address_t, which is replaced next.
    exec(QStringLiteral("drop type person_t"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_type_attrs where type_name = 'PERSON_T'")), 0.0);
    exec(QStringLiteral("create or replace type address_t as object (city varchar2(30))"));
    EXPECT_EQ(column(QStringLiteral("select attr_name from all_type_attrs where owner = 'SCOTT' and type_name = 'ADDRESS_T'")),
              QStringList{QStringLiteral("CITY")});
}

TEST_F(EmulatorDictionaryTest, ViewsTheSessionWindowsRead)
{
    // The variable is not read again but keeps the second session open; with the fixture's own
    // session this makes the two rows counted below.
    const auto second = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$session where username = 'SCOTT'")), 2.0);
    EXPECT_EQ(value(QStringLiteral("select version from v$instance")), QStringLiteral("19.0.0.0.0"));
    EXPECT_EQ(value(QStringLiteral("select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'")), QStringLiteral("DD-MON-RR"));
    // Neither to_date nor to_char below names a format, so both depend on this setting: one to
    // read the string, the other to print it back unchanged.
    exec(QStringLiteral("alter session set nls_date_format = 'YYYY-MM-DD'"));
    EXPECT_EQ(value(QStringLiteral("select to_char(to_date('2024-01-02')) from dual")), QStringLiteral("2024-01-02"));
}

} // namespace
