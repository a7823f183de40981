#include "platform/oracle/emulator/plsql/PlsqlType.h"

#include "platform/oracle/emulator/plsql/PlsqlValue.h"

#include <cmath>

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

QVariant PlsqlType::initialValue() const
{
    switch (kind) {
    case Record: {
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
        if (element)
            collection.elementInitial = element->initialValue();
        collection.constructed = collection.kind == PlsqlCollection::Associative;
        return QVariant::fromValue(collection);
    }
    default: return {};
    }
}

QVariant PlsqlType::converted(const QVariant &value) const
{
    if (isNull(value)) {
        if (notNull)
            valueError({});
        return kind == Record || kind == Collection ? (value.isValid() && !value.isNull() ? value : initialValue()) : QVariant();
    }
    switch (kind) {
    case Number: return toNumber(value);
    case Integer: {
        const QVariant number = toNumber(value);
        return number.typeId() == QMetaType::LongLong ? number : QVariant(qint64(std::llround(number.toDouble())));
    }
    case Text: {
        const QString text = toText(value);
        if (length > 0 && text.size() > length)
            valueError(QStringLiteral("character string buffer too small"));
        return text;
    }
    case Boolean:
        if (value.typeId() != QMetaType::Bool)
            valueError({});
        return value;
    case Record:
        if (!recordOf(value))
            valueError({});
        return value;
    case Collection:
        if (!collectionOf(value))
            valueError({});
        return value;
    default: return value;
    }
}

} // namespace plsql
