#include "BookshopInstallScript.h"
#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "platform/oracle/script/OracleScript.h"

namespace {

class InstallScriptTest : public EmulatorSessionFixture
{
protected:
    // Runs the script to its end; returns the statements that failed, with their errors.
    QStringList install()
    {
        QStringList failures;
        OracleScript script(&session);
        script.setSql(QString::fromUtf8(bookshopInstallScript));
        script.setErrorHandler([&failures, &script](const ScriptStatement &statement, const OracleError &error) {
            failures.append(statement.text(script.sql()).left(80) + QStringLiteral(" -> ") + error.message());
            return ScriptErrorAction::Continue;
        });
        script.execute();
        return failures;
    }

    QVariant count(const char *sql) { return value(QString::fromUtf8(sql)); }
};

TEST_F(InstallScriptTest, RunsWithoutAFailureAndBuildsTheWholeSchema)
{
    EXPECT_EQ(install().join(u'\n').toStdString(), "");

    const struct
    {
        const char *query;
        int expected;
    } counts[] = {
        {"select count(*) from user_tables", 10},
        {"select count(*) from user_tables where temporary = 'Y'", 1},
        {"select count(*) from user_views", 3},
        {"select count(*) from user_objects where status <> 'VALID'", 0},
        {"select count(*) from user_objects where object_type in ('PACKAGE', 'PACKAGE BODY', 'TRIGGER')", 3},
        {"select count(*) from user_sequences", 3}, // ORDER_SEQ and one per identity column
        {"select count(*) from user_constraints where constraint_type = 'R'", 6},
        {"select count(*) from user_constraints where constraint_type = 'P'", 7},
        {"select count(*) from user_tab_comments where comments is not null", 6},
        {"select count(*) from user_col_comments where comments is not null", 4},
        {"select count(*) from user_indexes where index_name like '%\\_IX' escape '\\' or index_name like '%\\_BX' escape '\\'", 4},
        {"select count(*) from publishers", 6},
        {"select count(*) from authors", 15},
        {"select count(*) from books", 40},
        {"select count(*) from customers", 30},
        {"select count(*) from orders", 60},
        {"select count(*) from order_items", 150},
        {"select count(*) from stock", 40},
        {"select sum(on_hand) from stock", 400},
        {"select count(*) from big_orders", 29},
        {"select count(*) from small_orders", 31},
        {"select max(id) from customers", 30},
        {"select count(*) from book_sales_v", 40},
        {"select count(*) from book_sales_v where genre_rank = 1", 5},
        {"select count(*) from genre_summary_v", 5},
        {"select count(distinct customer_id) from customer_spending_v", 30},
    };
    for (const auto &c : counts)
        EXPECT_EQ(count(c.query), c.expected) << c.query;

    // The script runs again on its own schema: it drops what it made first.
    EXPECT_EQ(install().join(u'\n').toStdString(), "");
    EXPECT_EQ(count("select count(*) from order_items"), 150);
}

} // namespace
