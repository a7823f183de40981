#pragma once

// The 1,000,000 mixed rows that the fetch and export benchmarks read from the Demo database, and the
// same rows in an SQLite file for the sqlite3 command line's CSV export, the anchor both measure against.

#include "AllocatedBytes.h"
#include "BenchDatabase.h"
#include "MixedRows.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <sqlite3.h>

inline constexpr int rowCount = 1'000'000;

inline void run(DriverConnection &connection, const QString &sql)
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> none;
    cursor->execute(none);
}

// The emulated Demo database with the table, and a session on it.
class DemoFixture
{
public:
    DemoFixture()
    {
        session().call(clExecute, [](DriverConnection &connection) {
            run(connection, QStringLiteral("create table big ") + MixedRows::tableColumns);
            run(connection, MixedRows::demoInsert(QStringLiteral("big"), rowCount));
            connection.commit();
        });
    }

    OracleSession &session() { return m_database.session(); }

private:
    BenchDatabase m_database;
};

inline DemoFixture &demo()
{
    static DemoFixture *fixture = new DemoFixture;
    return *fixture;
}

// The same rows in an SQLite file, typed as SQLite stores them, dates as the emulator's text.
class SqliteFileFixture
{
public:
    SqliteFileFixture()
    {
        m_path = m_dir.filePath(QStringLiteral("big.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        const QString now = QStringLiteral("'%1'").arg(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"));
        const QString sql = QStringLiteral("create table big (id integer, grp integer, code integer, amount real, "
                                           "ratio real, created text, name text, city text, note text, flag text);"
                                           "insert into big ")
            + MixedRows::rowsSelect(rowCount, QString(), now,
                                    [](const QString &a, int b) { return QStringLiteral("((%1) % %2)").arg(a).arg(b); })
            + u';';
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot build the SQLite file: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
    }

    // Seconds the sqlite3 command line takes to write every row as CSV to a file.
    double csvExportSeconds()
    {
        QProcess sqlite;
        sqlite.setStandardOutputFile(m_dir.filePath(QStringLiteral("big.csv")));
        QElapsedTimer timer;
        timer.start();
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), m_path, QStringLiteral("select * from big")});
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0)
            qFatal("sqlite3 failed; install the sqlite3 package");
        return double(timer.nsecsElapsed()) / 1e9;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

inline double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

