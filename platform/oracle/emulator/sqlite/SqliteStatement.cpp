#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteErrors.h"
#include "platform/oracle/emulator/sqlite/SqliteStepping.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <sqlite3.h>

namespace {

// A failure of the emulator's own statement: a constraint it broke, a cause outside the Demo (a full
// disk, a file that cannot be written, no memory) is reported as Oracle reports it; anything else is an
// internal error whose SQLite details go to the log, not to the user.
[[noreturn]] void raiseInternal(sqlite3 *db, const QString &sql)
{
    RewrittenSql statement;
    statement.append(sql, -1);
    const OracleError mapped = oracleErrorFromSqlite(db, statement);
    for (const int code : {1, 54, 1013, 1114, 1400, 2290, 2291, 2292, 4030})
        if (mapped.code() == code)
            throw mapped;
    qWarning("Demo database: %s in %s", sqlite3_errmsg(db), qUtf8Printable(sql.left(200)));
    throw OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [emulator]"));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        raiseInternal(db, sql);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int index, const QVariant &value)
{
    if (bindVariant(m_statement, index, value) != SQLITE_OK)
        raiseInternal(m_db, QString::fromUtf8(sqlite3_sql(m_statement)));
    return *this;
}

SqliteStatement &SqliteStatement::bindAll(const QList<QVariant> &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool SqliteStatement::next()
{
    const int rc = stepSqlite(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (message.startsWith(QLatin1StringView("ORA-")))
        throw OracleError(message.mid(4, 5).toInt(), message);
    raiseInternal(m_db, QString::fromUtf8(sqlite3_sql(m_statement)));
}

void SqliteStatement::run()
{
    while (next()) {
    }
}

QVariant SqliteStatement::value(int column) const
{
    return variantFromColumn(m_statement, column);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QStringList SqliteStatement::columnNames() const
{
    QStringList names;
    for (int column = 0; column < columnCount(); ++column)
        names.append(QString::fromUtf8(sqlite3_column_name(m_statement, column)));
    return names;
}

SqliteStatement::ColumnOrigin SqliteStatement::columnOrigin(int column) const
{
    const char *table = sqlite3_column_table_name(m_statement, column);
    const char *name = sqlite3_column_origin_name(m_statement, column);
    if (!table || !name)
        return {};
    return {QString::fromUtf8(table), QString::fromUtf8(name)};
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
}

void execSqlite(sqlite3 *db, const QString &sql, const QList<QVariant> &values)
{
    SqliteStatement(db, sql).bindAll(values).run();
}

QVariant selectSqliteValue(sqlite3 *db, const QString &sql, const QList<QVariant> &values)
{
    SqliteStatement statement(db, sql);
    statement.bindAll(values);
    return statement.next() ? statement.value(0) : QVariant();
}

SqliteSavepoint::SqliteSavepoint(sqlite3 *db, const char *name)
    : m_db(db)
    , m_name(name)
{
    execSqlite(db, QStringLiteral("SAVEPOINT ") + QString::fromLatin1(m_name));
}

SqliteSavepoint::~SqliteSavepoint()
{
    // A COMMIT within the work may have ended the savepoint already; then there is nothing to undo.
    if (!m_kept)
        sqlite3_exec(m_db, QByteArray("ROLLBACK TO " + m_name).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, QByteArray("RELEASE " + m_name).constData(), nullptr, nullptr, nullptr);
}

void SqliteSavepoint::keep()
{
    m_kept = true;
}
