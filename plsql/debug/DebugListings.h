#pragma once

#include <QString>
#include <vector>

// The debugger's answers read into rows: the call stack and the server's breakpoint list.

struct DebugCallStackRow
{
    QString Lines; // what the grid shows: the unit and the listing's line
    QString Owner;
    QString Name;
    int Line = 0; // the unit's line; 0 when the listing names none
};

// The call stack from the backtrace listing (newest frame first; heading lines left out) and its
// "owner;name" entries (oldest first, each ending with a line break), at most 99 rows. A row names
// its unit once.
std::vector<DebugCallStackRow> CallStackRows(const QString &listing, const QString &entries);

struct DebugBreakpointRow
{
    QString Type; // "procedure", "package body" ...
    QString Owner;
    QString Name;
    QString Line;
    int Status = 0;
    bool StatusCh = false; // active
};

// The server's breakpoints, one "unit type code;owner;name;line;status" line each; a line equal to
// an earlier one in type, owner, name and line is left out.
std::vector<DebugBreakpointRow> BreakpointRows(const QString &listing);
