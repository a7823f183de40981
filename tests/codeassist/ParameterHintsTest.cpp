#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/hints/CodeAssistParameterHints.h"
#include "codeassist/hints/OracleFunctionArguments.h"
#include "codeassist/reads/BackgroundReads.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"
#include "tests/core/settings/FolderLocations.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(OracleFunctionArgumentsTest, TheTableKnowsItsFunctionsInAnyCase)
{
    CodeAssistParameterHints hints;
    EXPECT_EQ(OracleFunctionCount(), 102);
    const std::pair<const char *, QStringList> cases[] = {
        {"NVL", {QStringLiteral("expression, value_if_null")}},
        {" nvl\n", {QStringLiteral("expression, value_if_null")}},
        {"Round", {QStringLiteral("number, [decimal_places]"), QStringLiteral("date, [format]")}},
        {"trunc", {QStringLiteral("number, [decimal_places]"), QStringLiteral("date, [format]")}},
        {"sign", {QStringLiteral("number ")}},
        {"months_between", {QStringLiteral("end_date, start_date")}},
        {"employees", {}},
    };
    for (const auto &[name, expected] : cases) {
        QStringList lines{QStringLiteral("kept")};
        hints.CheckInOracleFunctions(QString::fromLatin1(name), lines);
        EXPECT_EQ(lines, QStringList{QStringLiteral("kept")} + expected) << name;
    }
}

class ParameterHintsTest : public DemoCodeAssistFixture
{
protected:
    void SetUp() override
    {
        DemoCodeAssistFixture::SetUp();
        ParameterHints::install(std::make_unique<CodeAssistParameterHints>());
        editor.setSyntaxLanguage(SyntaxLanguage::Plsql, dm->SyntAnalyzerPLSQL);
    }
    void TearDown() override
    {
        delete editor.findChild<BackgroundReads *>(); // its worker may still read on the session
        ParameterHints::install(nullptr);
        DemoCodeAssistFixture::TearDown();
    }

    // The hint's lines for the name before the caret at "<|>", as typing "(" asks for them now.
    QStringList askAt(const QString &marked, const QString &name)
    {
        QString text = marked;
        const int caret = int(text.indexOf(QLatin1String("<|>")));
        editor.setText(text.remove(caret, 3));
        editor.setCaretOffset(caret);
        return pref.ParamCompletion1GetParams(editor, name);
    }

    // The same once the dictionary's lines have come back from the worker, as the hint shown again
    // asks for them.
    QStringList hintAt(const QString &marked, const QString &name)
    {
        const QStringList lines = askAt(marked, name);
        BackgroundReads *reads = editor.findChild<BackgroundReads *>();
        if (!reads || !reads->busy())
            return lines;
        EXPECT_TRUE(QTest::qWaitFor([reads] { return !reads->busy(); }, 5000));
        return pref.ParamCompletion1GetParams(editor, name);
    }

    int argumentQueries() const
    {
        int count = 0;
        for (const JournalEntry &entry : database->journal().entries())
            count += entry.sql.contains(QLatin1String("all_arguments"), Qt::CaseInsensitive) ? 1 : 0;
        return count;
    }

    ScriptedResponse argumentRows(const char *owner, const char *package, std::vector<QVariantList> rows)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(QStringLiteral("sys\\.all_arguments"));
        response.columns = QStringList{QStringLiteral("OWNER"), QStringLiteral("PACKAGE_NAME"),
                                       QStringLiteral("ARGUMENT_NAME"), QStringLiteral("POSITION"),
                                       QStringLiteral("IN_OUT"), QStringLiteral("DATA_TYPE"),
                                       QStringLiteral("OVERLOAD")};
        for (QVariantList &row : rows)
            response.rows.append(QVariantList{QString::fromLatin1(owner), QString::fromLatin1(package)} + row);
        return response;
    }

    QTemporaryDir dir;
    FolderLocations locations{dir.path()};
    TDM_Pref pref{locations};
    SyntaxEditor editor;
};

TEST_F(ParameterHintsTest, LocalRoutinesBeforeTheCaretInTheCaretsRoutineOrAtTopLevel)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *routine;
        QStringList expected;
    };
    const Case cases[] = {
        {"nearer first",
         "create or replace procedure outer_p is\n"
         "  procedure p(a in number) is begin null; end;\n"
         "  procedure p(b in varchar2,\n\t c  in out \"MyType\") is begin null; end;\n"
         "begin\n  p(<|>\nend;",
         "p", {QStringLiteral("b in varchar2, c in out \"MyType\""), QStringLiteral("a in number")}},
        {"declared after the caret", "declare\nbegin\n  q(<|>\nend;\nprocedure q(x number) is begin null; end;", "Q", {}},
        {"inside another top-level routine",
         "procedure one is\n  procedure inner(x number) is begin null; end;\nbegin null; end;\n"
         "procedure two is\nbegin\n  inner(<|>\nend;",
         "inner", {}},
        {"without a parameter list", "procedure noargs is begin null; end;\nbegin noargs(<|> end;", "noargs", {}},
        {"built-in text wins", "procedure nvl(z number) is begin null; end;\nbegin x := nvl(<|> end;", "nvl",
         {QStringLiteral("expression, value_if_null")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hintAt(QString::fromLatin1(c.text), QString::fromLatin1(c.routine)), c.expected) << c.name;
}

TEST_F(ParameterHintsTest, StoredRoutinesComeFromTheDictionaryInOneQueryAndFromTheCacheAfterwards)
{
    const QStringList hire = hintAt(QStringLiteral("begin emp_pkg.hire(<|>"), QStringLiteral("emp_pkg.hire"));
    ASSERT_EQ(hire.size(), 1);
    EXPECT_TRUE(hire.front().startsWith(QStringLiteral("p_first_name in varchar2, "))) << hire.front().toStdString();
    EXPECT_EQ(argumentQueries(), 1);
    EXPECT_EQ(hintAt(QStringLiteral("begin EMP_PKG.HIRE(<|>"), QStringLiteral("EMP_PKG.HIRE")), hire);
    EXPECT_EQ(argumentQueries(), 1);

    database->responses().add(argumentRows("SYS", "DBMS_OUTPUT", {{QStringLiteral("A"), 1, QStringLiteral("IN"),
                                                                   QStringLiteral("VARCHAR2"), QVariant()}}));
    database->journal().clear();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(hintAt(QStringLiteral("begin dbms_output.put_line(<|>"), QStringLiteral("dbms_output.put_line")),
                  QStringList{QStringLiteral("a in varchar2")});
    EXPECT_EQ(argumentQueries(), 1);

    EXPECT_EQ(hintAt(QStringLiteral("x(<|>"), QStringLiteral("a.b.c.d")), QStringList{});
    EXPECT_EQ(argumentQueries(), 1);
}

TEST_F(ParameterHintsTest, APackageBodyScriptOfAnotherOwnerFindsItsOwnPackage)
{
    database->responses().add(argumentRows("HR", "PKG", {{QStringLiteral("N"), 1, QStringLiteral("IN"),
                                                          QStringLiteral("NUMBER"), QVariant()}}));
    EXPECT_EQ(hintAt(QStringLiteral("create or replace package body hr.pkg as\n"
                                    "procedure f(n number) is begin null; end;\n"
                                    "procedure g is begin pkg.f(<|> end;\nend;"),
                     QStringLiteral("pkg.f")),
              QStringList{QStringLiteral("n in number")});
}

// A busy main session gives no hint at once, and the typing goes on; the lines come when the worker
// has read them. A failing query is told once and nothing is kept: the next "(" asks again.
TEST_F(ParameterHintsTest, StoredRoutinesAreReadOnAWorker)
{
    holdMainSession();
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(askAt(QStringLiteral("begin emp_pkg.hire(<|>"), QStringLiteral("emp_pkg.hire")), QStringList{});
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_EQ(argumentQueries(), 0);
    releaseMainSession();
    BackgroundReads *reads = editor.findChild<BackgroundReads *>();
    ASSERT_TRUE(reads);
    ASSERT_TRUE(QTest::qWaitFor([reads] { return !reads->busy(); }, 5000));
    EXPECT_EQ(askAt(QStringLiteral("begin emp_pkg.hire(<|>"), QStringLiteral("emp_pkg.hire")).size(), 1);

    ScriptedResponse failure;
    failure.pattern = QRegularExpression(QStringLiteral("sys\\.all_arguments"));
    failure.errorCode = 942;
    failure.errorText = QStringLiteral("table or view does not exist");
    failure.times = 1;
    database->responses().add(failure);
    EXPECT_EQ(hintAt(QStringLiteral("begin emp_pkg.raise_salary(<|>"), QStringLiteral("emp_pkg.raise_salary")),
              QStringList{});
    EXPECT_EQ(messages.size(), 1);

    EXPECT_EQ(hintAt(QStringLiteral("begin emp_pkg.raise_salary(<|>"), QStringLiteral("emp_pkg.raise_salary")).size(),
              1);
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
