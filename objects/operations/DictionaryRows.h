#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

class OracleSession;
class SqlCommand;

// The rows of a dictionary query, read whole on the main session with a query of its own, so that no
// shared query of the data module is left open or changed.
struct DictionaryRows
{
    QStringList columns;
    QList<QVariantList> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    // The value of the named column (upper case) as text; empty for null or an unknown column.
    QString text(qsizetype row, const QString &column) const;
    QVariant value(qsizetype row, const QString &column) const;
};

// Parameters and macros are set by name as SetQueryParams does; errors reach the caller.
DictionaryRows ReadDictionaryRows(const QString &sql, const QStringList &names = {}, const QVariantList &values = {});
// The same on `session`; safe on a worker thread, since it touches only the session and its own query.
DictionaryRows ReadRows(OracleSession &session, const QString &sql, const QStringList &names = {},
                        const QVariantList &values = {});
// The same with a copy of a query's statement, macros and parameters (a shared query's, read apart).
DictionaryRows ReadRows(OracleSession &session, const SqlCommand &command);
