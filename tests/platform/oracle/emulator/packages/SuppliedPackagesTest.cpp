#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class SuppliedPackagesTest : public EmulatorFixture
{
protected:
    // The value of a PL/SQL expression, read through an out bind.
    QVariant evaluated(const QString &expression, OracleType type = OracleType::String)
    {
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("begin :r := %1; end;").arg(expression));
        std::vector<BindValue> binds(1);
        binds[0].name = QStringLiteral("r");
        binds[0].type = type;
        binds[0].direction = BindDirection::Out;
        cursor->execute(binds);
        return binds[0].value;
    }

    // The Oracle error code an expression raises, 0 when it raises none.
    int errorCode(const QString &expression)
    {
        try {
            evaluated(expression);
        } catch (const OracleError &error) {
            return error.code();
        }
        return 0;
    }
};

struct PackageCase
{
    const char *expression;
    QVariant expected; // an int: the Oracle error code expected instead of a value
};

// Names and literals as the package reference describes them: ENQUOTE_NAME capitalizes unless told
// not to and leaves a quoted name as it is; ENQUOTE_LITERAL adds quotes unless present and refuses an
// unpaired one; SQL_OBJECT_NAME wants an object that exists.
TEST_F(SuppliedPackagesTest, AssertChecksAndQuotes)
{
    exec(QStringLiteral("create table dept (deptno number)"));
    const PackageCase cases[] = {
        {"dbms_assert.noop('any text; really')", QStringLiteral("any text; really")},
        {"dbms_assert.simple_sql_name('EMP_1$')", QStringLiteral("EMP_1$")},
        {"dbms_assert.simple_sql_name('  emp  ')", QStringLiteral("  emp  ")},
        {"dbms_assert.simple_sql_name('\"my name\"')", QStringLiteral("\"my name\"")},
        {"dbms_assert.simple_sql_name('1abc')", 44003},
        {"dbms_assert.simple_sql_name('a b')", 44003},
        {"dbms_assert.simple_sql_name('emp; drop table x')", 44003},
        {"dbms_assert.sql_object_name('dept')", QStringLiteral("dept")},
        {"dbms_assert.sql_object_name('scott.dept')", QStringLiteral("scott.dept")},
        {"dbms_assert.sql_object_name('nosuch')", 44002},
        {"dbms_assert.sql_object_name('dept where 1=1')", 44002},
        {"dbms_assert.enquote_name('emp')", QStringLiteral("\"EMP\"")},
        {"dbms_assert.enquote_name('emp', false)", QStringLiteral("\"emp\"")},
        {"dbms_assert.enquote_name('\"Emp\"')", QStringLiteral("\"Emp\"")},
        {"dbms_assert.enquote_name('a\"b')", 44003},
        {"dbms_assert.enquote_literal('abc')", QStringLiteral("'abc'")},
        {"dbms_assert.enquote_literal('it''''s')", QStringLiteral("'it''s'")},
        {"dbms_assert.enquote_literal('''x''')", QStringLiteral("'x'")},
        {"dbms_assert.enquote_literal('it''s')", 6502},
    };
    for (const PackageCase &c : cases) {
        const QString expression = QString::fromUtf8(c.expression);
        if (c.expected.typeId() == QMetaType::Int)
            EXPECT_EQ(errorCode(expression), c.expected.toInt()) << c.expression;
        else
            EXPECT_EQ(evaluated(expression), c.expected) << c.expression;
    }
}

// RAW pieces by the byte; a text given for a RAW is hexadecimal.
TEST_F(SuppliedPackagesTest, RawCastsMeasuresAndCuts)
{
    EXPECT_EQ(value(QStringLiteral("select utl_raw.cast_to_raw('AB') from dual")), QVariant(QByteArray("AB")));
    EXPECT_EQ(value(QStringLiteral("select utl_raw.cast_to_varchar2('414243') from dual")), QStringLiteral("ABC"));
    EXPECT_EQ(value(QStringLiteral("select utl_raw.length(utl_raw.cast_to_raw('h\u00e9llo')) from dual")).toInt(), 6);
    EXPECT_EQ(value(QStringLiteral("select utl_raw.cast_to_raw(null) from dual")), QVariant());
    const PackageCase cases[] = {
        {"select utl_raw.substr('0102030405', 2, 3) from dual", QByteArray::fromHex("020304")},
        {"select utl_raw.substr('0102030405', -2) from dual", QByteArray::fromHex("0405")},
        {"select utl_raw.concat('01', '02', null, '03') from dual", QByteArray::fromHex("010203")},
        {"select utl_raw.cast_to_varchar2(utl_raw.concat(utl_raw.cast_to_raw('ab'), utl_raw.cast_to_raw('cd'))) from dual", QStringLiteral("abcd")},
        {"select utl_raw.substr('0102', 0, 1) from dual", 6502},
        {"select utl_raw.substr('0102', 2, 5) from dual", 6502},
        {"select utl_raw.substr('0102', 1, 0) from dual", 6502},
        {"select utl_raw.cast_to_varchar2('zz') from dual", 1465},
    };
    for (const PackageCase &c : cases) {
        const QString sql = QString::fromUtf8(c.expression);
        if (c.expected.typeId() == QMetaType::Int)
            EXPECT_EQ(errorOf(sql).code(), c.expected.toInt()) << c.expression;
        else
            EXPECT_EQ(value(sql), c.expected) << c.expression;
    }
}

// The call stack names each running unit, innermost first, with the line it runs; the error stack
// and backtrace name the handled error and where it was raised.
TEST_F(SuppliedPackagesTest, UtilityFormatsTheStacks)
{
    exec(QStringLiteral("create procedure inner_p is\nbegin\n  dbms_output.put_line(dbms_utility.format_call_stack);\nend;"));
    exec(QStringLiteral("create procedure outer_p is\nbegin\n  null;\n  inner_p;\nend;"));
    exec(QStringLiteral("begin dbms_output.enable; end;"));
    exec(QStringLiteral("begin\n  outer_p;\nend;"));
    const QStringList lines = printedLines().split(u'|');
    ASSERT_EQ(lines.size(), 7) << printedLines().toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("----- PL/SQL Call Stack -----"));
    EXPECT_EQ(lines.at(1), QStringLiteral("  object      line  object"));
    EXPECT_EQ(lines.at(2), QStringLiteral("  handle    number  name"));
    const QRegularExpression line(QStringLiteral("^[0-9A-F]{16} +(\\d+)  (.+)$"));
    const QStringList expected = {QStringLiteral("3|procedure SCOTT.INNER_P"), QStringLiteral("4|procedure SCOTT.OUTER_P"),
                                  QStringLiteral("2|anonymous block")};
    for (int i = 0; i < expected.size(); ++i) {
        const auto match = line.match(lines.at(3 + i));
        ASSERT_TRUE(match.hasMatch()) << lines.at(3 + i).toStdString();
        EXPECT_EQ(match.captured(1) + u'|' + match.captured(2), expected.at(i));
    }
    EXPECT_EQ(lines.at(6), QString());

    exec(QStringLiteral("declare\n  n number;\nbegin\n  n := 1 / 0;\nexception when others then\n"
                        "  dbms_output.put_line(dbms_utility.format_error_stack);\n"
                        "  dbms_output.put_line(dbms_utility.format_error_backtrace);\nend;"));
    EXPECT_EQ(printedLines(), QStringLiteral("ORA-01476: divisor is equal to zero||ORA-06512: at line 4|"));
}

// A dynamic query with a bind read column by column, DML's row count, a block's out bind, the
// description of a select list, DDL run at parse, and a cursor number that is not open.
TEST_F(SuppliedPackagesTest, DynamicSqlRunsStatementsByCursorNumber)
{
    exec(QStringLiteral("create table emp (empno number, ename varchar2(10), sal number(7,2))"));
    exec(QStringLiteral("insert into emp values (1, 'KING', 5000)"));
    exec(QStringLiteral("insert into emp values (2, 'SCOTT', 3000)"));
    exec(QStringLiteral("insert into emp values (3, 'ADAMS', 1100)"));
    exec(QStringLiteral("begin dbms_output.enable; end;"));
    exec(QStringLiteral(
        "declare\n"
        "  c integer := dbms_sql.open_cursor;\n"
        "  n integer;\n"
        "  name varchar2(10);\n"
        "  sal number;\n"
        "  cols integer;\n"
        "  d dbms_sql.desc_tab;\n"
        "begin\n"
        "  dbms_sql.parse(c, 'select ename, sal from emp where sal > :low order by sal', dbms_sql.native);\n"
        "  dbms_sql.bind_variable(c, ':low', 2000);\n"
        "  dbms_sql.define_column(c, 1, name, 10);\n"
        "  dbms_sql.define_column(c, 2, sal);\n"
        "  n := dbms_sql.execute(c);\n"
        "  while dbms_sql.fetch_rows(c) > 0 loop\n"
        "    dbms_sql.column_value(c, 1, name);\n"
        "    dbms_sql.column_value(c, 2, sal);\n"
        "    dbms_output.put_line(name || '=' || sal);\n"
        "  end loop;\n"
        "  dbms_sql.describe_columns(c, cols, d);\n"
        "  dbms_output.put_line(cols || ':' || d(1).col_name || '/' || d(1).col_type || ',' || d(2).col_name || '/' || d(2).col_type);\n"
        "  dbms_sql.parse(c, 'update emp set sal = sal + 1 where sal < :high', dbms_sql.native);\n"
        "  dbms_sql.bind_variable(c, 'high', 4000);\n"
        "  dbms_output.put_line('updated ' || dbms_sql.execute(c));\n"
        "  dbms_sql.parse(c, 'begin :x := :x * 2; end;', dbms_sql.native);\n"
        "  dbms_sql.bind_variable(c, 'x', 21);\n"
        "  n := dbms_sql.execute(c);\n"
        "  dbms_sql.variable_value(c, 'x', n);\n"
        "  dbms_output.put_line('block ' || n);\n"
        "  dbms_sql.parse(c, 'create table made_at_parse (id number)', dbms_sql.native);\n"
        "  if dbms_sql.is_open(c) then dbms_output.put_line('open'); end if;\n"
        "  dbms_sql.close_cursor(c);\n"
        "  if not dbms_sql.is_open(c) and c is null then dbms_output.put_line('closed'); end if;\n"
        "end;"));
    EXPECT_EQ(printedLines(), QStringLiteral("SCOTT=3000|KING=5000|2:ENAME/1,SAL/2|updated 2|block 42|open|closed"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tables where table_name = 'MADE_AT_PARSE'")).toInt(), 1);
    EXPECT_EQ(errorOf(QStringLiteral("declare n integer; begin n := dbms_sql.execute(12345); end;")).code(), 29471);
}

} // namespace
