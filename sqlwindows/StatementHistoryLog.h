#pragma once

#include "core/services/ServiceSlot.h"

#include <QList>
#include <QString>

// A statement that ran, for the history: its text, SQL function code and execution time in seconds.
struct RanStatement
{
    QString sql;
    int sqlType = 0;
    double executionTime = 0;
};

// The program-wide log of statements that SQL windows run: an entry is added before a statement
// runs and completed with its kind and duration afterwards.
class StatementHistoryLog
{
public:
    virtual ~StatementHistoryLog() = default;

    // The new entry's id; 0 when nothing was added (blank text, history not loaded).
    virtual qint64 AddSQLToHistory(const QString &SQL, const QString &user, const QString &db) = 0;
    // Completes the entry with the statement's SQL function code and its execution time.
    virtual void UpdateSQLHistoryStatement(int SQLType, qint64 ID) = 0;
    // Adds the statements of a script that already ran, oldest first, as their adds and completions
    // one by one would leave the history.
    virtual void AddRanStatements(const QList<RanStatement> &statements, const QString &user, const QString &db) = 0;
};

class NullStatementHistoryLog : public StatementHistoryLog
{
public:
    qint64 AddSQLToHistory(const QString &, const QString &, const QString &) override { return 0; }
    void UpdateSQLHistoryStatement(int, qint64) override {}
    void AddRanStatements(const QList<RanStatement> &, const QString &, const QString &) override {}
};

using StatementHistory = ServiceSlot<StatementHistoryLog, NullStatementHistoryLog>;
