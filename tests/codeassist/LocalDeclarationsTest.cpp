#include "CodeAssistFixture.h"

#include "codeassist/analysis/LocalDeclarations.h"

namespace {

// A package body with declarations of every kind; the caret is in the body of `run`.
const char *const kPackageBody = R"(create or replace package body pkg is
  g_count number := 0;
  c_limit constant number := 10;
  procedure other(p_x number) is
    v_other_local number;
  begin
    null;
  end;
  procedure run(p_id in out nocopy number, p_name varchar2) is
    g_count varchar2(100);
    v_amount number(10,2) := 0;
    v_flag varchar2(30) not null := 'Y';
    v_total number default 0;
    v_sal emp.sal%type;
    v_raw long raw;
    v_emp emp%rowtype;
    v_scott scott.emp%rowtype;
    cursor c_orders is select id, amount from orders where status = 'X';
    v_order c_orders%rowtype;
    type t_list is table of number;
    v_list t_list;
    v_remote hr.t_point;
    procedure nested is
      v_nested_local number;
    begin
      null;
    end;
  begin
    <|>null;
  end;
end;)";

struct VariableCase
{
    const char *word;
    TObjectTypeWj type;
    const char *owner;
    const char *objectName;
    const char *dopInfo; // "#" stands for the declaration's token index
};

class CodeVariables : public CodeAssistFixture, public ::testing::WithParamInterface<VariableCase>
{
};

TEST_P(CodeVariables, TellWhatAWordIsAmongTheVisibleDeclarations)
{
    const int caret = load(QString::fromUtf8(kPackageBody));
    const VariableCase &c = GetParam();
    QString owner, name, dop;
    EXPECT_EQ(CheckInCodeVariables(analysis, caret, QString::fromUtf8(c.word), true, owner, name, dop), c.type);
    EXPECT_EQ(owner, QString::fromUtf8(c.owner));
    EXPECT_EQ(name, QString::fromUtf8(c.objectName));
    if (QString::fromUtf8(c.dopInfo) == u"#") {
        const QString word = QString::fromUtf8(c.word).section(u'.', 0, 0);
        const int token = dop.toInt();
        EXPECT_EQ(analysis.tokenText(token).compare(word, Qt::CaseInsensitive), 0) << dop.toStdString();
        EXPECT_GT(analysis.tokens()[size_t(token)].start, analysis.text().indexOf(QLatin1String("procedure run")));
    } else {
        EXPECT_EQ(dop, QString::fromUtf8(c.dopInfo));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeVariables,
    ::testing::Values(
        VariableCase{"p_id", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"P_NAME.x", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"g_count", wjVarSimpleVariable, "SCOTT", "PKG", "#"}, // the local one shadows the package's
        VariableCase{"v_amount", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"v_flag", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"v_total", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"v_sal", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"v_raw", wjVarSimpleVariable, "SCOTT", "PKG", "#"},
        VariableCase{"v_emp", wjVarRowTypeVariable, "SCOTT", "EMP", ""},
        VariableCase{"v_scott", wjVarRowTypeVariable, "SCOTT", "EMP", ""},
        VariableCase{"v_order", wjVarCursor, "", "c_orders", "select id, amount from orders where status = 'X'"},
        VariableCase{"c_orders", wjVarCursor, "", "c_orders", "select id, amount from orders where status = 'X'"},
        VariableCase{"c_limit", wjVarConstant, "SCOTT", "PKG", "c_limit"},
        VariableCase{"v_list", wjVarTypeVariable, "SCOTT", "T_LIST", ""},
        VariableCase{"v_remote", wjVarTypeVariable, "SCOTT", "PKG", ""},
        VariableCase{"run", wjUnknown, "", "", ""},
        VariableCase{"v_other_local", wjUnknown, "", "", ""},
        VariableCase{"v_nested_local", wjUnknown, "", "", ""}),
    [](const ::testing::TestParamInfo<VariableCase> &info) {
        return QString::fromUtf8(info.param.word).remove(u'.').toStdString();
    });

TEST_F(CodeAssistFixture, LocalTypeGivesItsRange)
{
    const int caret = load(QString::fromUtf8(kPackageBody));
    QString owner, name, dop;
    EXPECT_EQ(CheckInCodeVariables(analysis, caret, QStringLiteral("T_LIST"), false, owner, name, dop), wjVarLocalType);
    EXPECT_EQ(name, QStringLiteral("t_list"));
    const TextRange &range = analysis.ranges()[size_t(dop.toInt())];
    EXPECT_EQ(range.rule->kind, BlockRuleKind::TypeStart);
}

// Variables and constants come first, cursors, types and routines follow; each group goes from the
// innermost scope out.
TEST_F(CodeAssistFixture, VisibleDeclarationsListVariablesFirstFromTheInnermostScopeOut)
{
    const int caret = load(QString::fromUtf8(kPackageBody));
    QStringList names;
    for (const TLocalDeclaration &declaration : GetAllUpVariables(analysis, caret))
        names.append(declaration.varName + u':' + declaration.typeName);
    EXPECT_EQ(names, QStringList({"p_id:variable", "p_name:variable", "g_count:variable", "v_amount:variable",
                                  "v_flag:variable", "v_total:variable", "v_sal:variable", "v_raw:variable",
                                  "v_emp:variable", "v_scott:variable", "v_order:variable", "v_list:variable",
                                  "v_remote:variable", "g_count:variable", "c_limit:constant", "c_orders:cursor",
                                  "t_list:local type", "nested:procedure", "other:procedure", "run:procedure"}));

    // Inside the nested routine its own locals come first, then those of the routine around it.
    const int nestedCaret = int(analysis.text().indexOf(QLatin1String("null;"), analysis.text().indexOf(QLatin1String("v_nested_local"))));
    const LocalDeclarations nested = GetAllUpVariables(analysis, nestedCaret);
    ASSERT_GE(nested.size(), 2u);
    EXPECT_EQ(nested[0].varName, QStringLiteral("v_nested_local"));
    EXPECT_EQ(nested[1].varName, QStringLiteral("p_id"));

    // Between routines only the package level is visible.
    const int between = int(analysis.text().indexOf(QLatin1String("  procedure run")));
    QStringList packageLevel;
    for (const TLocalDeclaration &declaration : GetAllUpVariables(analysis, between))
        packageLevel.append(declaration.varName);
    EXPECT_EQ(packageLevel, QStringList({"g_count", "c_limit", "other"}));
}

TEST_F(CodeAssistFixture, RoutineParametersAreListedWithTheirRoutine)
{
    const int caret = load(QString::fromUtf8(kPackageBody));
    const LocalDeclarations declarations = GetAllUpVariables(analysis, caret);
    const auto run = std::find_if(declarations.begin(), declarations.end(),
                                  [](const TLocalDeclaration &d) { return d.varName == u"run"; });
    ASSERT_NE(run, declarations.end());
    EXPECT_EQ(run->commText, QStringLiteral("(p_id in out nocopy number, p_name varchar2)"));
}

TEST_F(CodeAssistFixture, LocalProcedureOfThePreferredKind)
{
    load(QStringLiteral("create package body k is\n  function calc return number;\n  procedure calc;\n"
                        "  procedure go is begin calc; end;\nend;"));
    QString kind;
    int offset = -1;
    ASSERT_TRUE(IsLocalProcedure(analysis, QStringLiteral("CALC"), QStringLiteral("procedure"), kind, offset));
    EXPECT_EQ(kind, QStringLiteral("procedure"));
    EXPECT_EQ(offset, analysis.text().indexOf(QLatin1String("procedure calc")));
    ASSERT_TRUE(IsLocalProcedure(analysis, QStringLiteral("calc"), QString(), kind, offset));
    EXPECT_EQ(kind, QStringLiteral("function"));
    EXPECT_FALSE(IsLocalProcedure(analysis, QStringLiteral("missing"), QString(), kind, offset));
}

} // namespace
