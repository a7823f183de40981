#include "platform/oracle/oci/OciBindBuffer.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciColumnType.h"
#include "platform/oracle/oci/OracleDate.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <QDateTime>
#include <QLocale>
#include <QtMath>
#include <algorithm>
#include <cstring>

using namespace oci;

namespace {

constexpr qsizetype LengthPrefix = 4;
constexpr qsizetype MaxShortLength = 0xFFFF;

enum class Family { Text, Number, Date, Binary };

Family familyOf(OracleType type)
{
    switch (type) {
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number:
    case OracleType::Float:
    case OracleType::Boolean: return Family::Number;
    case OracleType::Date: return Family::Date;
    case OracleType::Raw:
    case OracleType::LongRaw:
    case OracleType::Blob: return Family::Binary;
    default: return Family::Text;
    }
}

QString numberText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!qIsFinite(number))
            throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
        // The shortest text that reads back as the same double: 0.1 is stored as 0.1.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default: return value.toString();
    }
}

QByteArray encodeValue(Family family, const QVariant &value)
{
    switch (family) {
    case Family::Text: return value.toString().toUtf8();
    case Family::Number: return OracleNumber::textToVar(numberText(value));
    case Family::Date: return OracleDate::fromDateTime(value.toDateTime());
    case Family::Binary: return value.toByteArray();
    }
    return {};
}

} // namespace

OciBindBuffer::OciBindBuffer(OciBufferForm form, qsizetype width, int rows)
    : m_form(form)
    , m_width(width)
    , m_data(width * rows, '\0')
    , m_indicators(size_t(rows), -1)
    , m_lengths(size_t(rows), 0)
{
}

OciBindBuffer OciBindBuffer::encode(OracleType type, const QVariantList &values, qsizetype outRoom)
{
    const Family family = familyOf(type);
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(values.size()));
    qsizetype longest = outRoom;
    for (const QVariant &value : values) {
        encoded.push_back(isNullBindValue(value) ? QByteArray() : encodeValue(family, value));
        longest = std::max(longest, encoded.back().size());
    }

    OciBufferForm form = OciBufferForm::Text;
    qsizetype width = std::max<qsizetype>(longest, 1);
    switch (family) {
    case Family::Number:
        form = OciBufferForm::Number;
        width = OracleNumber::VarSize;
        break;
    case Family::Date:
        form = OciBufferForm::Date;
        width = OracleDate::Size;
        break;
    case Family::Text:
    case Family::Binary: {
        const bool text = family == Family::Text;
        if (longest > MaxShortLength) {
            form = text ? OciBufferForm::LongText : OciBufferForm::LongBinary;
            width += LengthPrefix;
        } else {
            form = text ? OciBufferForm::Text : OciBufferForm::Binary;
        }
        break;
    }
    }

    OciBindBuffer buffer(form, width, int(values.size()));
    for (int row = 0; row < int(encoded.size()); ++row) {
        if (!isNullBindValue(values.at(row)))
            buffer.store(row, encoded[size_t(row)]);
    }
    return buffer;
}

void OciBindBuffer::store(int row, const QByteArray &bytes)
{
    char *target = m_data.data() + row * m_width;
    m_indicators[size_t(row)] = 0;
    if (m_form == OciBufferForm::LongText || m_form == OciBufferForm::LongBinary) {
        const auto size = sb4(bytes.size());
        std::memcpy(target, &size, LengthPrefix);
        target += LengthPrefix;
    }
    std::memcpy(target, bytes.constData(), size_t(bytes.size()));
    m_lengths[size_t(row)] = ub2(std::min(bytes.size(), MaxShortLength));
}

ub2 OciBindBuffer::dataType() const
{
    switch (m_form) {
    case OciBufferForm::Text: return SQLT_CHR;
    case OciBufferForm::LongText: return SQLT_LVC;
    case OciBufferForm::Number: return SQLT_VNU;
    case OciBufferForm::Date: return SQLT_DAT;
    case OciBufferForm::Binary: return SQLT_BIN;
    case OciBufferForm::LongBinary: return SQLT_LVB;
    }
    return 0;
}

ub2 *OciBindBuffer::lengths()
{
    const bool prefixed = m_form == OciBufferForm::LongText || m_form == OciBufferForm::LongBinary;
    return prefixed ? nullptr : m_lengths.data();
}

QByteArray OciBindBuffer::bytesAt(int row) const
{
    if (m_form != OciBufferForm::LongText && m_form != OciBufferForm::LongBinary)
        return QByteArray(slot(row), m_lengths[size_t(row)]);
    sb4 size = 0;
    std::memcpy(&size, slot(row), LengthPrefix);
    if (size < 0 || size > m_width - LengthPrefix)
        throw OracleError(0, QStringLiteral("The client library returned a damaged value length (%1).").arg(size));
    return QByteArray(slot(row) + LengthPrefix, size);
}

QVariant OciBindBuffer::value(int row, OracleType type) const
{
    const sb2 indicator = m_indicators[size_t(row)];
    if (indicator == -1)
        return {};
    if (indicator != 0)
        throw OracleError::fromCode(1406, QStringLiteral("fetched column value was truncated"));
    switch (m_form) {
    case OciBufferForm::Text:
    case OciBufferForm::LongText: return QString::fromUtf8(bytesAt(row));
    case OciBufferForm::Number:
        return numberVariant(OracleNumber::varToText(QByteArrayView(slot(row), OracleNumber::VarSize)), type);
    case OciBufferForm::Date: return OracleDate::toDateTime(QByteArrayView(slot(row), OracleDate::Size));
    case OciBufferForm::Binary:
    case OciBufferForm::LongBinary: return bytesAt(row);
    }
    return {};
}

bool isNullBindValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}
