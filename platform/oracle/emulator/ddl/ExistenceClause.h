#pragma once

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// CREATE ... IF NOT EXISTS and DROP ... IF EXISTS: a statement whose condition fails does nothing.
class ExistenceClause
{
public:
    // False when the statement is to do nothing. Otherwise the clause is blanked out of `sql` (so
    // that offsets stay as written) and `tokens` and `kind` are read again.
    static bool apply(EmulatorSession &session, QString &sql, SqlTokens &tokens, StatementKind &kind);
};
