#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The rows of a collection that TABLE(...) reads: the attributes of its element type, none for a
// collection of scalars (one column, COLUMN_VALUE); `constructor` when the name read is the
// collection type's own (a constructor), not a function giving one.
struct CollectionRows
{
    QStringList attributes;
    bool constructor = false;
};

// TABLE(function(...)) and TABLE(type(...)) in a FROM clause as rows. A collection reaches SQL as the
// JSON text of its elements (what a stored function giving one returns there, a pipelined function's
// piped rows): the call becomes a subquery over json_each of it, an object element's attributes read
// as columns. A CURSOR expression among the function's arguments is handed over as
// ORA_CURSOR_ARGUMENT(query), which the function opens as its REF CURSOR argument.
class CollectionTableRewrite
{
public:
    // The rows of the collection a dotted name's call gives; raises the Oracle error of a name that
    // gives none.
    using Lookup = std::function<CollectionRows(const QStringList &name)>;

    static QString apply(const QString &sql, const Lookup &collectionRows);
    // The rows of a collection given as JSON text by `document` (an expression): a subquery whose
    // collection is named `alias`.
    static QString rowsSubquery(const QString &document, const CollectionRows &rows, const QString &alias);
};
