#pragma once

// sqlite/: SQLite beneath the emulator: statements and the values bound to and read from them, rows
// read into the driver's shape, SQLite's failures in Oracle's words, and the Oracle functions
// registered in it, which ask the session through SqlFunctionHost. Includes sql/ only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement over the emulator's own tables; finalized on destruction.
// Failures raise OracleError with code 600 (an internal error of the emulator).
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, const QVariant &value); // 1-based
    SqliteStatement &bindAll(const QList<QVariant> &values);
    // Steps once; true when a row is there.
    bool next();
    void run(); // steps to the end
    QVariant value(int column) const;
    int columnCount() const;
    QStringList columnNames() const;
    // The table column a result column reads as it stands (through views), empty for an expression.
    struct ColumnOrigin
    {
        QString table;
        QString column;
    };
    ColumnOrigin columnOrigin(int column) const;
    void reset();

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// A savepoint that is undone unless kept: what the work after it did goes when the work fails.
class SqliteSavepoint
{
public:
    SqliteSavepoint(sqlite3 *db, const char *name);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint &) = delete;
    SqliteSavepoint &operator=(const SqliteSavepoint &) = delete;

    void keep();

private:
    sqlite3 *m_db;
    QByteArray m_name;
    bool m_kept = false;
};

// Runs statements that return nothing; raises like SqliteStatement.
void execSqlite(sqlite3 *db, const QString &sql, const QList<QVariant> &values = {});
// The first column of the first row, or an invalid QVariant.
QVariant selectSqliteValue(sqlite3 *db, const QString &sql, const QList<QVariant> &values = {});
