#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <variant>

// Values of the PL/SQL interpreter are QVariants: null (invalid), qlonglong or double for numbers,
// QString, bool, QDateTime, and the two composite kinds below. QVariant shares their payload and
// copies it on write, which gives PL/SQL's value semantics for records and collections.

// A record: its field names (shared by every value of the type) and the values in that order. An
// instance of a stored object type is a record that names its type ("OWNER.TYPE").
struct PlsqlRecord
{
    QStringList fields;
    QList<QVariant> values;
    QString objectType;

    int indexOf(const QString &field) const { return int(fields.indexOf(field)); }
};

using PlsqlKey = std::variant<qint64, QString>;

// An associative array, nested table or varray. A nested table or varray not yet constructed is
// "atomically null" and refuses every use but IS NULL and assignment.
struct PlsqlCollection
{
    enum Kind { Associative, NestedTable, Varray };
    // The most elements EXTEND makes one collection hold: past it the session is out of memory
    // (ORA-04030) before the machine is.
    static constexpr qint64 MaxElements = qint64(1) << 23;

    Kind kind = Associative;
    bool textKeys = false;
    bool constructed = true;
    qint64 limit = 0; // a varray's maximum size
    std::map<PlsqlKey, QVariant> elements;
    // A nested table's size counts deleted elements up to EXTEND's high mark.
    qint64 extent = 0;
    // What a new element starts as (a record of nulls for a table of records).
    QVariant elementInitial;
};

Q_DECLARE_METATYPE(PlsqlRecord)
Q_DECLARE_METATYPE(PlsqlCollection)

namespace plsql {

// Oracle takes the empty string as null.
bool isNull(const QVariant &value);
bool isNumber(const QVariant &value);

// The value as a number (qlonglong when whole and within 64 bits, else double); text that is no
// number raises ORA-06502. Null stays null.
QVariant toNumber(const QVariant &value);
double toDouble(const QVariant &value);
// The value rounded to a whole number within 64 bits; ORA-01426 beyond.
qint64 toInteger(const QVariant &value);
// A number rounded to whole: qlonglong within 64 bits, else the rounded double (NaN stays NaN).
QVariant roundedNumber(double value);
// The value as Oracle shows it in text: numbers without trailing zeros (".5"), TRUE/FALSE refused.
QString toText(const QVariant &value);
// As above, with a date in `dateFormat` (the session's NLS_DATE_FORMAT), as Oracle turns one into text.
QString toText(const QVariant &value, const QString &dateFormat);
// Three-valued: nothing for null.
std::optional<bool> toBoolean(const QVariant &value);

// a op b for + - * / and ** on numbers; nothing when an operand is no number (dates, text).
std::optional<QVariant> arithmetic(QChar op, const QVariant &a, const QVariant &b);
// <0, 0, >0; numbers compare as numbers, text as text.
int compare(const QVariant &a, const QVariant &b);

PlsqlRecord *recordOf(QVariant &value);
const PlsqlRecord *recordOf(const QVariant &value);
PlsqlCollection *collectionOf(QVariant &value);
const PlsqlCollection *collectionOf(const QVariant &value);

// A value as SQL takes it: a collection or a record (an object) as its JSON text, which TABLE(...)
// reads a collection's rows from and a column of an object type keeps; a BOOLEAN as 1 or 0.
QVariant sqlValue(const QVariant &value);

// The key an index value names in a collection.
PlsqlKey keyOf(const PlsqlCollection &collection, const QVariant &index);
QVariant keyValue(const PlsqlKey &key);

[[noreturn]] void valueError(const QString &detail);
// ORA-01426: a number past what its type (PLS_INTEGER, a loop's index) holds.
[[noreturn]] void numericOverflow();

} // namespace plsql
