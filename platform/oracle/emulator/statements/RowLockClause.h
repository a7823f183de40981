#pragma once

#include "platform/oracle/emulator/database/LockWait.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QStringList>
#include <optional>

class EmulatorSession;

// The rows a statement locks without changing them, and how long it waits for them: SELECT ... FOR
// UPDATE [OF columns] [NOWAIT | WAIT n] and LOCK TABLE names IN mode MODE [NOWAIT | WAIT n]. A locked
// row is the transaction's as a changed one is: another session's change of it, or lock on it,
// waits for the transaction's end. LOCK TABLE locks the table's rows, whatever its mode.
class RowLockClause
{
public:
    // The FOR UPDATE clause ending query `tokens` (significant ones); nothing when the query has none.
    static std::optional<RowLockClause> ofQuery(const SqlTokens &tokens);
    static RowLockClause ofLockTable(const SqlTokens &tokens);

    // Where the clause starts among the query's tokens: the query runs without it.
    int start() const { return m_start; }
    LockWait wait() const { return m_wait; }
    // SQLite statements, one per locked table, that touch each row to lock without changing it; the
    // query's binds keep their names. `sql` and `tokens` are the query's, without the clause.
    QStringList lockStatements(EmulatorSession &session, const QString &sql, const SqlTokens &tokens) const;

private:
    struct TableReference
    {
        QString schema;
        QString name;
        QString qualifier; // the alias, or the name
    };
    static LockWait waitAt(const SqlTokens &tokens, int &pos);
    static QList<TableReference> tableReferences(const SqlTokens &tokens, int from, int to);
    // The table `reference` names as SQLite knows it; nothing for a view or an unknown name.
    static std::optional<QString> physicalTable(EmulatorSession &session, const TableReference &reference);

    int m_start = 0;
    QStringList m_ofQualifiers; // FOR UPDATE OF: the tables whose columns it names, by qualifier
    bool m_ofUnqualified = false;
    QList<TableReference> m_lockedTables; // LOCK TABLE
    LockWait m_wait;
};
