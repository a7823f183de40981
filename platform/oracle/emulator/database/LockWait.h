#pragma once

// How long a statement waits for a row another open transaction holds: until that transaction ends,
// not at all (ORA-00054), or for some seconds of the database clock (ORA-30006).
struct LockWait
{
    enum Kind { UntilReleased, NoWait, Seconds };
    Kind kind = UntilReleased;
    int seconds = 0;
};
