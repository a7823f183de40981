#pragma once

#include "platform/data/FieldKind.h"

#include <QString>
#include <QVariant>

// What a user typed into one cell of a grid's filter row, read as a condition on that column:
//   "null", "is null" / "not null", "is not null"   the value is missing / present;
//   "=", "<>" ("!="), ">", ">=", "<", "<=" and a value   compares with the value;
//   "~" or "!~" and a pattern                          matches it as LIKE does (% any run, _ one character);
//   any other text                                     the value contains it, letter case ignored.
// A value is read in the column's kind from its display form (a number, a date as shown); a value
// that does not read so stays the text typed.
struct GridFilterCondition
{
    enum class Op { Contains, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, IsNull, IsNotNull };

    Op op = Op::Contains;
    QVariant value; // the text for Contains, Like and NotLike; none for the null tests

    static GridFilterCondition parse(const QString &text, FieldKind kind);

    // Whether a value of the column (of `kind`) passes.
    bool matches(FieldKind kind, const QVariant &fieldValue) const;
};
