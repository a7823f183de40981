#pragma once

#include <QString>

class EmulatorSession;

// Nested-table and VARRAY columns of tables, which keep their elements as a JSON array: a collection
// constructor that is not a query's select-list item (a value inserted or set) becomes that array;
// TABLE(alias.column) in a FROM clause reads the elements as rows (COLUMN_VALUE), and such a column
// as a query's select-list item is a Collection of its elements, as CAST(MULTISET(...)) is.
class CollectionColumns
{
public:
    // `sql` with those written so; as it was when it has none. `query`: a query's select-list
    // constructors are left to the collection cells (CursorExpressions).
    static QString apply(EmulatorSession &session, const QString &sql, bool query);
};
