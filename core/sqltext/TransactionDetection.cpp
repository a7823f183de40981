#include "core/sqltext/TransactionDetection.h"

#include "core/sqltext/StatementText.h"

namespace {

// "for" and, at least four characters after its start, "update": the text of SELECT ... FOR UPDATE.
bool mayLockRows(const QString &text)
{
    const QString lower = text.toLower();
    const qsizetype forAt = lower.indexOf(QLatin1String("for"));
    return forAt >= 0 && lower.indexOf(QLatin1String("update"), forAt + 4) >= 0;
}

} // namespace

OpenTransaction StatementOpensTransaction(const StatementAfterRun &statement)
{
    switch (statement.sqlType) {
    case 3:   // INSERT
    case 5:   // UPDATE
    case 9:   // DELETE
    case 189: // MERGE
    case 33:  // SET TRANSACTION
        return OpenTransaction::Yes;
    case 4: // SELECT
        if (statement.canCommitAlready)
            return OpenTransaction::Yes;
        return mayLockRows(statement.text) ? OpenTransaction::AskSession : OpenTransaction::No;
    case 34: // PL/SQL block
        return cmdForInitTransaction(statement.text) ? OpenTransaction::AskSession : OpenTransaction::No;
    case 0:
        return statement.directMode && IsFirstWord(statement.text.toLower(), QStringLiteral("merge"))
                   ? OpenTransaction::Yes
                   : OpenTransaction::No;
    default: // COMMIT, ROLLBACK and the rest
        return OpenTransaction::No;
    }
}
