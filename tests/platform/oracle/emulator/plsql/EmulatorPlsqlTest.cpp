#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/database/RoutineContext.h"

namespace {

class EmulatorPlsqlTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table emp (empno number(4), sal number)"));
        exec(QStringLiteral("insert into emp values (1, 100)"));
        exec(QStringLiteral("insert into emp values (2, 200)"));
        database->registerRoutine(QStringLiteral("PAY.RAISE"), {{QStringLiteral("P_EMPNO"), QStringLiteral("P_BY"), QStringLiteral("P_NEW")},
                                                                {false, false, true}, false, [](RoutineContext &c) {
                                                                    c.execute(QStringLiteral("update emp set sal = sal + :by where empno = :n"),
                                                                              {{QStringLiteral("by"), c.argument(1)}, {QStringLiteral("n"), c.argument(0)}});
                                                                    c.setArgument(2, c.selectValue(QStringLiteral("select sal from emp where empno = :n"),
                                                                                                   {{QStringLiteral("n"), c.argument(0)}}));
                                                                    return QVariant();
                                                                }});
        database->registerRoutine(QStringLiteral("PAY.TWICE"), {{QStringLiteral("X")}, {false}, true, [](RoutineContext &c) {
                                                                    return QVariant(c.argument(0).toDouble() * 2);
                                                                }});
    }

    std::vector<BindValue> run(const QString &block, std::vector<BindValue> binds = {})
    {
        auto cursor = connection->createCursor();
        cursor->prepare(block);
        cursor->execute(binds);
        return binds;
    }

    static BindValue outBind(const QString &name, OracleType type)
    {
        BindValue bind;
        bind.name = name;
        bind.type = type;
        bind.direction = BindDirection::Out;
        return bind;
    }
};

TEST_F(EmulatorPlsqlTest, CallsHandlersWithInAndOutArguments)
{
    std::vector<BindValue> binds;
    binds.push_back(outBind(QStringLiteral("result"), OracleType::Number));
    binds.push_back(outBind(QStringLiteral("doubled"), OracleType::Number));
    binds = run(QStringLiteral("declare\n  v_by number := 50;\nbegin\n  pay.raise(p_empno => 2, p_by => v_by, p_new => :result);\n"
                               "  :doubled := pay.twice(:result);\nend;"),
                std::move(binds));
    EXPECT_EQ(binds.at(0).value, 250.0);
    EXPECT_EQ(binds.at(1).value, 500.0);
    EXPECT_EQ(value(QStringLiteral("select pay.twice(sal) from emp where empno = 1")), 200.0) << "a function serves SQL too";
}

TEST_F(EmulatorPlsqlTest, DbmsOutputCollectsLinesUntilRead)
{
    run(QStringLiteral("begin dbms_output.enable(null); end;"));
    run(QStringLiteral("begin dbms_output.put('a'); dbms_output.put_line('b' || 1); dbms_output.put_line('c'); end;"));
    std::vector<BindValue> binds;
    binds.push_back(outBind(QStringLiteral("lines"), OracleType::String));
    BindValue count = outBind(QStringLiteral("n"), OracleType::Integer);
    count.direction = BindDirection::InOut;
    count.value = 10;
    binds.push_back(std::move(count));
    binds = run(QStringLiteral("begin dbms_output.get_lines(:lines, :n); end;"), std::move(binds));
    EXPECT_EQ(binds.at(0).value, QStringLiteral("ab1\nc"));
    EXPECT_EQ(binds.at(1).value, 2);
    binds = run(QStringLiteral("begin dbms_output.get_lines(:lines, :n); end;"), std::move(binds));
    EXPECT_EQ(binds.at(1).value, 0);
}

TEST_F(EmulatorPlsqlTest, SelectIntoAndRefCursors)
{
    std::vector<BindValue> binds;
    binds.push_back(outBind(QStringLiteral("total"), OracleType::Number));
    binds.push_back(outBind(QStringLiteral("rc"), OracleType::Cursor));
    binds = run(QStringLiteral("begin select sum(sal) into :total from emp; open :rc for select empno from emp order by empno desc; end;"),
                std::move(binds));
    EXPECT_EQ(binds.at(0).value, 300.0);
    ASSERT_TRUE(binds.at(1).cursor);
    QList<DriverRow> rows;
    EXPECT_EQ(binds.at(1).cursor->fetch(10, rows), 2);
    EXPECT_EQ(rows.first().first(), 2);
}

TEST_F(EmulatorPlsqlTest, ErrorsOfBlocksUseOracleCodes)
{
    struct Case
    {
        const char *block;
        int code;
        const char *contains;
    };
    const Case cases[] = {
        {"begin raise_application_error(-20042, 'custom ' || 'text'); end;", 20042, "ORA-20042: custom text"},
        {"begin no_such_proc(1); end;", 6550, "PLS-00201: identifier 'NO_SUCH_PROC' must be declared"},
        {"declare n number; begin select sal into n from emp where empno = 9; end;", 1403, "ORA-06512: at line 1"},
        {"declare n number; begin select sal into n from emp; end;", 1422, "exact fetch returns more"},
        {"begin goto done; end;", 6550, "PLS-00999"},
    };
    for (const Case &c : cases) {
        const OracleError error = errorOf(QString::fromUtf8(c.block));
        EXPECT_EQ(error.code(), c.code) << c.block;
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.contains))) << error.message().toStdString();
    }
    exec(QStringLiteral("create procedure broken is begin null;"));
    EXPECT_TRUE(errorOf(QStringLiteral("begin broken; end;")).message().contains(QLatin1StringView("PLS-00905: object SCOTT.BROKEN is invalid")));
}

} // namespace

TEST_F(EmulatorPlsqlTest, ConcatenationTakesANullAsEmptyText)
{
    const std::pair<const char *, QVariant> cases[] = {
        {"declare v varchar2(10); begin for i in 1..2 loop v := v || 'a'; end loop; :s := v; end;", QStringLiteral("aa")},
        {"begin :s := null; :s := :s || chr(10) || 'b'; end;", QStringLiteral("\nb")},
        {"declare v varchar2(10); begin :s := v || v; end;", QVariant()},
    };
    for (const auto &[block, expected] : cases) {
        SCOPED_TRACE(block);
        std::vector<BindValue> binds;
        binds.push_back(outBind(QStringLiteral("s"), OracleType::String));
        binds = run(QString::fromLatin1(block), std::move(binds));
        EXPECT_EQ(binds.at(0).value.isNull(), expected.isNull());
        EXPECT_EQ(binds.at(0).value.toString(), expected.toString());
    }
}
