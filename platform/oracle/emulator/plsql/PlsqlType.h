#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>

namespace plsql {

struct PlsqlType;
using TypeRef = std::shared_ptr<const PlsqlType>;

// A declared PL/SQL type: what a variable starts as and what an assignment converts to.
struct PlsqlType
{
    enum Kind { Any, Number, Integer, Text, Boolean, Date, Record, Collection, RefCursor };
    Kind kind = Any;
    int length = 0; // Text: the maximum length, 0 when unbounded
    bool notNull = false;
    // Record
    QStringList fields;
    QList<TypeRef> fieldTypes;
    // Collection
    TypeRef element;
    int collectionKind = 0; // PlsqlCollection::Kind
    bool textKeys = false;
    qint64 limit = 0;

    static TypeRef scalar(Kind kind, int length = 0);
    static TypeRef any();

    // A fresh variable's value: null, a record of nulls, an empty associative array, an atomically
    // null nested table or varray.
    QVariant initialValue() const;
    // The value as this type holds it; raises ORA-06502 when it does not fit.
    QVariant converted(const QVariant &value) const;
};

} // namespace plsql
