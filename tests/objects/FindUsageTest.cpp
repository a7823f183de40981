#include "core/settings/SettingsStore.h"
#include "objects/usage/FindObjInStr.h"
#include "objects/usage/TFrmFindUsage.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "tests/objects/DemoMainSession.h"

#include <QTimer>
#include <QTreeWidget>

TEST(FindObjInStr, CountsTheNameOnlyAsAWholeWord)
{
    const struct
    {
        const char *text;
        bool names;
    } cases[] = {
        {"x := pkg_a.run;", true},          // a dot after the name
        {"select * from emp e", true},
        {"from emp, dept", true},           // a comma bounds it
        {"from emp;", true},                // so does a semicolon
        {"insert into (emp)", true},
        {"where x in (emp )", true},
        {"from \"EMP\" e", true},           // a quoted name
        {"from emp", true},                 // at the end of the line
        {"emp\tx", true},
        {"FROM Emp", true},                 // case does not matter
        {"from employees", false},
        {"from my_emp", false},
        {"from emp_hist, emp2", false},
        {"from emp$x", false},
        {"from temp, emp_x, emp#", false},
        {"from emp_x, emp", true},          // a later occurrence counts
        {"", false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.text).contains(QStringLiteral("pkg_a")) ? QStringLiteral("PKG_A")
                                                                                             : QStringLiteral("EMP");
        EXPECT_EQ(FindObjInStr(QString(), name, QString::fromLatin1(c.text)), c.names) << c.text;
    }
}

class FindUsageTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        delete &FrmFindUsage();
        Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), false);
        UseDBAViews.Reset();
        DemoMainSession::TearDown();
    }

    // The tree's captions, children indented.
    static QStringList captions()
    {
        QStringList lines;
        const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
            lines << QString(depth * 2, u' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        QTreeWidget &tree = *FrmFindUsage().VSTFindUsage;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return lines;
    }

    QStringList statements(const QString &pattern) const
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_F(FindUsageTest, ListsDependentsWithTheLinesThatNameTheTable)
{
    FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), QString(), nullptr);
    const QStringList lines = captions();
    EXPECT_TRUE(lines.contains(QStringLiteral("(View) EMP_DETAILS_VIEW")));
    EXPECT_TRUE(lines.contains(QStringLiteral("(Package body) EMP_PKG")));
    EXPECT_TRUE(lines.contains(QStringLiteral("(View) SALES.SALES_REPS"))); // another owner's object
    const qsizetype pkg = lines.indexOf(QStringLiteral("(Package body) EMP_PKG"));
    ASSERT_LT(pkg + 1, lines.size());
    EXPECT_TRUE(lines[pkg + 1].startsWith(QStringLiteral("  [")));
    EXPECT_TRUE(lines[pkg + 1].contains(QStringLiteral("employees"), Qt::CaseInsensitive));
    // The server sent only lines holding the name.
    EXPECT_EQ(statements(QStringLiteral("all_source.*upper\\(text\\) like")).size(), 1);

    FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("NO_SUCH_TABLE"), QString(), nullptr);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Not found.")});
    FindUsageObject(wjUnknown, QStringLiteral("DEMO"), QStringLiteral("EMP_PKG"), QStringLiteral("HIRE"), nullptr);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Not found.")});
}

// A second Find Usage started while the first lets events through replaces it: the first writes nothing
// over the second's results.
TEST_F(FindUsageTest, ASecondSearchReplacesTheFirst)
{
    bool started = false;
    QTimer::singleShot(0, [&started] {
        started = true;
        FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("NO_SUCH_TABLE"), QString(), nullptr);
    });
    FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), QString(), nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Not found.")});
}

TEST_F(FindUsageTest, SynonymUsersHangUnderTheSynonymAndDbaViewsFallBack)
{
    Preferences().setBoolean(QStringLiteral("CBUseDBAViewsIfAvailable"), true);
    UseDBAViews.Reset();
    ScriptedResponse noDba;
    noDba.pattern = QRegularExpression(QStringLiteral("from sys\\.dba_(dependencies|source)"), QRegularExpression::CaseInsensitiveOption);
    noDba.errorCode = 942;
    noDba.errorText = QStringLiteral("table or view does not exist");
    database->responses().add(noDba);
    stage(QStringLiteral("all_dependencies where referenced_owner = :o"), {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE")},
          {{QStringLiteral("PUBLIC"), QStringLiteral("EMP"), QStringLiteral("SYNONYM")},
           {QStringLiteral("DEMO"), QStringLiteral("PKG_A"), QStringLiteral("PACKAGE BODY")}});
    stage(QStringLiteral("referenced_type = 'SYNONYM'"),
          {QStringLiteral("REFERENCED_OWNER"), QStringLiteral("REFERENCED_NAME"), QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE")},
          {{QStringLiteral("PUBLIC"), QStringLiteral("EMP"), QStringLiteral("SALES"), QStringLiteral("P_LIST"), QStringLiteral("PROCEDURE")}});
    stage(QStringLiteral("all_source"), {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE"), QStringLiteral("LINE"), QStringLiteral("TEXT")},
          {{QStringLiteral("DEMO"), QStringLiteral("PKG_A"), QStringLiteral("PACKAGE BODY"), 12, QStringLiteral("select * from emp e\n")},
           {QStringLiteral("DEMO"), QStringLiteral("PKG_A"), QStringLiteral("PACKAGE BODY"), 13, QStringLiteral("from emp_hist\n")},
           {QStringLiteral("DEMO"), QStringLiteral("PKG_A"), QStringLiteral("PACKAGE BODY"), 40, QStringLiteral("from emp where x = 1\n")},
           {QStringLiteral("SALES"), QStringLiteral("P_LIST"), QStringLiteral("PROCEDURE"), 3, QStringLiteral("for r in (select * from emp) loop\n")}});

    FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMP"), QString(), nullptr);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("(Synonym) PUBLIC.EMP"), QStringLiteral("  (Procedure) SALES.P_LIST"),
                                       QStringLiteral("    [3] for r in (select * from emp) loop"),
                                       QStringLiteral("(Package body) PKG_A"), QStringLiteral("  [12] select * from emp e"),
                                       QStringLiteral("  [40] from emp where x = 1")}));
    EXPECT_FALSE(UseDBAViews.GetDBA_Dependencies_available());
    EXPECT_FALSE(UseDBAViews.GetDBA_Source_available());

    const TfuData *line = FrmFindUsage().entryOf(FrmFindUsage().VSTFindUsage->topLevelItem(1)->child(1));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->SourceFlag);
    EXPECT_EQ(line->SourceLine, 40);
    EXPECT_EQ(line->ObjectType, wjPackage_Body);
    EXPECT_EQ(line->ObjectOwner, QStringLiteral("DEMO"));
}

// A package's member is used where its package's users name "package.member", and inside the package
// by its bare name; users of other members are not listed.
TEST_F(FindUsageTest, APackageMembersUsersAreTheLinesThatCallIt)
{
    ExecuteSQLCommandDM(QStringLiteral("create or replace package w3_pkg is\n"
                                       "  function dept_total(d number) return number;\n"
                                       "  function other return number;\n"
                                       "end;"));
    ExecuteSQLCommandDM(QStringLiteral("create or replace package body w3_pkg is\n"
                                       "  function dept_total(d number) return number is begin return d; end;\n"
                                       "  function other return number is\n"
                                       "  begin\n"
                                       "    return dept_total(1);\n"
                                       "  end;\n"
                                       "end;"));
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure w3_calc is\n"
                                       "  v number;\n"
                                       "begin\n"
                                       "  v := w3_pkg.other;\n"
                                       "  v := w3_pkg.dept_total(10);\n"
                                       "end;"));
    ExecuteSQLCommandDM(QStringLiteral("create or replace procedure w3_elsewhere is\n"
                                       "  v number;\n"
                                       "begin\n"
                                       "  v := w3_pkg.other;\n"
                                       "end;"));

    FindUsageObject(wjPackageProcFunc, QStringLiteral("DEMO"), QStringLiteral("W3_PKG"), QStringLiteral("DEPT_TOTAL"), nullptr);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("(Procedure) W3_CALC"),
                                       QStringLiteral("  [5]   v := w3_pkg.dept_total(10);"),
                                       QStringLiteral("(Package body) W3_PKG"),
                                       QStringLiteral("  [2]   function dept_total(d number) return number is begin return d; end;"),
                                       QStringLiteral("  [5]     return dept_total(1);")}));
}

TEST_F(FindUsageTest, LongObjectListsAreReadInChunksTheServerTakes)
{
    QList<QList<QVariant>> dependents;
    for (int i = 0; i < 1500; ++i)
        dependents.append({QStringLiteral("DEMO"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("PROCEDURE")});
    stage(QStringLiteral("all_dependencies where referenced_owner = :o"), {QStringLiteral("OWNER"), QStringLiteral("NAME"), QStringLiteral("TYPE")},
          dependents);
    FindUsageObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), QString(), nullptr);
    EXPECT_EQ(FrmFindUsage().VSTFindUsage->topLevelItemCount(), 1500);
    EXPECT_EQ(statements(QStringLiteral("from sys\\.all_source")).size(), 2);
}
