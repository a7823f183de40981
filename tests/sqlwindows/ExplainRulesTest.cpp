#include "platform/oracle/driver/OracleError.h"
#include "sqlwindows/explain/ExplainRepairs.h"
#include "sqlwindows/explain/ExplainStatement.h"
#include "sqlwindows/explain/PlanTree.h"

#include <gtest/gtest.h>

TEST(ExplainStatementTest, StatementTakenFromEditorTextLosesOnlyScriptEndings)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"select 1 from dual;  \n", "select 1 from dual"},
        {"select 1 from dual\n/\n", "select 1 from dual"},
        {"select 1 from dual\r\n/", "select 1 from dual"},
        {"select 10/2 from dual/", "select 10/2 from dual/"}, // a "/" inside a line stays
        {"x;", "x;"},                                          // too short to be a statement with an end
        {"select 1 from dual", "select 1 from dual"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetExpPlnCmd(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

TEST(ExplainStatementTest, ErrorOffsetsCountFromTheStatement)
{
    const QString id = QStringLiteral("tesmora_SCOTT_1");
    const QString text = ExplainCommandText(id, QStringLiteral("select x from t"));
    EXPECT_EQ(text.indexOf(QStringLiteral("select x")), ExplainStatementOffset(id));
}

TEST(ExplainStatementTest, GoalCaptionsAndModesConvert)
{
    EXPECT_EQ(OptimizerGoalCaption(QStringLiteral("ALL_ROWS")), QStringLiteral("All rows"));
    EXPECT_EQ(OptimizerGoalCaption(QStringLiteral("FIRST_ROWS_10")), QStringLiteral("First rows 10"));
    EXPECT_EQ(OptimizerModeOfGoal(QStringLiteral("First rows 100")), QStringLiteral("FIRST_ROWS_100"));
    EXPECT_TRUE(IsAlterSessionOrSystem(QStringLiteral("/* goal */ ALTER SESSION set optimizer_mode = rule")));
    EXPECT_FALSE(IsAlterSessionOrSystem(QStringLiteral("alter table session_log add x number")
                                            .replace(QStringLiteral("session_log"), QStringLiteral("t"))));
}

TEST(ExplainStatementTest, StatementIdsNeverRepeat)
{
    QSet<QString> ids;
    for (int i = 0; i < 200; ++i)
        ids.insert(UniqueExplainStatementId(QStringLiteral("SCOTT")));
    EXPECT_EQ(ids.size(), 200);
    EXPECT_LE(UniqueExplainStatementId(QStringLiteral("A_VERY_LONG.USER'NAME")).size(), 30);
}

TEST(ExplainStatementTest, ViewDdlBecomesItsQuery)
{
    EXPECT_EQ(ViewQueryToExplain(QStringLiteral("create view v as\nselect * from t\n/\n")),
              QStringLiteral("--create view v as\nselect * from t\n"));
    EXPECT_EQ(ViewQueryToExplain(QStringLiteral("  ")), QString());
}

TEST(ExplainRepairsTest, RepairsRewriteWhatTheServerRefused)
{
    const TExplPlanReplaceSettings all;
    const TExplPlanReplaceSettings none{false, false, false};
    const struct
    {
        const char *cmd;
        int code;
        const char *message;
        int offset;
        TExplPlanReplaceSettings settings;
        const char *expected; // null: not repaired
    } cases[] = {
        // A local variable becomes a bind variable, every occurrence of it.
        {"select * from t where n = v_n or m = v_n", 904, "ORA-00904: \"V_N\": invalid identifier", 26, all,
         "select * from t where n = :v_n or m = :v_n"},
        // A record field first becomes one name, which the next round binds.
        {"select * from t where n = rec.n", 904, "ORA-00904: \"REC\".\"N\": invalid identifier", 26, all,
         "select * from t where n = REC_N"},
        // A function of one argument becomes one bind variable; of several it is left alone.
        {"select f(x) from dual", 904, "ORA-00904: \"F\": invalid identifier", 7, all, "select :f_x_ from dual"},
        {"select f(x, y) from dual", 904, "ORA-00904: \"F\": invalid identifier", 7, all, nullptr},
        {"select * from t where n = v_n", 904, "ORA-00904: \"V_N\": invalid identifier", 26, none, nullptr},
        // Trigger pseudo-records.
        {"select * from t where n = :new.n and m = :Old.m", 22806, "ORA-22806: not an object or REF", 26, all,
         "select * from t where n = :NEW_n and m = :OLD_m"},
        {"select * from t where n = :new.n", 22806, "ORA-22806: not an object or REF", 26, none, nullptr},
        // INTO of PL/SQL.
        {"select n into v from t", 905, "ORA-00905: missing keyword", 9, all, "select n /*  into v */  from t"},
        {"select n into v from t", 905, "ORA-00905: missing keyword", 9, none, nullptr},
        // Errors no repair takes.
        {"select * from missing", 942, "ORA-00942: table or view does not exist", 14, all, nullptr},
    };
    for (const auto &c : cases) {
        ExplainRepairs repairs(c.settings, {});
        QString cmd = QString::fromLatin1(c.cmd);
        const bool repaired = repairs.repair(OracleError(c.code, QString::fromLatin1(c.message), c.offset), c.offset, cmd);
        EXPECT_EQ(repaired, c.expected != nullptr) << c.cmd;
        if (c.expected) {
            EXPECT_EQ(cmd, QString::fromLatin1(c.expected)) << c.cmd;
        }
    }
}

TEST(ExplainRepairsTest, ARepairThatChangesNothingReportsTheError)
{
    ExplainRepairs repairs({}, {});
    QString bound = QStringLiteral("select * from t where n = :v_n");
    EXPECT_FALSE(repairs.repair(OracleError(904, QStringLiteral("ORA-00904: \"V_N\": invalid identifier"), 27), 27, bound));
    QString plain = QStringLiteral("select * from t where n = x.y");
    EXPECT_FALSE(repairs.repair(OracleError(22806, QStringLiteral("ORA-22806: not an object or REF"), -1), -1, plain));
    EXPECT_EQ(plain, QStringLiteral("select * from t where n = x.y"));
}

TEST(ExplainRepairsTest, PackageConstantsArePutInAsTheirValues)
{
    ExplainRepairs repairs({}, [](const QString &word, QString &value) {
        if (word.compare(QStringLiteral("pkg.c_kind"), Qt::CaseInsensitive) != 0)
            return false;
        value = QStringLiteral("'A'");
        return true;
    });
    const OracleError error(6553, QStringLiteral("ORA-06553: PLS-221: 'C_KIND' is not a procedure or is undefined"), 26);
    QString cmd = QStringLiteral("select * from t where k = pkg.c_kind");
    ASSERT_TRUE(repairs.repair(error, 30, cmd));
    EXPECT_EQ(cmd, QStringLiteral("select * from t where k =  /* pkg.c_kind */ 'A'"));
    QString unknown = QStringLiteral("select * from t where k = other.c");
    EXPECT_FALSE(repairs.repair(error, 28, unknown));
}

TEST(PlanTreeTest, RowsBecomeATreeWithDescriptions)
{
    const auto row = [](int id, QVariant parent, const char *operation, const char *options, const char *optimizer = "") {
        return QVariantMap{{QStringLiteral("ID"), double(id)},
                           {QStringLiteral("PARENT_ID"), parent},
                           {QStringLiteral("OPERATION"), QString::fromLatin1(operation)},
                           {QStringLiteral("OPTIONS"), QString::fromLatin1(options)},
                           {QStringLiteral("OPTIMIZER"), QString::fromLatin1(optimizer)}};
    };
    // Out of order, as a server need not return them sorted.
    const PlanTree tree = PlanTree::build({row(2, 1.0, "TABLE ACCESS", "FULL"), row(0, QVariant(), "SELECT STATEMENT", "", "ALL_ROWS"),
                                           row(3, 1.0, "INDEX", "RANGE SCAN"), row(1, 0.0, "HASH JOIN", ""),
                                           row(4, 99.0, "ORPHAN", "")});
    ASSERT_EQ(tree.nodes().size(), 5);
    EXPECT_EQ(tree.nodes().at(0).values.value(QStringLiteral("DESCRIPTION")), QStringLiteral("SELECT STATEMENT, GOAL = ALL_ROWS"));
    EXPECT_EQ(tree.nodes().at(2).values.value(QStringLiteral("DESCRIPTION")), QStringLiteral("TABLE ACCESS FULL"));
    EXPECT_EQ(tree.nodes().at(1).children, (QList<int>{2, 3}));
    EXPECT_EQ(tree.nodes().at(3).level, 3);
    EXPECT_EQ(tree.nodes().at(3).parent, 1);
    // A row whose parent is missing still shows, as a root.
    EXPECT_EQ(tree.roots(), (QList<int>{0, 4}));
}
