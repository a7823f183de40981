#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// `:name` bind parameters and `&name` macros of an SQL text, in text order, outside literals, quoted
// names and comments. ":=" and "::" are not binds. DDL (CREATE, ALTER, DROP) has no binds: Oracle
// refuses them there, and a trigger body's :new and :old are not parameters.
class SqlPlaceholders
{
public:
    struct Occurrence
    {
        QString name;       // without the marker
        qsizetype offset;   // of the marker
        qsizetype length;   // marker(s) and name
    };

    static QList<Occurrence> binds(QStringView sql);
    static QList<Occurrence> macros(QStringView sql);

    // The distinct names, first spelling kept, compared case-insensitively.
    static QStringList names(const QList<Occurrence> &occurrences);
};
