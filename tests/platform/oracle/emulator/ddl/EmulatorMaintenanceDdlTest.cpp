#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorMaintenanceDdlTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2) primary key, dname varchar2(14))"));
        exec(QStringLiteral("create table emp (empno number(4) primary key, mgr number(4) references emp, "
                            "deptno number(2) constraint emp_dept_fk references dept)"));
        exec(QStringLiteral("create index emp_dept_ix on emp (deptno)"));
        exec(QStringLiteral("insert into dept values (10, 'A')"));
        exec(QStringLiteral("insert into emp values (1, null, 10)"));
        exec(QStringLiteral("insert into emp values (2, 1, 10)"));
        database->createUser(QStringLiteral("ADAMS"), QStringLiteral("adams"), PasswordHash::MinimumWorkFactor);
    }
};

TEST_F(EmulatorMaintenanceDdlTest, ReferencedTablesAreKeptFromDropAndTruncate)
{
    struct Case
    {
        const char *statement;
        int code;
    };
    const Case cases[] = {
        {"drop table dept", 2449},
        {"truncate table dept", 2266},
        {"alter index no_such_index rebuild", 1418},
        {"analyze table no_such_table compute statistics", 942},
        {"purge table emp", 38307},
        {"grant select on no_such_table to adams", 942},
        {"grant select on emp to no_such_user", 1917},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.statement)).code(), c.code) << c.statement;
    // A table that references only itself may be emptied.
    exec(QStringLiteral("create table node (id number primary key, parent number references node)"));
    exec(QStringLiteral("insert into node values (1, null)"));
    exec(QStringLiteral("truncate table node"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from node")), 0.0);
}

TEST_F(EmulatorMaintenanceDdlTest, CascadeConstraintsDropsTheForeignKeysAndKeepsTheRows)
{
    exec(QStringLiteral("drop table dept cascade constraints purge"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where constraint_type = 'R' and table_name = 'EMP'")), 1.0)
        << "the self-reference stays";
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp")), 2.0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = 'EMP_DEPT_IX'")), 1.0);
    exec(QStringLiteral("insert into emp values (3, 1, 99)"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp values (4, 42, null)")).code(), 2291) << "the remaining key still holds";
}

TEST_F(EmulatorMaintenanceDdlTest, GrantsAnalyzeRebuildAndCompileShowInTheDictionary)
{
    exec(QStringLiteral("grant select, update on emp to adams with grant option"));
    exec(QStringLiteral("grant select on dept to public"));
    exec(QStringLiteral("revoke update on emp from adams"));
    QStringList grants;
    for (const DriverRow &row : query(QStringLiteral("select grantee || ' ' || table_name || ' ' || privilege || ' ' || grantable "
                                                     "from all_tab_privs order by 1")))
        grants.append(row.first().toString());
    EXPECT_EQ(grants, (QStringList{QStringLiteral("ADAMS EMP SELECT YES"), QStringLiteral("PUBLIC DEPT SELECT NO")}));

    exec(QStringLiteral("analyze table emp compute statistics"));
    EXPECT_EQ(value(QStringLiteral("select num_rows from user_tables where table_name = 'EMP'")), 2.0);
    EXPECT_FALSE(value(QStringLiteral("select last_analyzed from user_tables where table_name = 'EMP'")).isNull());
    exec(QStringLiteral("alter index emp_dept_ix rebuild online"));
    const QString keyIndex = value(QStringLiteral("select index_name from user_indexes where table_name = 'DEPT'")).toString();
    exec(QStringLiteral("alter index %1 rebuild").arg(keyIndex));
    EXPECT_EQ(errorOf(QStringLiteral("alter index no_such_ix rebuild")).code(), 1418);
    exec(QStringLiteral("purge recyclebin"));

    // A view is invalid while its table is gone and valid again once it compiles.
    exec(QStringLiteral("create table scratch (x number)"));
    exec(QStringLiteral("create view scratch_v as select x from scratch"));
    exec(QStringLiteral("drop table scratch"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'SCRATCH_V'")), QStringLiteral("INVALID"));
    exec(QStringLiteral("create table scratch (x number)"));
    exec(QStringLiteral("alter view scratch_v compile"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'SCRATCH_V'")), QStringLiteral("VALID"));
    EXPECT_EQ(errorOf(QStringLiteral("create view broken_v as select y from scratch")).code(), 904);
    exec(QStringLiteral("create force view forced_v as select y from scratch"));
    for (int run = 0; run < 2; ++run)
        exec(QStringLiteral("create or replace view dual_v as select 1 a from dual"));
    EXPECT_EQ(value(QStringLiteral("select a from dual_v")), 1);
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'FORCED_V'")), QStringLiteral("INVALID"));
}

// A disabled constraint lets rows by; enabling it checks them, and keys keep their references.
TEST_F(EmulatorMaintenanceDdlTest, DisabledConstraintsLetRowsByAndAreCheckedWhenEnabled)
{
    const auto status = [this](const QString &constraint) {
        return value(QStringLiteral("select status || ' ' || validated from user_constraints where constraint_name = :n"),
                     {{QStringLiteral("n"), constraint}})
            .toString();
    };
    exec(QStringLiteral("alter table emp disable constraint emp_dept_fk"));
    EXPECT_EQ(status(QStringLiteral("EMP_DEPT_FK")), QStringLiteral("DISABLED NOT VALIDATED"));
    exec(QStringLiteral("insert into emp values (5, null, 99)"));
    exec(QStringLiteral("truncate table dept")); // only enabled foreign keys keep a table from being emptied
    exec(QStringLiteral("insert into dept values (10, 'A')"));
    EXPECT_EQ(errorOf(QStringLiteral("alter table emp enable constraint emp_dept_fk")).code(), 2298);
    EXPECT_EQ(status(QStringLiteral("EMP_DEPT_FK")), QStringLiteral("DISABLED NOT VALIDATED")) << "a failed enable changes nothing";
    exec(QStringLiteral("delete from emp where empno = 5"));
    exec(QStringLiteral("alter table emp enable novalidate constraint emp_dept_fk"));
    EXPECT_EQ(status(QStringLiteral("EMP_DEPT_FK")), QStringLiteral("ENABLED VALIDATED"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp values (6, null, 99)")).code(), 2291);

    // A referenced key goes only with CASCADE, which takes the foreign keys along; they cannot come
    // back before it.
    const QString key = value(QStringLiteral("select constraint_name from user_constraints where table_name = 'DEPT' "
                                             "and constraint_type = 'P'")).toString();
    EXPECT_EQ(errorOf(QStringLiteral("alter table dept disable primary key")).code(), 2297);
    exec(QStringLiteral("alter table dept disable primary key cascade"));
    EXPECT_EQ(status(QStringLiteral("EMP_DEPT_FK")), QStringLiteral("DISABLED NOT VALIDATED"));
    EXPECT_EQ(value(QStringLiteral("select nullable from user_tab_columns where table_name = 'DEPT' and column_name = 'DEPTNO'")),
              QStringLiteral("Y"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = :n"), {{QStringLiteral("n"), key}}), 0.0);
    exec(QStringLiteral("insert into dept values (10, 'again')"));
    EXPECT_EQ(errorOf(QStringLiteral("alter table emp enable constraint emp_dept_fk")).code(), 2270);
    EXPECT_EQ(errorOf(QStringLiteral("alter table dept enable primary key")).code(), 2437);
    exec(QStringLiteral("delete from dept where dname = 'again'"));
    exec(QStringLiteral("alter table dept enable constraint ") + key);
    exec(QStringLiteral("alter table emp modify constraint emp_dept_fk enable"));
    EXPECT_EQ(status(key) + u' ' + status(QStringLiteral("EMP_DEPT_FK")), QStringLiteral("ENABLED VALIDATED ENABLED VALIDATED"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'DEPT'")), 1.0);

    // Constraints written without a name keep the one they were given; NOT NULL makes the column
    // nullable while it is off. ADD ... DISABLE checks no row.
    exec(QStringLiteral("create table part (id number, qty number check (qty > 0), name varchar2(10) not null)"));
    exec(QStringLiteral("insert into part values (1, 5, 'bolt')"));
    const QString notNull = value(QStringLiteral("select constraint_name from user_constraints where table_name = 'PART' "
                                                 "and search_condition = '\"NAME\" IS NOT NULL'")).toString();
    exec(QStringLiteral("alter table part disable constraint ") + notNull);
    EXPECT_EQ(value(QStringLiteral("select nullable from user_tab_columns where table_name = 'PART' and column_name = 'NAME'")),
              QStringLiteral("Y"));
    exec(QStringLiteral("insert into part values (2, 1, null)"));
    exec(QStringLiteral("alter table part add constraint part_qty_ck check (qty < 3) disable"));
    EXPECT_EQ(status(QStringLiteral("PART_QTY_CK")), QStringLiteral("DISABLED NOT VALIDATED"));
    EXPECT_EQ(errorOf(QStringLiteral("alter table part enable constraint ") + notNull).code(), 2296);
    EXPECT_EQ(errorOf(QStringLiteral("alter table part enable constraint part_qty_ck")).code(), 2293);
    exec(QStringLiteral("update part set name = 'nut'"));
    exec(QStringLiteral("alter table part enable constraint ") + notNull);
    EXPECT_EQ(value(QStringLiteral("select nullable from user_tab_columns where table_name = 'PART' and column_name = 'NAME'")),
              QStringLiteral("N"));
    exec(QStringLiteral("alter table part drop constraint part_qty_ck"));
    QStringList constraints;
    for (const DriverRow &row : query(QStringLiteral("select constraint_name || ' ' || status from user_constraints "
                                                     "where table_name = 'PART' order by 1")))
        constraints.append(row.first().toString());
    EXPECT_EQ(constraints.size(), 2) << constraints.join(u',').toStdString();
    EXPECT_TRUE(constraints.contains(notNull + QStringLiteral(" ENABLED"))) << constraints.join(u',').toStdString();
    EXPECT_EQ(errorOf(QStringLiteral("alter table part disable constraint no_such")).code(), 2431);
    EXPECT_EQ(errorOf(QStringLiteral("alter table part modify (qty constraint part_qty_ck2 check (qty > 1) disable)")).code(), 3001);
}

TEST_F(EmulatorMaintenanceDdlTest, DependenciesQuotedNamesAndDisabledTriggers)
{
    exec(QStringLiteral("create view emp_v as select e.empno, d.dname from emp e join dept d on d.deptno = e.deptno"));
    exec(QStringLiteral("create sequence emp_seq"));
    exec(QStringLiteral("create package pay as procedure hire; end;"));
    exec(QStringLiteral("create package body pay as procedure hire is begin insert into emp (empno) values (emp_seq.nextval); end; end;"));
    exec(QStringLiteral("create trigger emp_bi before insert on emp for each row disable begin null; end;"));
    exec(QStringLiteral("create table \"Mixed Case\" (\"Id\" number)"));
    QStringList dependencies;
    for (const DriverRow &row : query(QStringLiteral("select name || ' ' || type || ' -> ' || referenced_name || ' ' || referenced_type "
                                                     "from user_dependencies order by 1")))
        dependencies.append(row.first().toString());
    EXPECT_EQ(dependencies, (QStringList{QStringLiteral("EMP_BI TRIGGER -> EMP TABLE"), QStringLiteral("EMP_V VIEW -> DEPT TABLE"),
                                         QStringLiteral("EMP_V VIEW -> EMP TABLE"), QStringLiteral("PAY PACKAGE BODY -> EMP TABLE"),
                                         QStringLiteral("PAY PACKAGE BODY -> EMP_SEQ SEQUENCE"),
                                         QStringLiteral("PAY PACKAGE BODY -> PAY PACKAGE")}));
    EXPECT_EQ(value(QStringLiteral("select status from user_triggers where trigger_name = 'EMP_BI'")), QStringLiteral("DISABLED"));
    EXPECT_EQ(value(QStringLiteral("select table_name from user_tables where table_name like 'Mixed%'")), QStringLiteral("Mixed Case"));
    EXPECT_EQ(value(QStringLiteral("select column_name from user_tab_columns where table_name = 'Mixed Case'")), QStringLiteral("Id"));
}

} // namespace

namespace {

TEST_F(EmulatorMaintenanceDdlTest, CompileDebugRecompilesThePartNamedAndRecordsDebugInformation)
{
    exec(QStringLiteral("create or replace package pk as procedure p; end;"));
    exec(QStringLiteral("create or replace package body pk as procedure p is begin null; end; end;"));
    exec(QStringLiteral("create or replace procedure pr is begin pk.p; end;"));
    const auto debugInfo = [this] {
        QStringList units;
        for (const DriverRow &row : query(QStringLiteral("select object_type, debuginfo from all_probe_objects "
                                                         "where owner = user and object_name in ('PK', 'PR') order by 1")))
            units.append(row.value(0).toString() + u'=' + row.value(1).toString());
        return units.join(u' ');
    };
    EXPECT_EQ(debugInfo(), "PACKAGE=F PACKAGE BODY=F PROCEDURE=F");
    struct Case
    {
        const char *statement;
        const char *debugInfo;
    };
    const Case cases[] = {
        {"alter package pk compile debug body", "PACKAGE=F PACKAGE BODY=T PROCEDURE=F"},
        {"alter package pk compile debug specification", "PACKAGE=T PACKAGE BODY=T PROCEDURE=F"},
        {"alter package pk compile specification", "PACKAGE=F PACKAGE BODY=T PROCEDURE=F"},
        {"alter package  pk compile debug", "PACKAGE=T PACKAGE BODY=T PROCEDURE=F"},
        {"alter procedure pr compile debug reuse settings", "PACKAGE=T PACKAGE BODY=T PROCEDURE=T"},
        {"alter package pk compile", "PACKAGE=F PACKAGE BODY=F PROCEDURE=T"},
        {"create or replace procedure pr is begin null; end;", "PACKAGE=F PACKAGE BODY=F PROCEDURE=F"},
        // The session's PLSQL_DEBUG gives what it compiles debug information; REUSE SETTINGS keeps the unit's.
        {"alter session set plsql_debug = true", "PACKAGE=F PACKAGE BODY=F PROCEDURE=F"},
        {"create or replace procedure pr is begin null; end;", "PACKAGE=F PACKAGE BODY=F PROCEDURE=T"},
        {"alter package pk compile body", "PACKAGE=F PACKAGE BODY=T PROCEDURE=T"},
        {"alter session set plsql_debug=false", "PACKAGE=F PACKAGE BODY=T PROCEDURE=T"},
        {"alter procedure pr compile reuse settings", "PACKAGE=F PACKAGE BODY=T PROCEDURE=T"},
        {"alter procedure pr compile", "PACKAGE=F PACKAGE BODY=T PROCEDURE=F"},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(c.statement));
        EXPECT_EQ(debugInfo(), QString::fromUtf8(c.debugInfo)) << c.statement;
    }
    EXPECT_EQ(errorOf(QStringLiteral("alter session set plsql_debug = maybe")).code(), 96);
    // Compiling the specification leaves the body as it was: valid, with its debug information.
    exec(QStringLiteral("alter package pk compile debug"));
    exec(QStringLiteral("alter package pk compile specification"));
    EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'PK' and object_type = 'PACKAGE BODY'")),
              QStringLiteral("VALID"));
    EXPECT_EQ(debugInfo(), "PACKAGE=F PACKAGE BODY=T PROCEDURE=F");
}

} // namespace

namespace {

class EmulatorIndexAndKeyDdlTest : public EmulatorMaintenanceDdlTest
{
protected:
    QString ddlOf(const char *type, const char *name)
    {
        return value(QStringLiteral("select dbms_metadata.get_ddl('%1', '%2') from dual").arg(QLatin1StringView(type), QLatin1StringView(name)))
            .toString()
            .simplified();
    }
};

TEST_F(EmulatorIndexAndKeyDdlTest, IndexExpressionsCompressionLocalityAndStorageShowAndComeBackInTheirDdl)
{
    exec(QStringLiteral("alter table dept add (loc varchar2(13))"));
    exec(QStringLiteral("create index dept_up on dept (upper(dname), substr(loc, 1, 3) desc, deptno)"));
    exec(QStringLiteral("create index dept_c on dept (loc, dname) compress 1 tablespace users pctfree 20 initrans 4 "
                        "storage (initial 64k next 1m maxextents unlimited) nologging"));
    exec(QStringLiteral("create table sales (id number, d date) partition by range (d) (partition p1 values less than "
                        "(date '2020-01-01'), partition p2 values less than (maxvalue))"));
    exec(QStringLiteral("create index sales_d on sales (d) local"));
    EXPECT_EQ(query(QStringLiteral("select index_type, compression, prefix_length, pct_free, ini_trans, initial_extent, next_extent, "
                                   "max_extents, logging, partitioned from user_indexes where index_name in ('DEPT_UP', 'DEPT_C', "
                                   "'SALES_D') order by index_name")),
              (QList<DriverRow>{{"NORMAL", "ENABLED", 1.0, 20.0, 4.0, 65536.0, 1048576.0, 2147483645.0, "NO", "NO"},
                                {"FUNCTION-BASED NORMAL", "DISABLED", QVariant(), 10.0, 2.0, 65536.0, 1048576.0, 2147483645.0, "YES", "NO"},
                                {"NORMAL", "DISABLED", QVariant(), 10.0, 2.0, 65536.0, 1048576.0, 2147483645.0, "YES", "YES"}}));
    EXPECT_EQ(query(QStringLiteral("select c.column_name, e.column_expression, c.descend from user_ind_columns c, user_ind_expressions e "
                                   "where c.index_name = 'DEPT_UP' and e.index_name(+) = c.index_name "
                                   "and e.column_position(+) = c.column_position order by c.column_position")),
              (QList<DriverRow>{{"SYS_NC00004$", "UPPER(\"DNAME\")", "ASC"},
                                {"SYS_NC00005$", "SUBSTR(\"LOC\",1,3)", "DESC"},
                                {"DEPTNO", QVariant(), "ASC"}}));
    EXPECT_EQ(query(QStringLiteral("select index_name, table_name, partitioning_type, locality, alignment from user_part_indexes")),
              (QList<DriverRow>{{"SALES_D", "SALES", "RANGE", "LOCAL", "PREFIXED"}}));

    exec(QStringLiteral("alter index dept_c rebuild compress 2"));
    EXPECT_EQ(ddlOf("INDEX", "DEPT_C"), QStringLiteral("CREATE INDEX \"SCOTT\".\"DEPT_C\" ON \"SCOTT\".\"DEPT\" (\"LOC\", \"DNAME\") "
                                                      "PCTFREE 20 INITRANS 4 STORAGE(INITIAL 65536 NEXT 1048576 MAXEXTENTS 2147483645) "
                                                      "TABLESPACE \"USERS\" NOLOGGING COMPRESS 2"));
    exec(QStringLiteral("alter index dept_c rebuild nocompress"));
    exec(QStringLiteral("alter index dept_up rename to dept_names"));
    EXPECT_EQ(value(QStringLiteral("select compression from user_indexes where index_name = 'DEPT_C'")), QStringLiteral("DISABLED"));
    const QString expressions = ddlOf("INDEX", "DEPT_NAMES");
    EXPECT_EQ(expressions, QStringLiteral("CREATE INDEX \"SCOTT\".\"DEPT_NAMES\" ON \"SCOTT\".\"DEPT\" (UPPER(\"DNAME\"), "
                                          "SUBSTR(\"LOC\",1,3) DESC, \"DEPTNO\")"));
    EXPECT_EQ(ddlOf("INDEX", "SALES_D"), QStringLiteral("CREATE INDEX \"SCOTT\".\"SALES_D\" ON \"SCOTT\".\"SALES\" (\"D\") LOCAL"));
    EXPECT_EQ(errorOf(QStringLiteral("create index dept_big on dept (dname) storage (initial 99999999999999999T)")).code(), 2017)
        << "a size beyond 64 bits is refused, not wrapped";

    // The DDL made again gives the same dictionary rows; a dropped index leaves no attributes behind.
    exec(QStringLiteral("drop index dept_names"));
    exec(QStringLiteral("create index dept_names on dept (deptno)"));
    EXPECT_EQ(value(QStringLiteral("select index_type from user_indexes where index_name = 'DEPT_NAMES'")), QStringLiteral("NORMAL"));
    exec(QStringLiteral("drop index dept_names"));
    exec(expressions);
    EXPECT_EQ(value(QStringLiteral("select column_expression from user_ind_expressions where index_name = 'DEPT_NAMES' "
                                   "and column_position = 2")),
              QStringLiteral("SUBSTR(\"LOC\",1,3)"));
}

TEST_F(EmulatorIndexAndKeyDdlTest, AReferencedKeyIsDroppedOnlyWithCascadeWhichTakesItsForeignKeys)
{
    exec(QStringLiteral("alter table dept add (code varchar2(3) constraint dept_code_uk unique)"));
    exec(QStringLiteral("alter table emp add (dept_code varchar2(3) references dept (code))"));
    struct Case
    {
        const char *statement;
        int code;
    };
    const Case refused[] = {
        {"alter table dept drop primary key", 2273},
        {"alter table dept drop unique (code)", 2273},
        {"alter table dept drop constraint dept_code_uk", 2273},
        {"alter table emp drop primary key", 2273}, // the manager key references it
    };
    for (const Case &c : refused)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.statement)).code(), c.code) << c.statement;

    exec(QStringLiteral("alter table dept drop primary key cascade"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where constraint_name = 'EMP_DEPT_FK'")), 0.0)
        << "the foreign key went with the key";
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'EMP' and constraint_type = 'R'")), 2.0)
        << "the keys on DEPT_CODE_UK and on EMP itself stay";
    EXPECT_EQ(value(QStringLiteral("select nullable from user_tab_columns where table_name = 'DEPT' and column_name = 'DEPTNO'")),
              QStringLiteral("Y"))
        << "the key's column was NOT NULL for the key's sake";
    exec(QStringLiteral("insert into emp values (3, 1, 99, null)"));
    exec(QStringLiteral("alter table dept drop constraint dept_code_uk cascade"));
    exec(QStringLiteral("alter table emp drop primary key cascade"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where constraint_type in ('P', 'U', 'R')")), 0.0);
}

TEST_F(EmulatorIndexAndKeyDdlTest, AnIdentityColumnsDdlSaysHowItGeneratesAndRunsAgain)
{
    exec(QStringLiteral("create table ticket (id number generated by default on null as identity (start with 10 increment by 5), "
                        "note varchar2(20))"));
    const QString ddl = ddlOf("TABLE", "TICKET");
    EXPECT_EQ(ddl, QStringLiteral("CREATE TABLE \"SCOTT\".\"TICKET\" (\"ID\" NUMBER GENERATED BY DEFAULT ON NULL AS IDENTITY MINVALUE 1 "
                                  "INCREMENT BY 5 START WITH 10 CACHE 20 NOORDER NOCYCLE NOT NULL, \"NOTE\" VARCHAR2(20) )"));
    exec(QStringLiteral("drop table ticket purge"));
    exec(ddl);
    exec(QStringLiteral("insert into ticket (note) values ('a')"));
    EXPECT_EQ(value(QStringLiteral("select id from ticket")), 10.0);
    EXPECT_EQ(query(QStringLiteral("select generation_type, identity_options from user_tab_identity_cols where table_name = 'TICKET'")).size(), 1);
}

TEST_F(EmulatorIndexAndKeyDdlTest, DeferrableConstraintsKeepTheirStateThroughAlterAndTheirDdl)
{
    exec(QStringLiteral("create table slot (id number constraint slot_pk primary key deferrable initially deferred, "
                        "u number constraint slot_u unique deferrable, r number constraint slot_r references slot deferrable "
                        "initially deferred, c number constraint slot_c check (c > 0) not deferrable)"));
    exec(QStringLiteral("alter table slot add constraint slot_rc unique (r, c) deferrable initially deferred"));
    exec(QStringLiteral("alter table slot disable constraint slot_rc"));
    exec(QStringLiteral("alter table slot enable constraint slot_rc"));
    const QList<DriverRow> states{{"SLOT_C", "NOT DEFERRABLE", "IMMEDIATE"},
                                  {"SLOT_PK", "DEFERRABLE", "DEFERRED"},
                                  {"SLOT_R", "DEFERRABLE", "DEFERRED"},
                                  {"SLOT_RC", "DEFERRABLE", "DEFERRED"},
                                  {"SLOT_U", "DEFERRABLE", "IMMEDIATE"}};
    const QString stateQuery = QStringLiteral("select constraint_name, deferrable, deferred from user_constraints where table_name = 'SLOT' "
                                              "order by 1");
    EXPECT_EQ(query(stateQuery), states);
    const QString ddl = ddlOf("TABLE", "SLOT");
    EXPECT_TRUE(ddl.contains(QStringLiteral("CONSTRAINT \"SLOT_PK\" PRIMARY KEY (\"ID\") DEFERRABLE INITIALLY DEFERRED"))) << qPrintable(ddl);
    exec(QStringLiteral("drop table slot purge"));
    exec(ddl);
    EXPECT_EQ(query(stateQuery), states);
}

} // namespace

namespace {

// A column's type must be Oracle's or a stored type's, in CREATE TABLE and in the table editor's ALTER TABLE.
TEST_F(EmulatorMaintenanceDdlTest, AColumnOfNoKnownTypeIsRefused)
{
    const std::pair<const char *, int> refused[] = {
        {"create table w_bad (x bogustype)", 902},
        {"create table w_bad (id number, x bogustype(5))", 902},
        {"alter table emp add (x bogustype(5))", 902},
    };
    for (const auto &[sql, code] : refused) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(errorOf(QString::fromUtf8(sql)).code(), code);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'W_BAD'")).toLongLong(), 0);
    exec(QStringLiteral("create type w_point as object (x number)"));
    exec(QStringLiteral("create table w_good (p w_point, n number(5) not null, t timestamp(3) default systimestamp, v as (n * 2))"));
    EXPECT_EQ(value(QStringLiteral("select data_type from user_tab_columns where table_name = 'W_GOOD' and column_name = 'P'")).toString(), u"W_POINT");
}

} // namespace
