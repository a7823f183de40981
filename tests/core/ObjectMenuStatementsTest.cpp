#include "core/sqltext/ObjectMenuStatements.h"

#include "FakeServices.h"

#include <gtest/gtest.h>

namespace {

// Names are written as the database holds them: plain ones as they stand, mixed-case and odd ones
// quoted, so that no typed text can change what the statement does.
TEST(ObjectMenuStatements, NamesAreQuotedAsTheDatabaseHoldsThem)
{
    InstalledFakes fakes;
    fakes.session->user = "SCOTT";
    struct Case
    {
        const char *owner;
        const char *name;
        const char *truncate;
        const char *analyze;
    };
    const Case cases[] = {
        {"SCOTT", "EMP", "truncate table SCOTT.EMP", "analyze table SCOTT.EMP compute statistics"},
        {"HR", "MyTab", "truncate table HR.\"MyTab\"", "analyze table HR.\"MyTab\" compute statistics"},
        {"HR", "EMP; drop table x", "truncate table HR.\"EMP; drop table x\"",
         "analyze table HR.\"EMP; drop table x\" compute statistics"},
        {"HR", "\"Odd\"\"Name\"", "truncate table HR.\"Odd\"\"Name\"", "analyze table HR.\"Odd\"\"Name\" compute statistics"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString owner = QString::fromLatin1(c.owner);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(TruncateStatement(QStringLiteral("TABLE"), owner, name, false), QString::fromLatin1(c.truncate));
        EXPECT_EQ(AnalyzeStatement(QStringLiteral("TABLE"), owner, name), QString::fromLatin1(c.analyze));
    }
    EXPECT_EQ(TruncateStatement(QStringLiteral("TABLE"), QStringLiteral("HR"), QStringLiteral("T"), true),
              QStringLiteral("truncate table HR.T cascade"));
    EXPECT_EQ(TruncateQuestion(QStringLiteral("TABLE"), QStringLiteral("HR"), QStringLiteral("T"), true),
              QStringLiteral("Truncate TABLE HR.T CASCADE ?"));
    // The question names the owner only where it is not the connected user's own.
    EXPECT_EQ(TruncateQuestion(QStringLiteral("TABLE"), QStringLiteral("SCOTT"), QStringLiteral("EMP"), false),
              QStringLiteral("Truncate TABLE EMP?"));
    EXPECT_EQ(RebuildStatement(QStringLiteral("INDEX"), QStringLiteral("SCOTT"), QStringLiteral("EMP_PK")),
              QStringLiteral("alter index SCOTT.EMP_PK rebuild"));
    EXPECT_EQ(AnalyzeStatement(QStringLiteral("INDEX"), {}, QStringLiteral("EMP_PK")),
              QStringLiteral("analyze index EMP_PK compute statistics"));
    EXPECT_EQ(RebuildStatement(QStringLiteral("INDEX"), QStringLiteral("HR"), QStringLiteral("Ix 1")),
              QStringLiteral("alter index HR.\"Ix 1\" rebuild"));
    EXPECT_EQ(DropQuestion(QStringLiteral("VIEW"), QStringLiteral("SCOTT"), QStringLiteral("V"), true),
              QStringLiteral("Drop VIEW V with purge?"));
    EXPECT_EQ(InitialCapital(QStringLiteral("MATERIALIZED VIEW")), QStringLiteral("Materialized view"));
}

} // namespace
