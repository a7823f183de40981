#include "platform/oracle/driver/NumberValue.h"

#include "platform/data/Decimal.h"

QVariant numberValue(const QString &text)
{
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    if (whole)
        return integer;
    const std::optional<Decimal> decimal = Decimal::parse(text);
    if (!decimal)
        return {};
    const QString plain = decimal->toString();
    const qlonglong normalised = plain.toLongLong(&whole);
    return whole ? QVariant(normalised) : QVariant::fromValue(*decimal);
}
