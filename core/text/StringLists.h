#pragma once

#include <QString>
#include <QStringList>

// Membership and clean-up of string arrays and lists.

// The text's lines, split at every CR LF, lone CR and lone LF; a text that ends with a break ends with an
// empty line. Any text splits, also one holding invalid UTF-16.
QStringList SplitLines(QStringView text);

bool StringInArray(const QString &s, const QStringList &sArray);
bool StringInArrayUpperCase(const QString &s, const QStringList &sArray);
// Index of the first equal element, -1 when none.
int StringInArrayPos(const QString &s, const QStringList &sArray);

// Index of the first line equal to AValue, -1 when none; with bDeleteKavichki both sides are compared without
// their surrounding double quotes.
int FindInStringList(const QString &AValue, const QStringList &sl, bool bDeleteKavichki);

// Sorts the list and removes duplicate lines.
void RemoveDuplicatesStringList(QStringList &StringList, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

void TrimRightStringList(QStringList &sl);

// Minimum and maximum of the lines read as integers. A list that starts at 0 is made 1-based: every line is
// increased by 1. An empty list leaves iMin and iMax untouched; a line that is no integer throws Error.
void GetMinMaxIntValFromStringList(QStringList &sl, int &iMin, int &iMax);

// A new GUID as 32 upper-case hexadecimal digits.
QString GetNewGUID();
QString GetNewGUID_OnlySymbol();
