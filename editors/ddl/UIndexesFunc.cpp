/*
 * Builds SQL fragments for index definitions: a quoted list of literals, and a column list whose
 * pieces are upper-cased or quoted one by one. For a column list, DivideString cuts the text at
 * its top-level commas, each piece passes through the name check, and the results are joined
 * again. The functions share no state, but DivideString appends to the caller's list without
 * clearing it.
 */
#include "editors/ddl/UIndexesFunc.h"

QString StringListToStringIndexes(const QStringList &list)
{
    QStringList literals;
    literals.reserve(list.size());
    // Doubling the inner quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
    for (const QString &item : list)
        literals.append(u'\'' + QString(item).replace(u'\'', QStringLiteral("''")) + u'\'');
    return literals.join(u',');
}

bool CheckNameForEngValidIgnoreCaseForIndex(const QString &AName)
{
    if (AName.isEmpty())
        return false;
    const auto asciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (!asciiLetter(AName.front()))
        return false;
    static const QString others = QStringLiteral(" #$()*+-/_|");
    for (const QChar c : AName) {
        if (!asciiLetter(c) && !(c >= u'0' && c <= u'9') && !others.contains(c))
            return false;
    }
    return true;
}

QString AnsiUpperCaseForObjNameIgnoreCaseForIndex(const QString &AName)
{
    if (AName.isEmpty() || AName.startsWith(u'"'))
        return AName;
    if (CheckNameForEngValidIgnoreCaseForIndex(AName))
        return AName.toUpper();
    // An expression the dictionary wrote (UPPER("MyCol")) is SQL already: quoting it whole would
    // make it one strange column name.
    if (AName.contains(u'('))
        return AName;
    return u'"' + AName + u'"';
}

void DivideString(const QString &AString, QChar AChar, QStringList &sl)
{
    QString piece;
    int depth = 0;
    bool inQuotes = false;
    // With a comma as separator, "a, f(b,c)" gives "a" and "f(b,c)", since the second comma is met
    // at depth 1. A doubled quote inside a literal flips inQuotes twice and so leaves it as it
    // was.
    for (const QChar c : AString) {
        if (c == u'\'')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'(')
            ++depth;
        else if (!inQuotes && c == u')')
            --depth;
        if (c == AChar && !inQuotes && depth == 0) {
            if (!piece.trimmed().isEmpty()) {
                sl.append(piece.trimmed());
                piece.clear();
            }
            continue;
        }
        piece += c;
    }
    sl.append(piece.trimmed());
}

QString AnsiUpperCaseForObjNameWithDelimiterForIndex(const QString &AName)
{
    QStringList pieces;
    DivideString(AName, u',', pieces);
    for (QString &piece : pieces)
        piece = AnsiUpperCaseForObjNameIgnoreCaseForIndex(piece.trimmed());
    return pieces.join(QStringLiteral(", "));
}
