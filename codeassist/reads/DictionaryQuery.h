#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

class OracleSession;

// The rows of one dictionary query, as its statement read them.
struct QueryRows
{
    QStringList fields;
    QList<int> kinds; // FieldKind of each field
    QList<DriverRow> rows;

    QVariant value(int row, int column) const { return rows.at(row).value(column); }
    // The named field's value as text; empty for a field the query lacks.
    QString text(int row, const char *field) const;
    QStringList firstColumn() const;
};

// A query of the dictionary: its text, binds (by SetQueryParams' rules) and plain macros.
struct DictionaryQuery
{
    using Macros = QList<std::pair<QString, QString>>;

    DictionaryQuery() = default;
    explicit DictionaryQuery(QString text, QStringList bindNames = {}, QVariantList bindValues = {},
                             Macros textMacros = {})
        : sql(std::move(text))
        , names(std::move(bindNames))
        , values(std::move(bindValues))
        , macros(std::move(textMacros))
    {
    }

    QString sql;
    QStringList names;
    QVariantList values;
    Macros macros;
    bool describeOnly = false;

    // Names the query with its values completely.
    QString key() const;
    // Reads all rows (or only the columns, describeOnly) with a statement of its own on `session`.
    QueryRows run(OracleSession &session) const;
};
