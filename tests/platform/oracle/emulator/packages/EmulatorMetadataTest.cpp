#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorMetadataTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        const char *schema[] = {
            "create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14 char) not null, "
            "loc varchar2(13) default 'HQ', constraint dept_dname_uk unique (dname))",
            "create table emp (empno number(4) primary key, ename varchar2(10) constraint emp_ename_nn not null, "
            "sal number(7,2) constraint emp_sal_ck check (sal > 0), hired date, notes clob, "
            "deptno number(2) constraint emp_dept_fk references dept on delete cascade, mgr number(4) references emp)",
            "alter table emp add constraint emp_sal_max_ck check (sal < 100000) disable",
            "create index emp_name_ix on emp (ename, hired desc)",
            "create view emp_v as select empno, ename from emp where sal > 1000",
            "create sequence emp_seq start with 100 increment by 10 nocache",
            "create synonym staff for emp",
            "comment on table emp is 'People'",
            "comment on column emp.sal is 'Monthly, in dollars'",
            "create procedure hello is begin null; end;",
            "create package tools as procedure p; end tools;",
            "create package body tools as procedure p is begin null; end; end tools;",
            "create trigger emp_bi before insert on emp for each row disable begin :new.ename := upper(:new.ename); end;",
        };
        for (const char *statement : schema)
            exec(QString::fromUtf8(statement));
    }

    QString ddl(const QString &call, const QVariantMap &values = {})
    {
        return clobOf(call, values);
    }

    // What the dictionary says of a schema's objects, without generated names.
    QStringList catalogue(const QString &owner)
    {
        const QVariantMap o{{QStringLiteral("o"), owner}};
        QStringList lines;
        const QString queries[] = {
            QStringLiteral("select object_type || ' ' || object_name || ' ' || status from all_objects where owner = :o order by 1"),
            QStringLiteral("select table_name || '.' || column_name || ' ' || data_type || ' ' || data_length || ' ' || data_precision "
                           "|| ' ' || data_scale || ' ' || nullable || ' ' || data_default from all_tab_columns where owner = :o "
                           "order by table_name, column_id"),
            QStringLiteral("select table_name || ' ' || constraint_type || ' ' || case when generated = 'USER NAME' then constraint_name "
                           "end || ' ' || search_condition || ' ' || delete_rule || ' ' || status from all_constraints where owner = :o order by 1"),
            QStringLiteral("select c.table_name || ' ' || c.constraint_type || ' ' || k.column_name || ' ' || k.position "
                           "from all_constraints c join all_cons_columns k on k.owner = c.owner and k.constraint_name = c.constraint_name "
                           "where c.owner = :o order by 1"),
            QStringLiteral("select i.index_name || ' ' || i.uniqueness || ' ' || c.column_name || ' ' || c.descend from all_indexes i "
                           "join all_ind_columns c on c.index_owner = i.owner and c.index_name = i.index_name "
                           "where i.owner = :o and i.generated = 'N' order by 1"),
            QStringLiteral("select sequence_name || ' ' || increment_by || ' ' || last_number || ' ' || cache_size from all_sequences "
                           "where sequence_owner = :o"),
            QStringLiteral("select synonym_name || ' ' || table_name from all_synonyms where owner = :o"),
            QStringLiteral("select trigger_name || ' ' || status || ' ' || table_name from all_triggers where owner = :o"),
            QStringLiteral("select table_name || ' ' || comments from all_tab_comments where owner = :o and comments is not null"),
            QStringLiteral("select table_name || '.' || column_name || ' ' || comments from all_col_comments where owner = :o "
                           "and comments is not null"),
        };
        for (const QString &sql : queries) {
            for (const DriverRow &row : query(sql, o))
                lines.append(row.value(0).toString());
        }
        return lines;
    }
};

// The DDL of every object, run in another schema, rebuilds the same catalogue.
TEST_F(EmulatorMetadataTest, DdlRunBackIntoAFreshSchemaYieldsTheSameCatalogue)
{
    exec(QStringLiteral("begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'EMIT_SCHEMA', false); end;"));
    QStringList statements;
    const char *objects[][2] = {{"TABLE", "DEPT"},       {"TABLE", "EMP"},         {"INDEX", "EMP_NAME_IX"}, {"VIEW", "EMP_V"},
                                {"SEQUENCE", "EMP_SEQ"}, {"SYNONYM", "STAFF"},     {"PROCEDURE", "HELLO"},   {"PACKAGE_SPEC", "TOOLS"},
                                {"PACKAGE_BODY", "TOOLS"}, {"TRIGGER", "EMP_BI"}};
    for (const auto &[type, name] : objects)
        statements.append(ddl(QStringLiteral("dbms_metadata.get_ddl(:t, :n)"),
                              {{QStringLiteral("t"), QString::fromLatin1(type)}, {QStringLiteral("n"), QString::fromLatin1(name)}}));
    statements.append(ddl(QStringLiteral("dbms_metadata.get_dependent_ddl('COMMENT', 'EMP')")));
    EXPECT_TRUE(statements.at(1).contains(QLatin1StringView("REFERENCES \"DEPT\" (\"DEPTNO\") ON DELETE CASCADE"))) << statements.at(1).toStdString();
    EXPECT_TRUE(statements.at(1).contains(QLatin1StringView("CHECK (SAL < 100000) DISABLE"))) << statements.at(1).toStdString();
    EXPECT_TRUE(statements.at(9).contains(QLatin1StringView("ALTER TRIGGER \"EMP_BI\" DISABLE"))) << statements.at(9).toStdString();

    database->createUser(QStringLiteral("COPY"), QStringLiteral("copy"), PasswordHash::MinimumWorkFactor);
    const auto copy = logon(QStringLiteral("COPY"), QStringLiteral("copy"));
    for (const QString &text : std::as_const(statements)) {
        // One call may hold several statements (a comment per line, a trigger and its ALTER).
        QString rest = text;
        const bool plsql = text.contains(QLatin1StringView("PROCEDURE")) || text.contains(QLatin1StringView("PACKAGE"))
            || text.contains(QLatin1StringView("TRIGGER"));
        const QStringList parts = plsql ? rest.split(QStringLiteral("\nALTER ")) : rest.split(QStringLiteral("\n   COMMENT "));
        for (int i = 0; i < parts.size(); ++i) {
            QString part = parts.at(i).trimmed();
            if (part.isEmpty())
                continue;
            if (i > 0)
                part.prepend(plsql ? QStringLiteral("ALTER ") : QStringLiteral("COMMENT "));
            exec(part, {}, copy.get());
        }
    }
    QStringList original = catalogue(QStringLiteral("SCOTT"));
    QStringList rebuilt = catalogue(QStringLiteral("COPY"));
    EXPECT_EQ(rebuilt.join(u'\n').toStdString(), original.join(u'\n').toStdString());
}

TEST_F(EmulatorMetadataTest, DependentDdlXmlAndErrors)
{
    EXPECT_TRUE(ddl(QStringLiteral("dbms_metadata.get_dependent_ddl(object_type => 'INDEX', base_object_name => 'EMP')"))
                    .contains(QLatin1StringView("CREATE INDEX \"SCOTT\".\"EMP_NAME_IX\" ON \"SCOTT\".\"EMP\" (\"ENAME\", \"HIRED\" DESC)")));
    const QString xml = ddl(QStringLiteral("dbms_metadata.get_xml('TABLE', 'DEPT')"));
    EXPECT_TRUE(xml.contains(QLatin1StringView("<NAME>DNAME</NAME>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1StringView("<OWNER_NAME>SCOTT</OWNER_NAME>")));
    exec(QStringLiteral("begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'SQLTERMINATOR', true); end;"));
    EXPECT_TRUE(ddl(QStringLiteral("dbms_metadata.get_ddl('SEQUENCE', 'EMP_SEQ')")).trimmed().endsWith(u';'));
    struct Case
    {
        const char *call;
        int code;
    };
    const Case cases[] = {
        {"dbms_metadata.get_ddl('TABLE', 'NOTHING')", 31603},
        {"dbms_metadata.get_dependent_ddl('OBJECT_GRANT', 'DEPT')", 31608},
        {"dbms_metadata.get_dependent_ddl('CONSTRAINT', 'DEPT')", 31608},
    };
    for (const Case &c : cases) {
        try {
            ddl(QString::fromUtf8(c.call));
            ADD_FAILURE() << "no error from " << c.call;
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), c.code) << c.call;
        }
    }
}

} // namespace
