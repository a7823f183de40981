#pragma once

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/sql/SqlCommand.h"

#include <QList>
#include <QVariantList>
#include <optional>

// Builds the statements that write one edited row of a query result back to its table. A row is
// found by its ROWID when the result carries one, else by the key columns' values as read.
// Column names come from the server's description and are quoted unless plain; values are binds.
class RowWriteBack
{
public:
    struct Bind; // a value of a built statement

    // `columns` in field order; `rowIdColumn` the hidden ROWID's index or -1; `keyColumns` indexes.
    RowWriteBack(const QString &table, const QList<ColumnInfo> &columns, int rowIdColumn, QList<int> keyColumns);

    // Nothing when no written column changed.
    std::optional<SqlCommand> update(const QVariantList &values, const QVariantList &oldValues) const;
    SqlCommand insert(const QVariantList &values) const;
    SqlCommand remove(const QVariantList &oldValues) const;
    // Takes the row's lock before it is written, failing at once (ORA-00054) where another session
    // holds it, rather than waiting for that session's transaction to end.
    SqlCommand lock(const QVariantList &oldValues) const;

    const QString &table() const { return m_table; }

private:
    bool isWritten(int column) const;
    // The WHERE clause finding the row as read; throws OracleError when it cannot be found.
    QString whereClause(const QVariantList &oldValues, QList<Bind> &binds) const;

    QString m_table;
    QList<ColumnInfo> m_columns;
    int m_rowIdColumn;
    QList<int> m_keyColumns;
};

// A column name as it stands when plain (upper-case letters, digits, "_", "$", "#"), else quoted.
QString quotedColumnName(const QString &name);
