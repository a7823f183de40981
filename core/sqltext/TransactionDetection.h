#pragma once

#include <QString>

// Whether a statement that just ran left work to commit or roll back.
enum class OpenTransaction {
    No,
    Yes,
    AskSession, // only the session's local transaction id can tell
};

struct StatementAfterRun
{
    int sqlType = 0;             // the SQL function code the call interface reported
    QString text;
    bool canCommitAlready = false; // the window already has work to commit
    bool directMode = false;       // the main session connects in direct mode
};

// DML opens a transaction; SELECT ... FOR UPDATE and calls of PL/SQL may; COMMIT and ROLLBACK end
// it; a MERGE in direct mode comes back without a code.
OpenTransaction StatementOpensTransaction(const StatementAfterRun &statement);
