#pragma once

#include <QString>

// One field of a DBF table: C (text), N (number), F (floating number), D (date "YYYYMMDD"),
// L (logical) or M (memo, text kept in a memo file beside the table).
struct DbfField
{
    QString name; // at most 10 ASCII characters (see DbfFieldNames)
    char type = 'C';
    int length = 0; // bytes in the record; memo fields take 10
    int decimals = 0;
    // A text too long for a C field is cut to it (at a character's end) instead of refused.
    bool cutToFit = false;
};
