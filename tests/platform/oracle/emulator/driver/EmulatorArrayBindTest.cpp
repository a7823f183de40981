/*
 * Runs one prepared statement over whole columns of bind values in a single executeArray call and
 * checks what comes back. The tests hand column-wise lists to a cursor; the result carries the
 * total of processed rows and a list of errors, each with the index of its row. A row that fails
 * on a constraint is collected and the other rows go on, while a mismatched shape, an unsuitable
 * statement or a lost connection throws out of the call. The journal and a second session show the
 * array counting as one execute with one commit.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include <QDateTime>

namespace {

class EmulatorArrayBindTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table t (id number primary key, name varchar2(10), born date)"));
    }

    // Replaces the cursor kept in the member, so a test can still ask it for its own row count
    // after the call; the cursor of an earlier run is destroyed here.
    ArrayExecuteResult run(const QString &sql, const std::vector<ArrayBind> &binds)
    {
        cursor = connection->createCursor();
        cursor->prepare(sql);
        return cursor->executeArray(binds);
    }

    static ArrayBind column(const char *name, OracleType type, const QVariantList &values)
    {
        return {QString::fromLatin1(name), type, values};
    }

    std::unique_ptr<DriverCursor> cursor;
};

TEST_F(EmulatorArrayBindTest, EachRowRunsWithItsOwnValuesAndTheRowCountsAddUp)
{
    const QDateTime born(QDate(1990, 5, 17), QTime(8, 30));
    const auto result = run(QStringLiteral("insert into t (id, name, born) values (:id, :name, :born)"),
                            {column("id", OracleType::Number, {1, 2, 3}),
                             column("name", OracleType::String, {QStringLiteral("ann"), QVariant(), QStringLiteral("cy")}),
                             column("born", OracleType::Date, {born, born, QVariant()})});
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.rowsProcessed, 3);
    EXPECT_EQ(cursor->rowsProcessed(), 3);
    const QList<DriverRow> rows = query(QStringLiteral("select id, name, born from t order by id"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][1], QStringLiteral("ann"));
    EXPECT_TRUE(rows[1][1].isNull()) << "an invalid QVariant binds NULL";
    EXPECT_EQ(rows[1][2].toDateTime(), born);
    EXPECT_TRUE(rows[2][2].isNull());

    // An update row may touch none or several rows; the count is their sum.
    const auto update = run(QStringLiteral("update t set name = :name where id >= :low"),
                            {column("name", OracleType::String, {QStringLiteral("x"), QStringLiteral("y")}),
                             column("low", OracleType::Number, {9, 2})});
    // Row 0 asks for id >= 9 and matches nothing, row 1 asks for id >= 2 and matches ids 2 and 3:
    // 0 + 2 = 2.
    EXPECT_EQ(update.rowsProcessed, 2);
    EXPECT_TRUE(connection->inTransaction());
}

TEST_F(EmulatorArrayBindTest, AFailingRowIsReportedWithItsIndexAndTheOthersStillRun)
{
    exec(QStringLiteral("create table u (id number primary key, name varchar2(10) not null)"));
    // Takes id 2 in advance, so the second array row collides with it while the first, with id 1,
    // does not.
    exec(QStringLiteral("insert into u values (2, 'old')"));
    const auto result = run(QStringLiteral("insert into u (id, name) values (:id, :name)"),
                            {column("id", OracleType::Number, {1, 2, 3, 4}),
                             column("name", OracleType::String,
                                    {QStringLiteral("a"), QStringLiteral("b"), QVariant(), QStringLiteral("d")})});
    ASSERT_EQ(result.errors.size(), 2u);
    // Row indexes count from zero: id 2 is row 1, and the NULL name that goes with id 3 is row 2.
    EXPECT_EQ(result.errors[0].row, 1);
    EXPECT_EQ(result.errors[0].error.code(), 1) << "unique constraint";
    EXPECT_EQ(result.errors[1].row, 2);
    EXPECT_EQ(result.errors[1].error.code(), 1400) << "cannot insert NULL";
    EXPECT_EQ(result.rowsProcessed, 2);
    // The old row plus the two that went in, ids 1 and 4.
    EXPECT_EQ(value(QStringLiteral("select count(*) from u")), 3.0);
}

TEST_F(EmulatorArrayBindTest, TheWholeArrayIsOneCallCommittedOnceWhenAutomatic)
{
    // A backend that cannot tell counts the table's creation as uncommitted work.
    connection->commit();
    // Cleared after the commit and before the execute, so the entries read below belong to the
    // array call alone.
    database->journal().clear();
    connection->setAutoCommit(true);
    const auto result = run(QStringLiteral("insert into t (id, name) values (:id, :name)"),
                            {column("id", OracleType::Number, {1, 1, 2}),
                             column("name", OracleType::String, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].row, 1);
    EXPECT_FALSE(connection->inTransaction()) << "the rows that ran are committed at the end";

    const QList<JournalEntry> entries = database->journal().entries();
    ASSERT_EQ(entries.size(), 1) << "one entry for the execute, not one per row";
    EXPECT_EQ(entries[0].errorCode, 1) << "the first failing row's error";
    // The journal is asked for the bind under its upper-case name, although it was bound as
    // "name".
    EXPECT_EQ(entries[0].binds.value(QStringLiteral("NAME")), QStringLiteral("a")) << "the first row's values";

    // Another session sees committed rows only, so its count of 2 (ids 1 and 2) proves the commit,
    // which the first connection's own view could not.
    auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(query(QStringLiteral("select count(*) from t"), {}, other.get()).value(0).value(0), 2.0);
}

TEST_F(EmulatorArrayBindTest, WrongShapesAndStatementsAreRefusedBeforeAnythingRuns)
{
    cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("insert into t (id, name) values (:id, :name)"));
    EXPECT_THROW(cursor->executeArray({column("id", OracleType::Number, {1, 2}),
                                       column("name", OracleType::String, {QStringLiteral("a")})}),
                 OracleError);
    // Empty columns of equal length are a valid shape: the call succeeds and processes no rows.
    EXPECT_EQ(cursor->executeArray({column("id", OracleType::Number, {}), column("name", OracleType::String, {})})
                  .rowsProcessed,
              0);

    for (const char *sql : {"select id from t where id = :id", "begin null; end;", "lock table t in share mode"}) {
        cursor->prepare(QString::fromLatin1(sql));
        EXPECT_THROW(cursor->executeArray({column("id", OracleType::Number, {1})}), OracleError) << sql;
    }
    // Still empty, so the mismatched insert did not even run its complete first row.
    EXPECT_EQ(value(QStringLiteral("select count(*) from t")), 0.0);
}

TEST_F(EmulatorArrayBindTest, ALostConnectionEndsTheWholeCall)
{
    ScriptedResponse loss;
    loss.pattern = QRegularExpression(QStringLiteral("delete from t"));
    loss.loseConnection = true;
    database->responses().add(loss);
    cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("delete from t where id = :id"));
    try {
        cursor->executeArray({column("id", OracleType::Number, {1, 2})});
        // FAIL leaves the test here; without it, a call that returned normally would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const OracleError &error) {
        // The loss arrives as an exception, not as an entry in the result's errors the way a
        // constraint failure does.
        EXPECT_TRUE(error.isConnectionLoss());
    }
}

} // namespace
