/*
 * Builds the values PL/SQL variables start with and converts whatever is assigned to them into the
 * form their declared type holds. Scalars are plain QVariants and start null, while records and
 * collections travel inside a QVariant as PlsqlRecord and PlsqlCollection. initialValue calls
 * itself for field and element types, and converted falls back on it when a null reaches a
 * composite. Types are handed out as shared pointers to const, so one instance can serve many
 * variables.
 */
#include "platform/oracle/emulator/plsql/PlsqlType.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/plsql/PlsqlObject.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <QDateTime>


namespace plsql {

TypeRef PlsqlType::scalar(Kind kind, int length)
{
    auto type = std::make_shared<PlsqlType>();
    type->kind = kind;
    type->length = length;
    return type;
}

TypeRef PlsqlType::any()
{
    static const TypeRef anyType = scalar(Any);
    return anyType;
}

TypeRef PlsqlType::plsInteger()
{
    // One shared instance, built on first use; the lambda fills in the bounds before the pointer
    // becomes const.
    static const TypeRef type = [] {
        auto integer = std::make_shared<PlsqlType>();
        integer->kind = Integer;
        integer->bounds = integerBounds(QStringLiteral("PLS_INTEGER"));
        return integer;
    }();
    return type;
}

std::optional<std::pair<qint64, qint64>> PlsqlType::integerBounds(const QString &name)
{
    // 2^31 - 1. The lower bound is written -largest - 1, which gives -2147483648.
    constexpr qint64 largest = 2147483647;
    if (name == u"PLS_INTEGER" || name == u"BINARY_INTEGER")
        return std::pair(-largest - 1, largest);
    if (name == u"NATURAL" || name == u"NATURALN")
        return std::pair(qint64(0), largest);
    if (name == u"POSITIVE" || name == u"POSITIVEN")
        return std::pair(qint64(1), largest);
    if (name == u"SIGNTYPE")
        return std::pair(qint64(-1), qint64(1));
    return std::nullopt;
}

QVariant PlsqlType::initialValue() const
{
    switch (kind) {
    case Record: {
        // An object starts atomically null, unlike a plain record, which exists at once with each
        // field at its own start.
        if (!objectType.isEmpty())
            return {};
        PlsqlRecord record;
        record.fields = fields;
        for (const TypeRef &field : fieldTypes)
            record.values.append(field->initialValue());
        return QVariant::fromValue(record);
    }
    case Collection: {
        PlsqlCollection collection;
        collection.kind = PlsqlCollection::Kind(collectionKind);
        collection.textKeys = textKeys;
        collection.limit = limit;
        // Worked out once here and carried by the collection, which holds no reference to its
        // type.
        if (element)
            collection.elementInitial = element->initialValue();
        // Only an associative array is usable without a constructor; nested tables and varrays
        // stay atomically null until one runs.
        collection.constructed = collection.kind == PlsqlCollection::Associative;
        return QVariant::fromValue(collection);
    }
    default: return {};
    }
}

QVariant PlsqlType::newObject() const
{
    PlsqlRecord record;
    record.fields = fields;
    record.objectType = objectType;
    for (const TypeRef &field : fieldTypes)
        record.values.append(field->initialValue());
    return QVariant::fromValue(record);
}

QVariant PlsqlType::converted(const QVariant &value, const QString &dateFormat) const
{
    if (isNull(value)) {
        if (notNull)
            valueError({});
        // A null assigned to a record or associative array resets it to its starting value. A
        // composite that counts as null but still has a QVariant payload, such as an unconstructed
        // collection, is kept as it is.
        return kind == Record || kind == Collection ? (value.isValid() && !value.isNull() ? value : initialValue()) : QVariant();
    }
    switch (kind) {
    case Number: return toNumber(value);
    case Integer: {
        const QVariant number = toNumber(value);
        // Rounding comes before the range checks: 0.4 assigned to a POSITIVE becomes 0 and fails
        // as a value error. For a SIGNTYPE, 2 is a value error too, but 3000000000 is an overflow.
        const QVariant whole = number.typeId() == QMetaType::LongLong ? number : roundedNumber(number.toDouble());
        if (!bounds)
            return whole;
        // Past PLS_INTEGER's 32 bits is an overflow; within them but past a subtype's range, a value error.
        if (whole.typeId() != QMetaType::LongLong || whole.toLongLong() < -2147483648LL || whole.toLongLong() > 2147483647LL)
            numericOverflow();
        if (whole.toLongLong() < bounds->first || whole.toLongLong() > bounds->second)
            valueError({});
        return whole;
    }
    case Text: {
        const QString text = toText(value, dateFormat);
        // The length is compared after conversion, so a number or date must fit as text: 1234 does
        // not fit a length of 3.
        if (length > 0 && text.size() > length)
            valueError(QStringLiteral("character string buffer too small"));
        return text;
    }
    case Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QString)
            return implicitDate(value.toString(), dateFormat);
        if (isNumber(value))
            throw OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
        valueError({});
    case Boolean:
        if (value.typeId() != QMetaType::Bool)
            valueError({});
        return value;
    case Record:
        if (!objectType.isEmpty())
            return objectValue(*this, value, dateFormat);
        if (!recordOf(value))
            valueError({});
        return value;
    case Collection:
        // Nested tables and varrays are converted against this type; an associative array is only
        // checked to be a collection and passed on unchanged.
        if (collectionKind != PlsqlCollection::Associative)
            return collectionValue(*this, value, dateFormat);
        if (!collectionOf(value))
            valueError({});
        return value;
    default: return value;
    }
}

} // namespace plsql
