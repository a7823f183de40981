#pragma once

#include <QString>

class EmulatorSession;

// Object types in a statement's SQL, before it is read as SQLite's: a stored object type's constructor
// becomes the JSON object of its attributes, which is what a column of the type keeps, and an
// attribute read through a table's alias (alias.column.attribute) reads that object. A member method
// called in SQL raises ORA-03001.
class ObjectTypeExpressions
{
public:
    // `sql` with its constructors and attribute reads written so; as it was when it has none.
    static QString apply(EmulatorSession &session, const QString &sql);
};
