#pragma once

#include "platform/oracle/sql/SqlToken.h"

// The row limiting clause, [OFFSET n {ROW | ROWS}] [FETCH {FIRST | NEXT} [n] {ROW | ROWS} ONLY], as
// SQLite's LIMIT and OFFSET. PERCENT and WITH TIES raise ORA-03001.
class RowLimitClause
{
public:
    // Whether the clause starts at `tokens[pos]`.
    static bool startsAt(const SqlTokens &tokens, int pos);
    // Reads the clause at `pos`; `end` gets the index after it. `value` gives a count's SQLite text.
    static QString sqlite(const SqlTokens &tokens, int pos, int &end);
};
