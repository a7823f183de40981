#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// The Demo's file cannot be made or opened for writing: the message keeps Oracle's code and names the
// folder's fault as its cause, and no file is left half made.
TEST(FilesSurviveDemoStart, TheMessageNamesWhyTheFileCannotBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Demo.sqlite"));

    // Built here: the child's limit holds for the temporary file it is built in too.
    const auto built = DemoDatabase::createInMemory(QStringLiteral("demo"));
    const ChildOutcome full = writeOnFullDisk([&] { built->saveCopy(path); });
    EXPECT_TRUE(full.message.startsWith(QStringLiteral("ORA-01119: error in creating database file '%1'").arg(path)))
        << full.message.toStdString();
    // The size limit is an I/O error to SQLite (a full disk is "database or disk is full"); the system's
    // cause follows it.
    EXPECT_TRUE(full.message.contains(QStringLiteral("disk I/O error (File too large)"))) << full.message.toStdString();
    EXPECT_TRUE(snapshot(folder.path()).isEmpty()) << "a part of the file was left";

    DemoDatabase::open(path, QStringLiteral("demo"));
    const QMap<QString, QByteArray> made = snapshot(folder.path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther));
    const ChildOutcome readOnly = writeWithoutPermission([&] { DemoDatabase::open(path, QStringLiteral("demo")); });
    EXPECT_TRUE(readOnly.threw);
    EXPECT_TRUE(readOnly.message.startsWith(QStringLiteral("ORA-"))) << readOnly.message.toStdString();
    EXPECT_TRUE(readOnly.message.contains(path)) << readOnly.message.toStdString();
    EXPECT_TRUE(readOnly.message.contains(QStringLiteral("readonly database"))) << readOnly.message.toStdString();
    EXPECT_EQ(snapshot(folder.path()), made);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

namespace {

// A full disk is a cause the user can mend: a failed COMMIT or logon names it with the file and says
// what became of the work, never as an internal error.
class ByUsersWordDemoCommit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DemoDatabase::open(path, QStringLiteral("demo"));
    }

    std::unique_ptr<DriverConnection> logon()
    {
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::open(path, QStringLiteral("demo")));
        return driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    }

    static void exec(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
    }

    static QVariant value(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
        QList<DriverRow> rows;
        cursor->fetch(1, rows);
        return rows.value(0).value(0);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Demo.sqlite"));
    EmulatorDriver driver;
};

// The full-disk helper's size limit reaches SQLite as an I/O error on the log it writes at COMMIT.
TEST_F(ByUsersWordDemoCommit, AFailedCommitSaysItsCauseAndThatTheRowsAreGone)
{
    const ChildOutcome outcome = writeOnFullDisk([&] {
        setDiskFull(false);
        const auto connection = logon();
        exec(*connection, QStringLiteral("create table t_fd(id number, txt varchar2(200))"));
        exec(*connection, QStringLiteral("insert into t_fd select employee_id, rpad('x', 150, 'y') from employees"));
        setDiskFull(true);
        QString failure = QStringLiteral("<committed>");
        try {
            connection->commit();
        } catch (const OracleError &error) {
            failure = error.message();
        }
        setDiskFull(false);
        // What the user finds once space is free: the rows and the session's transaction as they are.
        throw std::runtime_error(QStringLiteral("%1|%2|%3")
                                     .arg(failure, value(*connection, QStringLiteral("select count(*) from t_fd")).toString(),
                                          connection->inTransaction() ? QStringLiteral("open") : QStringLiteral("ended"))
                                     .toStdString());
    });
    const QStringList parts = outcome.message.split(u'|');
    ASSERT_EQ(parts.size(), 3) << outcome.message.toStdString();
    const QString &message = parts[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-01114: IO error writing block to file %1 - disk I/O error").arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nThe transaction was rolled back: its changes are gone.")))
        << message.toStdString();
    EXPECT_EQ(parts[1], QStringLiteral("0"));
    EXPECT_EQ(parts[2], QStringLiteral("ended"));
}

TEST_F(ByUsersWordDemoCommit, ALogonOnAFullDiskNamesTheCause)
{
    const ChildOutcome outcome = writeOnFullDisk([&] {
        setDiskFull(false);
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::open(path, QStringLiteral("demo")));
        setDiskFull(true);
        driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    });
    EXPECT_TRUE(outcome.threw);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("ORA-01114: IO error writing block to file %1 - disk I/O error").arg(path)))
        << outcome.message.toStdString();
}

// SQLite's own "full" (a database at its size limit) is the same cause; the statement fails and the
// transaction stands.
TEST_F(ByUsersWordDemoCommit, ADatabaseThatIsFullFailsTheStatementAndKeepsTheTransaction)
{
    const auto connection = logon();
    exec(*connection, QStringLiteral("create table t_fd(id number, txt varchar2(200))"));
    exec(*connection, QStringLiteral("insert into t_fd values (1, 'kept')"));
    sqlite3 *db = driver.database(QString::fromLatin1(DemoDatabase::ServerName))->handle();
    execSqlite(db, QStringLiteral("PRAGMA max_page_count = ") + selectSqliteValue(db, QStringLiteral("PRAGMA page_count")).toString());
    try {
        exec(*connection, QStringLiteral("insert into t_fd select employee_id, rpad('x', 150, 'y') from employees"));
        ADD_FAILURE() << "no error";
    } catch (const OracleError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("ORA-01114: IO error writing block to file %1 - database or disk is full").arg(path)))
            << error.message().toStdString();
    }
    EXPECT_TRUE(connection->inTransaction());
    connection->commit();
    EXPECT_EQ(value(*connection, QStringLiteral("select count(*) from t_fd")).toInt(), 1);
}

} // namespace
