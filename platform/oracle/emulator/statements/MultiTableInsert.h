#pragma once

#include "platform/oracle/emulator/statements/DmlSequence.h"
#include "platform/oracle/sql/SqlToken.h"

// INSERT ALL | FIRST [WHEN condition THEN] INTO table [(columns)] [VALUES (values)] [LOG ERRORS ...] ...
// [ELSE INTO ...] subquery: one INSERT ... SELECT per INTO clause over the subquery, each with the
// condition under which its rows go there (for FIRST: its WHEN holds and no earlier one does) and
// its own LOG ERRORS clause.
class MultiTableInsert
{
public:
    static bool isMultiTable(const SqlTokens &tokens);
    // The statements, in the Oracle dialect the rewriter takes. Raises ORA-00905 when malformed.
    static QList<DmlSequence::Step> translate(const QString &sql, const SqlTokens &tokens);
};
