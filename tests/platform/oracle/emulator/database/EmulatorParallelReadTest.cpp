#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <future>

namespace {

using namespace std::chrono_literals;

// SCOTT (the fixture's connection) and ADAMS, each a session of its own, over committed rows in T.
class EmulatorParallelReadTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        database->createUser(QStringLiteral("ADAMS"), QStringLiteral("wood"), PasswordHash::MinimumWorkFactor);
        exec(QStringLiteral("create table t (id number primary key, n number)"));
        exec(QStringLiteral("insert into t values (1, 10)"));
        exec(QStringLiteral("insert into t values (2, 20)"));
        exec(QStringLiteral("grant select, insert on t to adams"));
        connection->commit();
        adams = logon(QStringLiteral("ADAMS"), QStringLiteral("wood"));
    }

    void TearDown() override
    {
        if (longRead.valid()) // a failed expectation left it running
            breakLongRead();
    }

    // Breaks SCOTT's long read (again, should the break come before its fetch began); returns its error code.
    int breakLongRead()
    {
        do
            connection->breakCall();
        while (longRead.wait_for(10ms) != std::future_status::ready);
        return longRead.get();
    }

    QVariant valueOn(DriverConnection *on, const QString &sql)
    {
        const QList<DriverRow> rows = query(sql, {}, on);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    // Starts on a thread of its own a read of SCOTT's that runs until a break, and returns as it
    // begins.
    void startLongReadInScott()
    {
        exec(QStringLiteral("create table ten (n number)"));
        for (int n = 0; n < 10; ++n)
            exec(QStringLiteral("insert into ten values (:n)"), {{QStringLiteral("n"), n}});
        connection->commit();
        std::promise<void> fetching;
        std::future<void> started = fetching.get_future();
        longRead = std::async(std::launch::async, [this, &fetching] {
            auto cursor = connection->createCursor();
            cursor->prepare(QStringLiteral("select count(*) from ten a, ten b, ten c, ten d, ten e, ten f, ten g, ten h, ten i, ten j"));
            std::vector<BindValue> none;
            fetching.set_value();
            QList<DriverRow> rows;
            try {
                cursor->execute(none); // steps to the first row
                cursor->fetch(1, rows);
            } catch (const OracleError &error) {
                return error.code();
            }
            return 0;
        });
        started.wait();
    }

    std::unique_ptr<DriverConnection> adams;
    std::future<int> longRead;
};

TEST_F(EmulatorParallelReadTest, AReadRunsWhileAnotherSessionIsInsideALongReadWhichABreakEnds)
{
    startLongReadInScott();
    // ADAMS reads on a thread of its own too, so that a read that waited for SCOTT's would fail the
    // test instead of stopping it.
    std::future<QList<QVariant>> reads = std::async(std::launch::async, [this] {
        QList<QVariant> answers;
        for (int i = 0; i < 20; ++i)
            answers = query(QStringLiteral("select sum(n), user, uid, sys_context('USERENV', 'SESSION_USER') from scott.t"), {}, adams.get())
                          .value(0);
        return answers;
    });
    ASSERT_EQ(reads.wait_for(60s), std::future_status::ready) << "ADAMS's read waited for SCOTT's";
    EXPECT_EQ(longRead.wait_for(0s), std::future_status::timeout) << "SCOTT's read is still running";
    const QList<QVariant> answers = reads.get();
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers.at(0), 30.0);
    EXPECT_EQ(answers.at(1), QStringLiteral("ADAMS")) << "the functions answer for the reading session";
    EXPECT_EQ(answers.at(2), database->userId(QStringLiteral("ADAMS")));
    EXPECT_EQ(answers.at(3), QStringLiteral("ADAMS"));

    EXPECT_EQ(breakLongRead(), OracleError::CancelledCode);
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select count(*) from t")), 2.0) << "SCOTT goes on after the break";
}

// An ended session's reading connection is kept for the next session, and answers for that one.
TEST_F(EmulatorParallelReadTest, ASessionAfterAnEndedOneReadsAsItself)
{
    const QString read = QStringLiteral("select user, uid, sys_context('USERENV', 'SESSION_USER') from dual");
    EXPECT_EQ(query(read, {}, adams.get()).value(0).value(0), QStringLiteral("ADAMS"));
    adams.reset();
    database->createUser(QStringLiteral("BLAKE"), QStringLiteral("ink"), PasswordHash::MinimumWorkFactor);
    const std::unique_ptr<DriverConnection> blake = logon(QStringLiteral("BLAKE"), QStringLiteral("ink"));
    const QList<QVariant> answers = query(read, {}, blake.get()).value(0);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers.at(0), QStringLiteral("BLAKE"));
    EXPECT_EQ(answers.at(1), database->userId(QStringLiteral("BLAKE")));
    EXPECT_EQ(answers.at(2), QStringLiteral("BLAKE"));
}

TEST_F(EmulatorParallelReadTest, AReadSeesCommittedRowsAndASessionsOwnChangeMovesItsReadsToItsTransaction)
{
    exec(QStringLiteral("update t set n = 11 where id = 1"));
    EXPECT_EQ(valueOn(adams.get(), QStringLiteral("select sum(n) from scott.t")), 30.0);
    EXPECT_EQ(valueOn(connection.get(), QStringLiteral("select sum(n) from t")), 31.0);

    exec(QStringLiteral("insert into scott.t values (3, 30)"), {}, adams.get());
    EXPECT_EQ(valueOn(adams.get(), QStringLiteral("select sum(n) from scott.t")), 60.0) << "ADAMS reads its own insert";
    EXPECT_EQ(valueOn(adams.get(), QStringLiteral("select user from dual")), QStringLiteral("ADAMS"));
    connection->commit();
    EXPECT_EQ(valueOn(adams.get(), QStringLiteral("select sum(n) from scott.t")), 61.0);
    adams->rollback();
    EXPECT_EQ(valueOn(adams.get(), QStringLiteral("select sum(n) from scott.t")), 31.0) << "after its rollback it reads the commit";
}

TEST_F(EmulatorParallelReadTest, QueriesCallingWhatOnlyTheSharedConnectionHasRunThere)
{
    exec(QStringLiteral("create sequence s start with 5"));
    exec(QStringLiteral("create function twice(x number) return number is begin return 2 * x; end;"));
    struct Case
    {
        const char *query;
        QVariant value;
    } const cases[] = {
        {"select s.nextval from dual", 5.0},
        {"select s.currval from dual", 5.0},
        {"select twice(n) from t where id = 2", 40.0},
        {"select dbms_assert.noop('x') from dual", QStringLiteral("x")},
        {"select dbms_transaction.local_transaction_id from dual", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(valueOn(connection.get(), QString::fromUtf8(c.query)), c.value);
    }
}

TEST(EmulatorTemporaryDatabaseTest, ATemporaryDatabasesFilesGoWithIt)
{
    auto database = EmulatorDatabase::createInMemory();
    const QString path = database->path();
    EXPECT_TRUE(QFile::exists(path));
    database.reset();
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(path + QLatin1StringView(suffix))) << suffix;
}

} // namespace

namespace {

TEST(EmulatorTemporaryFiles, ThoseOfEndedProgramsAreRemoved)
{
    const QDir folder(QDir::tempPath());
    // No process has the largest id; this one is alive.
    const QString orphan = folder.filePath(QStringLiteral("tesmora-emulator-2147483647-test.sqlite-wal"));
    const QString alive =
        folder.filePath(QStringLiteral("tesmora-emulator-%1-test.sqlite").arg(QCoreApplication::applicationPid()));
    for (const QString &path : {orphan, alive}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    }
    EmulatorDatabase::removeOrphanedTemporaryFiles();
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_TRUE(QFile::exists(alive));
    QFile::remove(alive);
}

} // namespace
