#include "platform/oracle/emulator/sql/OracleValue.h"

#include "platform/oracle/driver/DriverLob.h"
#include "platform/oracle/driver/NumberValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A LOB fetched with its row; the emulator has it in memory already.
class MemoryLob : public DriverLob
{
public:
    explicit MemoryLob(QVariant value) : m_value(std::move(value)) {}
    qint64 length() override
    {
        return m_value.typeId() == QMetaType::QByteArray ? m_value.toByteArray().size() : m_value.toString().size();
    }
    QString readText() override { return m_value.toString(); }
    QByteArray readBytes() override { return m_value.toByteArray(); }

private:
    QVariant m_value;
};

bool isNumeric(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int;
}

} // namespace

QVariant oracleNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? numberValue(QString::number(number, 'g', 15)) : value;
    }
    default: {
        const QVariant number = numberValue(value.toString());
        return number.isValid() ? number : value;
    }
    }
}

QVariant oracleValue(const QVariant &value, OracleType type, LobForm lobs)
{
    if (value.isNull())
        return {};
    switch (type) {
    case OracleType::Integer: return value.toInt();
    case OracleType::Int64: return value.toLongLong();
    case OracleType::Number: return oracleNumberValue(value);
    case OracleType::Float: return value.toDouble();
    case OracleType::Date:
    case OracleType::Timestamp: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        const auto date = parseStoredDate(value.toString());
        return date ? QVariant(*date) : QVariant();
    }
    case OracleType::Clob:
    case OracleType::NClob:
        return lobs == LobForm::Locator ? QVariant::fromValue<LobRef>(std::make_shared<MemoryLob>(value)) : QVariant(value.toString());
    case OracleType::Blob:
    case OracleType::BFile:
        return lobs == LobForm::Locator ? QVariant::fromValue<LobRef>(std::make_shared<MemoryLob>(value)) : QVariant(value.toByteArray());
    case OracleType::Raw:
    case OracleType::LongRaw: return value.toByteArray();
    default:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A RAW read as text is its hex digits, as Oracle converts it (a column whose type the
        // rows had to tell, a UNION branch's NULL first).
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromLatin1(value.toByteArray().toHex().toUpper());
        return isNumeric(value) ? QVariant(oracleNumberText(value.toDouble())) : QVariant(value.toString());
    }
}

QByteArrayView rowIdText(qint64 rowNumber, char (&text)[rowIdLength])
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto number = quint64(rowNumber);
    for (int i = rowIdLength - 1; i >= 0; --i) {
        text[i] = digits[number % 64];
        number /= 64;
    }
    return QByteArrayView(text, rowIdLength);
}

qint64 wholeCount(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 instrPosition(const QString &text, const QString &part, qint64 start, qint64 occurrence)
{
    if (start == 0 || occurrence < 1 || start > text.size() || start < -text.size())
        return 0;
    qsizetype found = start > 0 ? start - 2 : text.size() + start + 1;
    while (occurrence-- > 0) {
        // A backward search that passed the first character has nothing left (a negative start
        // would count from the end again).
        if (start < 0 && found < 1)
            return 0;
        found = start > 0 ? text.indexOf(part, found + 1) : text.lastIndexOf(part, found - 1);
        if (found < 0)
            return 0;
    }
    return found + 1;
}

QString paddedText(const QString &text, double width, const QString &filler, bool left, qsizetype longest)
{
    const qint64 length = std::min<qint64>(wholeCount(width), longest);
    if (length < 1 || filler.isEmpty())
        return {};
    if (length <= text.size())
        return text.left(length);
    QString padding;
    padding.reserve(length - text.size());
    while (padding.size() < length - text.size())
        padding += filler.left(length - text.size() - padding.size());
    return left ? padding + text : text + padding;
}

OracleError inconsistentDatatypes(const char *expected, const char *got)
{
    return OracleError::fromCode(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                          .arg(QLatin1StringView(expected), QLatin1StringView(got)));
}
