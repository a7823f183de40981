#include "platform/oracle/emulator/plsql/PlsqlValue.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace plsql {

namespace {

QVariant fromDouble(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e18)
        return qint64(value);
    return value;
}

} // namespace

void numericOverflow()
{
    throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"));
}

void valueError(const QString &detail)
{
    throw OracleError::fromCode(6502, QStringLiteral("PL/SQL: numeric or value error") + (detail.isEmpty() ? QString() : u": " + detail));
}

bool isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return value.metaType() == QMetaType::fromType<Decimal>();
    }
}

QVariant toNumber(const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::Double: return value;
    case QMetaType::Bool: valueError({});
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const auto scaled = value.value<Decimal>().toScaled();
        return scaled && scaled->scale == 0 ? QVariant(scaled->mantissa) : QVariant(value.value<Decimal>().toDouble());
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (!ok)
        valueError(QStringLiteral("character to number conversion error"));
    return fromDouble(number);
}

double toDouble(const QVariant &value)
{
    return toNumber(value).toDouble();
}

qint64 toInteger(const QVariant &value)
{
    const QVariant number = toNumber(value);
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const QVariant whole = roundedNumber(number.toDouble());
    if (whole.typeId() != QMetaType::LongLong)
        numericOverflow();
    return whole.toLongLong();
}

QVariant roundedNumber(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double whole = std::round(value);
    return whole >= -limit && whole < limit ? QVariant(qint64(whole)) : QVariant(whole);
}

QString toText(const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return oracleNumberText(value.toDouble());
    case QMetaType::Bool: valueError({});
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return oracleNumberText(value.value<Decimal>().toDouble());
    if (recordOf(value) || collectionOf(value))
        valueError({});
    return value.toString();
}

QString toText(const QVariant &value, const QString &dateFormat)
{
    return value.typeId() == QMetaType::QDateTime ? formatOracleDate(value.toDateTime(), dateFormat) : toText(value);
}

std::optional<bool> toBoolean(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return toDouble(value) != 0;
}

std::optional<QVariant> arithmetic(QChar op, const QVariant &a, const QVariant &b)
{
    const auto numeric = [](const QVariant &v) {
        if (isNumber(v))
            return true;
        if (v.typeId() != QMetaType::QString)
            return false;
        bool ok = false;
        v.toString().trimmed().toDouble(&ok);
        return ok;
    };
    if (!numeric(a) || !numeric(b))
        return std::nullopt;
    const QVariant x = toNumber(a);
    const QVariant y = toNumber(b);
    if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong && op != u'/' && op != u'^') {
        const qint64 i = x.toLongLong();
        const qint64 j = y.toLongLong();
        qint64 result = 0;
        const bool overflow = op == u'+' ? __builtin_add_overflow(i, j, &result)
                            : op == u'-' ? __builtin_sub_overflow(i, j, &result)
                                         : __builtin_mul_overflow(i, j, &result);
        if (!overflow)
            return QVariant(result);
    }
    const double i = x.toDouble();
    const double j = y.toDouble();
    switch (op.unicode()) {
    case u'+': return fromDouble(i + j);
    case u'-': return fromDouble(i - j);
    case u'*': return fromDouble(i * j);
    case u'^': return fromDouble(std::pow(i, j));
    default:
        if (j == 0)
            throw OracleError::fromCode(1476, QStringLiteral("divisor is equal to zero"));
        return fromDouble(QString::number(i / j, 'g', 15).toDouble());
    }
}

int compare(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) || isNumber(b)) {
        const QVariant x = toNumber(a);
        const QVariant y = toNumber(b);
        if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong)
            return x.toLongLong() < y.toLongLong() ? -1 : (x.toLongLong() > y.toLongLong() ? 1 : 0);
        const double i = x.toDouble();
        const double j = y.toDouble();
        return i < j ? -1 : (i > j ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    return QString::compare(toText(a), toText(b));
}

PlsqlRecord *recordOf(QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PlsqlRecord>() ? static_cast<PlsqlRecord *>(value.data()) : nullptr;
}

const PlsqlRecord *recordOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PlsqlRecord>() ? static_cast<const PlsqlRecord *>(value.constData()) : nullptr;
}

PlsqlCollection *collectionOf(QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PlsqlCollection>() ? static_cast<PlsqlCollection *>(value.data()) : nullptr;
}

const PlsqlCollection *collectionOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PlsqlCollection>() ? static_cast<const PlsqlCollection *>(value.constData())
                                                                      : nullptr;
}

PlsqlKey keyOf(const PlsqlCollection &collection, const QVariant &index)
{
    if (isNull(index))
        valueError(QStringLiteral("NULL index table key value"));
    if (collection.textKeys)
        return toText(index);
    return toInteger(index);
}

QVariant keyValue(const PlsqlKey &key)
{
    return std::holds_alternative<qint64>(key) ? QVariant(std::get<qint64>(key)) : QVariant(std::get<QString>(key));
}


} // namespace plsql
