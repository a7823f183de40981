#pragma once

#include "plsql/debug/ExtVarSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// The watch list's rules about names and the server's answers, without any server call.
namespace WatchValues {

// A watch's entry in a batch read and the key of its value: name, ";", format. A variable watched
// with two formats has two values.
QString entry(const QString &name, const QString &format);
QString nameOfEntry(const QString &entry);

// The text a result code of the server shows: a fixed message, else the value itself.
QString GetValueOrMsgForVariable(int AResult, const QString &AValue);
// True when no code of a "code;length;" list is 0, 1 or 32 (also for an empty list).
bool AllResultsIsBad(const QString &results);
// A name with a ":" is a bind variable of the script, never a program's variable.
bool IsBindName(const QString &name);
// True when the name's first "(" ... ")" holds something other than an integer.
bool IsCollectionVariableWithExpr(const QString &AVarName);
// The same test; when true, the expression's identifiers join `identifiers` and, when it has any,
// the name joins `expressionNames`.
bool IsCollectionVariableWithExpr2(const QString &AVarName, QStringList &identifiers, QStringList &expressionNames);

// One value of a batch read: the entry it was asked for and its text (or message).
struct BatchValue
{
    QString entry;
    QString value;
};
// Splits a batch answer: `results` holds "code;length;" per entry, `values` the values one after
// another behind a leading "!". A damaged answer raises.
QList<BatchValue> ParseBatchValues(const QStringList &entries, const QString &results, const QString &values);

// The element indexes shown for a collection with the normalised `existing` indexes (server
// order) between `min` and `max`: at most kMaxCollectionElements a refresh, and how many more the
// settings ask for.
inline constexpr int kMaxCollectionElements = 10'000;
struct CollectionElements
{
    QList<int> indexes;
    qint64 more = 0;
};
CollectionElements CollectionElementIndexes(const TCollectionSettings &settings, const QList<int> &existing, int min, int max);

} // namespace WatchValues
