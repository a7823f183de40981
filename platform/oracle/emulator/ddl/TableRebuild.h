#pragma once

#include <QList>
#include <QString>

struct sqlite3;

// Gives a table a new definition with its rows, as SQLite cannot add, change or drop constraints or
// change a column in place: a new table is made, the rows copied, the old one dropped and the new
// one renamed; its indexes are made again where their columns remain. All in one transaction: a
// failure leaves the table as it was. Views over the table stay as they are.
class TableRebuild
{
public:
    struct Column
    {
        QString target; // a column of the new definition
        QString source; // an expression over the old table's columns
    };

    // `createSql` makes the new table under the old table's physical name.
    TableRebuild(sqlite3 *db, const QString &physicalName, const QString &createSql);

    void copy(const QString &target, const QString &source) { m_columns.append({target, source}); }
    // Raises the error of the copy (a key, check or not-null violation) or the foreign-key check.
    void run();

    // Takes out of `table` every foreign key to `parent` (both physical names); the rows stay.
    static void dropForeignKeysTo(sqlite3 *db, const QString &table, const QString &parent);

private:
    void copyRows(const QString &temporaryName);

    sqlite3 *m_db;
    QString m_table;
    QString m_createSql;
    QList<Column> m_columns;
};
