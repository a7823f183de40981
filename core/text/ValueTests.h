#pragma once

#include <QString>
#include <QVariant>

class DataSet;

// Type tests and conversions of values, by the process's number and date formats.

// True when s reads as a number and holds no ",".
bool IsCurr(const QString &s);
bool IsFloat(const QVariant &AValue);
bool IsDate(const QVariant &AValue);
bool IsDateTime(const QVariant &AValue);

// 0 for null, else the value as integer.
int VarToInt(const QVariant &Value);

// Null for null, empty or non-numeric values; the value itself when it reads as a number.
QVariant VarToVarFloatSelf(const QVariant &Value);

// All digits of s read as one integer; 0 without digits. Throws Error when they exceed an integer.
int GetOnlyNumbers(const QString &s);

// The longest text of the field over all records. Walks the data set from its first record and leaves
// it after the last.
int MaxLenStrFromDS(DataSet &DS, const QString &FieldName);

int SymbolEntersCount(const QString &s, QChar ch);
