#include "../EmulatorFixture.h"

#include "platform/tasks/WorkerThreads.h"
#include "tests/support/DatabaseLockHeld.h"

#include <QThreadPool>

// Freeing a Demo cursor is never refused: on the GUI thread, behind another thread that holds the
// database lock for a window's run (the Sessions window closing its queries while a test window's
// worker runs), it neither waits nor raises, which out of a destructor would end the program.
class SessionStress : public EmulatorFixture
{
protected:
    // A query on the fixture's session with rows still to fetch.
    std::unique_ptr<DriverCursor> openQuery()
    {
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("select n from t order by n"));
        std::vector<BindValue> none;
        cursor->execute(none);
        QList<DriverRow> rows;
        EXPECT_EQ(cursor->fetch(1, rows), 1);
        return cursor;
    }
};

TEST_F(SessionStress, ADemoCursorFreedOnTheGuiThreadBehindAnotherThreadsRunGoesOnAndIsFreedOnceTheLockIsFree)
{
    exec(QStringLiteral("create table t (n number)"));
    for (int n = 1; n <= 3; ++n)
        exec(QStringLiteral("insert into t values (:n)"), {{QStringLiteral("n"), n}});
    exec(QStringLiteral("commit"));
    auto destroyed = openQuery();
    auto closed = openQuery();
    {
        const DatabaseLockHeld otherRun(*database);
        destroyed.reset();
        closed->close();
    }
    // The worker that frees them ends once the lock is free.
    workerThreads().waitForDone();
    exec(QStringLiteral("insert into t values (7)"));
    // The closed cursor runs again: its statement is prepared anew from its text.
    std::vector<BindValue> none;
    closed->execute(none);
    QList<DriverRow> rows;
    ASSERT_EQ(closed->fetch(10, rows), 4);
    EXPECT_EQ(rows.at(3).at(0).toInt(), 7);
}
