#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Text helpers that turn lists of index names and index column expressions into SQL text.

// The items as SQL string literals joined by "," without blanks (an IN list of names); "" for none.
QString StringListToStringIndexes(const QStringList &list);

// True for a plain column name or a simple expression: an ASCII letter first, then ASCII letters,
// digits, blanks and # $ ( ) * + - / _ |.
bool CheckNameForEngValidIgnoreCaseForIndex(const QString &AName);

// A text the test above accepts in upper case; a text starting with a double quote, or an expression
// (with a parenthesis) holding quoted names, unchanged; any other text quoted.
QString AnsiUpperCaseForObjNameIgnoreCaseForIndex(const QString &AName);

// Appends to `sl` the trimmed pieces of AString split at AChar outside single-quoted text and
// parentheses. A blank piece at a separator is not appended (its blanks go on into the next piece);
// the last piece always is.
void DivideString(const QString &AString, QChar AChar, QStringList &sl);

// An index's column list as written: split at the top-level commas, each piece through
// AnsiUpperCaseForObjNameIgnoreCaseForIndex, joined by ", ".
QString AnsiUpperCaseForObjNameWithDelimiterForIndex(const QString &AName);
