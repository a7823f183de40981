#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

using EmulatorEventTriggersTest = EmulatorFixture;

TEST_F(EmulatorEventTriggersTest, SchemaAndDatabaseTriggersKeepTheirEventsStatusAndSource)
{
    struct Case
    {
        const char *name;
        const char *sql;
        const char *row; // type | events | base object | table owner | table name | status | object status
        bool warned;
    };
    const Case cases[] = {
        {"HIST_AFTER", "create trigger hist_after after alter or create on scott.schema disable begin null; end;",
         "AFTER EVENT|ALTER OR CREATE|SCHEMA|SCOTT|-|DISABLED|VALID", false},
        {"HIST_BEFORE", "create or replace trigger hist_before before logoff or shutdown on database begin null; end;",
         "BEFORE EVENT|LOGOFF OR SHUTDOWN|DATABASE|SYS|-|ENABLED|VALID", false},
        // A broken one is still made, with its errors, and made as asked.
        {"HIST_BROKEN", "create trigger hist_broken after create on schema disable begin if 1 = 1 then null; end;",
         "AFTER EVENT|CREATE|SCHEMA|SCOTT|-|DISABLED|INVALID", true},
    };
    for (const Case &c : cases) {
        auto cursor = connection->createCursor();
        cursor->prepare(QString::fromUtf8(c.sql));
        std::vector<BindValue> none;
        cursor->execute(none);
        EXPECT_EQ(cursor->warning().has_value(), c.warned) << c.sql;
        if (c.warned) {
            EXPECT_EQ(cursor->warning()->code(), 24344);
        }
        const QString name = QString::fromLatin1(c.name);
        const QList<DriverRow> rows =
            query(QStringLiteral("select t.trigger_type || '|' || t.triggering_event || '|' || t.base_object_type || '|' || "
                                 "t.table_owner || '|' || nvl(t.table_name, '-') || '|' || t.status || '|' || o.status "
                                 "from user_triggers t join user_objects o on o.object_name = t.trigger_name "
                                 "where t.trigger_name = :n"),
                  {{QStringLiteral("n"), name}});
        ASSERT_EQ(rows.size(), 1) << c.sql;
        EXPECT_EQ(rows.first().value(0).toString(), QString::fromUtf8(c.row)) << c.sql;
        EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors where name = :n"), {{QStringLiteral("n"), name}}).toInt() > 0,
                  c.warned)
            << c.sql;
    }
    QString source;
    for (const DriverRow &row : query(QStringLiteral("select text from user_source where name = 'HIST_AFTER' order by line")))
        source += row.first().toString();
    EXPECT_TRUE(source.contains(QLatin1String("after alter or create on scott.schema disable"))) << source.toStdString();

    exec(QStringLiteral("alter trigger hist_after enable"));
    EXPECT_EQ(value(QStringLiteral("select status from all_triggers where trigger_name = 'HIST_AFTER'")), QStringLiteral("ENABLED"));
    exec(QStringLiteral("drop trigger hist_broken"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_triggers where trigger_name = 'HIST_BROKEN'")).toInt(), 0);
}

} // namespace
