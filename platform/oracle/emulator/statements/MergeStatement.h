#pragma once

#include "platform/oracle/emulator/statements/DmlSequence.h"
#include "platform/oracle/sql/SqlToken.h"

// MERGE INTO target USING source ON (condition) WHEN MATCHED THEN UPDATE ... [DELETE WHERE ...]
// WHEN NOT MATCHED THEN INSERT ...: the UPDATE ... FROM, INSERT ... SELECT and DELETE statements that
// do the same, in an order that leaves each row to one branch (the ON columns are not updated). A
// LOG ERRORS clause goes to the update and the insert.
class MergeStatement
{
public:
    // The statements, in the Oracle dialect the rewriter takes. Raises ORA-00905 for a malformed MERGE.
    static QList<DmlSequence::Step> translate(const QString &sql, const SqlTokens &tokens);
};
