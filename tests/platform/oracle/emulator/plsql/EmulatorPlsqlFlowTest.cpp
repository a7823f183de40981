#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

BindValue outBind(const QString &name, OracleType type = OracleType::String)
{
    BindValue bind;
    bind.name = name;
    bind.type = type;
    bind.direction = BindDirection::InOut;
    return bind;
}

class EmulatorPlsqlFlowTest : public EmulatorFixture
{
protected:
    // Runs a block; the binds come back with their out values.
    std::vector<BindValue> run(const QString &block, std::vector<BindValue> binds)
    {
        auto cursor = connection->createCursor();
        cursor->prepare(block);
        cursor->execute(binds);
        return binds;
    }

    QVariant result(const QString &block)
    {
        return run(block, {outBind(QStringLiteral("r"))}).front().value;
    }
};

TEST_F(EmulatorPlsqlFlowTest, LoopsConditionsAndHandlersRunAsWritten)
{
    struct Case
    {
        const char *block;
        const char *expected;
    };
    const Case cases[] = {
        {"declare s varchar2(100) := '>'; begin for i in 1 .. 4 loop s := s || i; end loop; :r := s; end;", ">1234"},
        {"declare s varchar2(100) := '>'; begin for i in reverse 1 .. 3 loop s := s || i; end loop; :r := s; end;", ">321"},
        {"declare s varchar2(100) := '>'; begin for i in 1 .. 9 loop s := s || i; exit when i = 3; end loop; :r := s; end;", ">123"},
        {"declare n number := 0; begin loop n := n + 1; if n >= 5 then exit; end if; end loop; :r := n; end;", "5"},
        {"declare n number := 1; begin while n < 100 loop n := n * 3; end loop; :r := n; end;", "243"},
        {"begin if 1 = 2 then :r := 'a'; elsif 2 = 2 then :r := 'b'; else :r := 'c'; end if; end;", "b"},
        {"begin if null then :r := 'a'; else :r := 'c'; end if; end;", "c"},
        // A nested block's handler takes the error; the outer block goes on.
        {"declare n number; begin begin select 1 into n from dual where 1 = 0; exception when no_data_found then n := -1; end; "
         ":r := n; end;",
         "-1"},
        {"begin begin raise_application_error(-20001, 'x'); exception when too_many_rows then :r := 'wrong'; "
         "when others then :r := 'others'; end; end;",
         "others"},
        // A block's own procedure, called with named arguments, hides a local of the same name only while it runs.
        {"declare p varchar2(10) := 'outer'; s varchar2(100) := '>';\n"
         "  procedure add(p varchar2, q varchar2) is begin s := s || p || q; end;\n"
         "begin add('a', 'b'); add(q => 'd', p => 'c'); :r := s || p; end;",
         ">abcdouter"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(result(QString::fromUtf8(c.block)).toString().toStdString(), c.expected) << c.block;
}

TEST_F(EmulatorPlsqlFlowTest, UnhandledErrorsStillReachTheCaller)
{
    try {
        result(QStringLiteral("begin begin raise_application_error(-20002, 'x'); exception when no_data_found then null; end; end;"));
        FAIL() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 20002);
    }
    try {
        result(QStringLiteral("begin for i in 1 .. 2 loop :r := i; end loop;"));
        FAIL() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 6550) << "an unclosed block is a compile error, not a crash";
    }
}

// The session's name resolver: DBMS_UTILITY.NAME_RESOLVE over the contexts in turn, then the
// dictionary for what it does not resolve.
TEST_F(EmulatorPlsqlFlowTest, TheNameResolverBlockResolvesEveryKindOfName)
{
    exec(QStringLiteral("create table emp (empno number constraint emp_no_ck check (empno > 0), ename varchar2(10), "
                        "constraint emp_pk primary key (empno))"));
    exec(QStringLiteral("create index emp_name_ix on emp (ename, empno)"));
    exec(QStringLiteral("create view emp_v as select * from emp"));
    exec(QStringLiteral("create sequence emp_seq"));
    exec(QStringLiteral("create synonym workers for emp"));
    exec(QStringLiteral("create package pkg as procedure p; end;"));
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")); // public synonyms are a DBA's to make
    exec(QStringLiteral("create public synonym everyone_pkg for scott.pkg"));
    const QString resolver = QStringLiteral(
        "declare n number;\n"
        "begin\n"
        "  for i in 1 .. 8 loop\n"
        "    begin\n"
        "      :t := null;\n"
        "      sys.dbms_utility.name_resolve(:q, i, :o, :p, :p2, :l, :t, n);\n"
        "    exception when others then null;\n"
        "    end;\n"
        "    exit when :t is not null;\n"
        "  end loop;\n"
        "  if :t is null then\n"
        "    select decode(count(*), 1, 96, :t), max(role) into :t, :p from sys.session_roles where role = :q;\n"
        "  end if;\n"
        "  if :t is null then\n"
        "    select decode(count(*), 1, 94, :t), max(table_name) into :t, :p from sys.all_indexes where owner = :u2 and index_name = :q2;\n"
        "  end if;\n"
        "  if :t is null then\n"
        "    begin\n"
        "      select 95, table_name, constraint_type into :t, :p, :p2 from sys.all_constraints where owner = :u2 and constraint_name = :q2;\n"
        "    exception when no_data_found then\n"
        "      select decode(count(*), 1, 99, :t) into :t from sys.all_users where username = :u;\n"
        "    end;\n"
        "  end if;\n"
        "end;");
    struct Case
    {
        const char *word;
        const char *expected; // t:o:p:p2
    };
    const Case cases[] = {
        {"EMP", "2:SCOTT:EMP:"},           {"SCOTT.EMP_V", "4:SCOTT:EMP_V:"}, {"EMP_SEQ", "6:SCOTT:EMP_SEQ:"},
        {"WORKERS", "2:SCOTT:EMP:"},       {"PKG.P", "9:SCOTT:PKG:P"},       {"EVERYONE_PKG", "9:SCOTT:PKG:"},
        {"CONNECT", "96::CONNECT:"},       {"EMP_NAME_IX", "94::EMP:"},      {"EMP_NO_CK", "95::EMP:C"},
        {"SCOTT", "99:::"},
    };
    for (const Case &c : cases) {
        const QString word = QString::fromLatin1(c.word);
        std::vector<BindValue> binds;
        for (const char *name : {"t", "o", "p", "p2", "l"})
            binds.push_back(outBind(QString::fromLatin1(name)));
        for (const auto &[name, value] : {std::pair{"q", word}, std::pair{"q2", word.section(u'.', -1)}, std::pair{"u", word},
                                          std::pair{"u2", QStringLiteral("SCOTT")}}) {
            BindValue bind;
            bind.name = QString::fromLatin1(name);
            bind.value = value;
            binds.push_back(bind);
        }
        binds = run(resolver, std::move(binds));
        QStringList got;
        for (int i = 0; i < 4; ++i)
            got.append(binds.at(i).value.toString());
        EXPECT_EQ(got.join(u':').toStdString(), c.expected) << c.word;
    }
}

} // namespace
