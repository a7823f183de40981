#include "platform/oracle/oci/OciDefine.h"

#include "platform/oracle/oci/OciLob.h"
#include "platform/oracle/oci/OracleDate.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <QTimeZone>
#include <cstring>

using namespace oci;

namespace {

constexpr qsizetype LongLimit = 1024 * 1024;
constexpr qsizetype MaxBytesPerChar = 4;
constexpr qsizetype RowIdWidth = 4000;
constexpr qsizetype LengthPrefix = 4;

qsizetype widthOf(const OciColumnType &kind, const ColumnInfo &column)
{
    switch (kind.storage) {
    case OciStorage::Text:
        return kind.type == OracleType::RowId ? RowIdWidth : std::max<qsizetype>(1, column.size) * MaxBytesPerChar;
    case OciStorage::Number: return OracleNumber::VarSize;
    case OciStorage::Date: return OracleDate::Size;
    case OciStorage::Double: return qsizetype(sizeof(double));
    case OciStorage::Binary: return std::max<qsizetype>(1, column.size);
    case OciStorage::LongText:
    case OciStorage::LongBinary: return LongLimit + LengthPrefix;
    case OciStorage::Lob:
    case OciStorage::Timestamp:
    case OciStorage::Interval: return qsizetype(sizeof(void *));
    case OciStorage::None: break;
    }
    return 0;
}

} // namespace

OciDefine::OciDefine(std::shared_ptr<OciSession> session, const OciColumnType &kind, const ColumnInfo &column,
                     int leadingPrecision, int fractionPrecision)
    : m_session(std::move(session))
    , m_kind(kind)
    , m_type(column.type)
    , m_leadingPrecision(leadingPrecision)
    , m_fractionPrecision(fractionPrecision)
    , m_width(widthOf(kind, column))
{
}

bool OciDefine::isLong() const
{
    return m_kind.storage == OciStorage::LongText || m_kind.storage == OciStorage::LongBinary;
}

void OciDefine::define(OCIStmt *stmt, ub4 position, int rows)
{
    if (m_kind.storage == OciStorage::None)
        return;
    m_indicators.assign(size_t(rows), 0);
    m_lengths.assign(size_t(rows), 0);
    void *value = nullptr;
    if (m_kind.descriptorType != 0) {
        m_descriptors.clear();
        m_pointers.clear();
        for (int row = 0; row < rows; ++row) {
            m_descriptors.push_back(OciHandle::descriptor(m_session->env, m_kind.descriptorType));
            m_pointers.push_back(m_descriptors.back().get());
        }
        value = m_pointers.data();
    } else {
        m_data = QByteArray(m_width * rows, '\0');
        value = m_data.data();
    }
    OCIDefine *handle = nullptr;
    m_session->check(m_session->api().OCIDefineByPos(stmt, &handle, m_session->err(), position, value, sb4(m_width),
                                                     m_kind.defineType, m_indicators.data(),
                                                     isLong() ? nullptr : m_lengths.data(), nullptr, OCI_DEFAULT));
}

QVariant OciDefine::value(int row)
{
    if (m_kind.storage == OciStorage::None || m_indicators[size_t(row)] == -1)
        return {};
    const qsizetype length = m_lengths[size_t(row)];
    switch (m_kind.storage) {
    case OciStorage::Text: return QString::fromUtf8(slot(row), length);
    case OciStorage::Number: return number(row);
    case OciStorage::Date: return OracleDate::toDateTime(QByteArrayView(slot(row), OracleDate::Size));
    case OciStorage::Double: {
        double number = 0;
        std::memcpy(&number, slot(row), sizeof number);
        return number;
    }
    case OciStorage::Binary: return QByteArray(slot(row), length);
    case OciStorage::LongText:
    case OciStorage::LongBinary: {
        sb4 size = 0;
        std::memcpy(&size, slot(row), sizeof size);
        const QByteArray bytes(slot(row) + LengthPrefix, std::clamp<qsizetype>(size, 0, LongLimit));
        return m_kind.storage == OciStorage::LongText ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    }
    case OciStorage::Lob: return lob(row);
    case OciStorage::Timestamp: return timestamp(row);
    case OciStorage::Interval: return interval(row);
    case OciStorage::None: break;
    }
    return {};
}

QVariant OciDefine::number(int row) const
{
    return numberVariant(OracleNumber::varToText(QByteArrayView(slot(row), m_width)), m_type);
}

QVariant OciDefine::timestamp(int row) const
{
    OciSession &s = *m_session;
    auto *value = static_cast<OCIDateTime *>(m_pointers[size_t(row)]);
    sb2 year = 0;
    ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ub4 fraction = 0;
    s.check(s.api().OCIDateTimeGetDate(s.env->env(), s.err(), value, &year, &month, &day));
    s.check(s.api().OCIDateTimeGetTime(s.env->env(), s.err(), value, &hour, &minute, &second, &fraction));
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, int(fraction / 1000000));
    if (m_kind.descriptorType == OCI_DTYPE_TIMESTAMP)
        return QDateTime(date, time);
    sb1 offsetHours = 0, offsetMinutes = 0;
    s.check(s.api().OCIDateTimeGetTimeZoneOffset(s.env->env(), s.err(), value, &offsetHours, &offsetMinutes));
    const int offsetSeconds = offsetHours * 3600 + offsetMinutes * 60;
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

QVariant OciDefine::interval(int row) const
{
    OciSession &s = *m_session;
    OraText buffer[64] = {};
    size_t length = 0;
    s.check(s.api().OCIIntervalToText(s.env->env(), s.err(), static_cast<OCIInterval *>(m_pointers[size_t(row)]),
                                      ub1(m_leadingPrecision), ub1(m_fractionPrecision), buffer, sizeof buffer, &length));
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer), qsizetype(length));
}

QVariant OciDefine::lob(int row)
{
    // The row keeps the fetched locator; the buffer gets a fresh one for the next fetch.
    OciHandle fetched = std::exchange(m_descriptors[size_t(row)], OciHandle::descriptor(m_session->env, m_kind.descriptorType));
    m_pointers[size_t(row)] = m_descriptors[size_t(row)].get();
    return QVariant::fromValue(LobRef(std::make_shared<OciLob>(m_session, std::move(fetched), m_type)));
}
