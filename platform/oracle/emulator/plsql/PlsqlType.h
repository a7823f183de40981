#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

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
    // Integer: PLS_INTEGER's range, or a subtype's (NATURAL, POSITIVE, SIGNTYPE); none for INTEGER,
    // which holds what NUMBER(38) does.
    std::optional<std::pair<qint64, qint64>> bounds;
    // Record
    QStringList fields;
    QList<TypeRef> fieldTypes;
    QString objectType; // "OWNER.TYPE" for a stored object type, whose variables start atomically null
    QString mapMethod;   // the object type's MAP method, which comparisons of its objects compare by
    QString orderMethod; // else its ORDER method, whose sign compares two of them
    // Collection
    TypeRef element;
    int collectionKind = 0; // PlsqlCollection::Kind
    bool textKeys = false;
    qint64 limit = 0;

    static TypeRef scalar(Kind kind, int length = 0);
    static TypeRef any();
    // PLS_INTEGER, also the type of a FOR loop's index.
    static TypeRef plsInteger();
    // The bounds of PLS_INTEGER or of one of its subtypes by name; none for other names.
    static std::optional<std::pair<qint64, qint64>> integerBounds(const QString &name);

    // A fresh variable's value: null, a record of nulls, an empty associative array, an atomically
    // null nested table, varray or object.
    QVariant initialValue() const;
    // An object of this type whose attributes are all null (what a constructor starts from).
    QVariant newObject() const;
    // The value as this type holds it; raises ORA-06502 when it does not fit. Text and dates convert
    // into each other with `dateFormat`, the session's NLS_DATE_FORMAT.
    QVariant converted(const QVariant &value, const QString &dateFormat) const;
};

} // namespace plsql
