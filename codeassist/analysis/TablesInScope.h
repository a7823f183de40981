#pragma once

#include <QString>
#include <vector>

class PlsqlAnalysis;

// One table in scope of the caret; plain names upper case, other names without their quotes.
struct TTablesItem
{
    QString TableOwner;
    QString TableName;
};

// Whether AToken (any case) is a table alias of the statement around the 0-based offset APos: the
// aliased table (a WITH name followed one level to its query) and the alias's offset.
bool IsAlias(PlsqlAnalysis &analysis, int APos, const QString &AToken, QString &TableName, int &SelStart);

// For a word alias.column, the table behind the alias at the 0-based offset ASelStart.
bool CheckInputWordForAlias(PlsqlAnalysis &analysis, const QString &pWord, int ASelStart, QString &rQuery);

// Appends the tables of the statement around the 0-based offset (each once; a USER_, ALL_ or DBA_
// view also as SYS's); true when the list is not empty afterwards.
bool GetTablesListFromCurrPos(PlsqlAnalysis &analysis, int pCursorPos, std::vector<TTablesItem> &TablesList);
