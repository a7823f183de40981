#pragma once

#include <QList>
#include <QString>

class OracleQuery;

// A single-column foreign key of the queried table: its column and the key column it references.
struct ForeignKeyLookup
{
    QString column;
    QString refOwner;
    QString refTable;
    QString refColumn;
};

// The owner and name of the first table of a statement as the dictionary spells them: a quoted
// name keeps its letters, any other is upper-cased; without an owner, `userName`'s.
std::pair<QString, QString> LookupTableName(const QString &tableAsWritten, const QString &userName);

// The foreign keys of one column of OWNER.TABLE, through `query` (its session set): one dictionary
// query for the whole table.
QList<ForeignKeyLookup> SingleColumnForeignKeys(OracleQuery &query, const QString &owner, const QString &table);

// The statement reading the rows a drop-down offers: at most 501, so that 501 means "too many".
QString LookupRowsStatement(const ForeignKeyLookup &key);

// Lists longer than this are not offered.
inline constexpr int MaxLookupRows = 500;
