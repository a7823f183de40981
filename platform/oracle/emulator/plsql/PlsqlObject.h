#pragma once

#include <QString>
#include <QVariant>

struct PlsqlRecord;

namespace plsql {

struct PlsqlType;

// Object instances and nested tables or varrays cross into SQL as what a column of their type keeps:
// the JSON object of an object's attributes by name, the JSON array of a collection's elements.
QString objectJson(const PlsqlRecord &object);
// `value` as an object of `type`: an object of that type as it is, the JSON text of a column read
// back into one; ORA-00932 for anything else.
QVariant objectValue(const PlsqlType &type, const QVariant &value, const QString &dateFormat);
// `value` as a nested table or varray of `type`: a collection as it is, a column's JSON array read
// back into one; ORA-06502 for anything else.
QVariant collectionValue(const PlsqlType &type, const QVariant &value, const QString &dateFormat);

} // namespace plsql
