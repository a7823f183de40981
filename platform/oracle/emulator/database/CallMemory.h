#pragma once

#include <QtGlobal>

// The memory one call may take. The program's resident size may grow by the database's limit while
// the outermost call of a thread runs, counted from its first check (some thousand steps into its
// work; calls nest: a block's statements are calls of their own, and count against it); past that
// the check raises ORA-04030. A call that grew the program much gives the freed memory back to the
// system when it ends, so one large statement leaves no large program.
class CallMemory
{
public:
    explicit CallMemory(qint64 limit);
    ~CallMemory();
    CallMemory(const CallMemory &) = delete;
    CallMemory &operator=(const CallMemory &) = delete;

    // Raises ORA-04030 once the outermost call grew the program past its limit.
    void check();

    // The program's resident size in bytes, 0 where it cannot be read.
    static qint64 residentBytes();

private:
    CallMemory *m_outer;
    qint64 m_limit;
    qint64 m_start = 0; // read at the first check
    qint64 m_peak = 0;
};
