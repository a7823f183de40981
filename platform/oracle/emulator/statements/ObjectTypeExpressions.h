#pragma once

#include <QString>

class EmulatorSession;

// Object types in a statement's SQL, before it is read as SQLite's: a stored object type's constructor
// becomes the JSON object of its attributes, which is what a column of the type keeps, and an
// attribute read through a table's alias (alias.column.attribute) reads that object. A method called
// through a column (alias.column.method()) or the type (type.static_method()) and a constructor of
// the type's own become calls of ORA_TYPE_METHOD, which the interpreter serves.
class ObjectTypeExpressions
{
public:
    // `sql` with its constructors and attribute reads written so; as it was when it has none.
    static QString apply(EmulatorSession &session, const QString &sql);
};
