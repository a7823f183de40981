#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

class OracleSession;

// An object of the diagram, or a constraint, by owner and name.
struct ErName
{
    QString owner;
    QString name;

    friend bool operator==(const ErName &, const ErName &) = default;
};

inline size_t qHash(const ErName &key, size_t seed = 0)
{
    return qHashMulti(seed, key.owner, key.name);
}

struct ErObjectRef
{
    TObjectTypeWj type = wjTable;
    ErName object;
};

struct ErColumnRow
{
    QString column;
    QString datatype;
    bool nullable = true;
    QString comment;
};

struct ErKeyRow
{
    ErName table;
    QString type; // P, U, R or C
    QString name;
    ErName referencedTable;      // R only
    QString referencedKeyName;   // R only
};

// What one drop reads of the dictionary: the columns of the new objects, their keys and the foreign keys
// of other tables that reference them, and the columns of those keys and of the keys they reference.
struct ErDictionaryRead
{
    QHash<ErName, QList<ErColumnRow>> columns;
    QList<ErKeyRow> keys;
    QHash<ErName, QStringList> keyColumns; // (owner, constraint) -> column names by position
};

// "(a, b) in (...)" over the tuples, several lists joined by "or" so that none passes the server's limit of
// 1,000 entries; the whole condition in parentheses. The tuples must not be empty.
QString ErTupleCondition(const QString &columns, const QList<QStringList> &tuples);

QString ErColumnsSql(const QList<QStringList> &objects);
// The keys of the objects and the foreign keys of any table that reference them.
QString ErKeysSql(const QList<QStringList> &objects);
QString ErKeyColumnsSql(const QList<QStringList> &keys);

// A foreign key whose both tables are shown, by the first column of the key and of the key it references.
struct ErRelation
{
    ErName from;
    ErName to;
    QString keyName;
    QString fromColumn;
    QString toColumn;
};

// The foreign keys of the read between objects of `shown`, in the order the keys were read.
QList<ErRelation> ErRelations(const ErDictionaryRead &read, const QSet<ErName> &shown);
// The primary-key columns of each object of the read.
QHash<ErName, QSet<QString>> ErPrimaryKeyColumns(const ErDictionaryRead &read);

// One statement per kind; errors reach the caller.
ErDictionaryRead ReadErDictionary(OracleSession &session, const QList<ErName> &objects);
