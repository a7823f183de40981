#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class EmulatorSession;
class PreparedStatement;
class StatementParts;

// INSERT, UPDATE (also UPDATE ... FROM, as MERGE runs) or DELETE with LOG ERRORS [INTO table] [(tag)] [REJECT LIMIT {n | UNLIMITED}].
// SQLite ends a statement at its first failing row, so the rows go one at a time: a row that
// fails is written to the error log table with Oracle's error and the statement goes on, as long
// as no more rows failed than the limit allows (0 when not written). Beyond it the statement fails
// and its rows are undone; the log keeps the rows it was given, as Oracle's does.
class ErrorLoggingDml
{
public:
    // The index of the statement's top-level LOG ERRORS; -1 when it has none.
    static int clauseAt(const SqlTokens &tokens);

    // Raises the parse errors of the statements it runs, and ORA-00942 when the log table is missing.
    ErrorLoggingDml(EmulatorSession &session, const QString &sql, const SqlTokens &tokens);
    ~ErrorLoggingDml();
    ErrorLoggingDml(const ErrorLoggingDml &) = delete;
    ErrorLoggingDml &operator=(const ErrorLoggingDml &) = delete;

    // The index after the clause at `logAt`.
    static int clauseEnd(const StatementParts &parts, int logAt);

    // Returns the rows processed.
    qint64 run(const std::vector<BindValue> &binds);
    // Writes the failures of the last run to the log again: a statement this one is part of
    // (MERGE, multi-table INSERT) was undone with them.
    void writeLogAgain() const;

private:
    struct Failure
    {
        OracleError error;
        QVariant rowid;
        DriverRow values;
    };

    // Reads the clause at `logAt` (tag, limit); returns the log table's schema (empty when not
    // written) and name (empty for the default).
    std::pair<QString, QString> readClause(const QString &sql, const SqlTokens &tokens, int logAt);
    void read(const QString &sql, const SqlTokens &tokens);
    void log(const QList<Failure> &failures, const std::vector<BindValue> &binds) const;

    EmulatorSession &m_session;
    QString m_operation;        // I, U or D
    QString m_table;            // as written
    QString m_alias;
    QString m_logTable;         // as written, or the default name
    QString m_tag;              // an expression, empty when none
    int m_rejectLimit = 0;      // -1: unlimited
    QStringList m_columns;      // the columns the log shows, in the order of the row values
    std::unique_ptr<PreparedStatement> m_rows;   // the rows to change (INSERT: their values; else: ROWIDs)
    std::unique_ptr<PreparedStatement> m_change; // one row's change
    std::unique_ptr<PreparedStatement> m_values; // UPDATE, DELETE: a row's values by ROWID
    QList<Failure> m_failures;            // of the last run
    std::vector<BindValue> m_runBinds;
};
