/*
 * Owns the fetch buffers of one result column and turns each fetched row into a value. define()
 * registers one of four layouts with the library: pieces for LONG columns, object addresses,
 * descriptors or handles, or one flat block of bytes. After a fetch, value() or putInto() reads a
 * row from it. Reading can empty the buffer: pieces, objects, LOB locators and nested cursors are
 * moved out, so each row of such a column is to be read once per fetch.
 */
#include "platform/oracle/oci/OciDefine.h"

#include "platform/data/RowSink.h"
#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciCollection.h"
#include "platform/oracle/oci/OciCursor.h"
#include "platform/oracle/oci/OciDateTime.h"
#include "platform/oracle/oci/OciLob.h"
#include "platform/oracle/oci/OracleDate.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <QScopeGuard>
#include <cstring>

using namespace oci;

namespace {

constexpr qsizetype RowIdWidth = 4000;
// The longest text the server makes of an XMLType value or another type (a VARCHAR2 of extended size).
constexpr qsizetype WideTextWidth = 32767;

// The bytes one row takes in the buffer, which is also what the cursor adds up to size a batch.
qsizetype widthOf(const OciColumnType &kind, const ColumnInfo &column)
{
    switch (kind.storage) {
    case OciStorage::Text:
        // The described size may count characters, hence the factor; a size of 0 still gets room
        // for one character. A rowid does not go by its described size.
        return kind.type == OracleType::RowId ? RowIdWidth : std::max<qsizetype>(1, column.size) * MaxBytesPerChar;
    case OciStorage::WideText: return WideTextWidth;
    case OciStorage::Number: return OracleNumber::VarSize;
    case OciStorage::Date: return OracleDate::Size;
    case OciStorage::Double: return qsizetype(sizeof(double));
    case OciStorage::Boolean: return qsizetype(sizeof(int));
    case OciStorage::Binary: return std::max<qsizetype>(1, column.size);
    case OciStorage::LongText:
    case OciStorage::LongBinary:
    case OciStorage::Lob:
    case OciStorage::Timestamp:
    case OciStorage::Interval:
    case OciStorage::Cursor:
    // Only an address is kept per row here; the value itself lives elsewhere and does not count
    // towards the batch size.
    case OciStorage::Object: return qsizetype(sizeof(void *));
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
    , m_name(column.name)
    , m_leadingPrecision(leadingPrecision)
    , m_fractionPrecision(fractionPrecision)
    , m_width(widthOf(kind, column))
    , m_pieces(QStringLiteral("The %1 value of column %2").arg(kind.typeName, column.name))
{
}

bool OciDefine::isPiecewise() const
{
    return m_kind.storage == OciStorage::LongText || m_kind.storage == OciStorage::LongBinary;
}

void OciDefine::define(OCIStmt *stmt, ub4 position, int rows)
{
    // The column stays undefined: the fetch skips it and value() returns null for it.
    if (m_kind.storage == OciStorage::None)
        return;
    OciSession &s = *m_session;
    m_handle = nullptr;
    if (isPiecewise()) {
        // The library asks for each piece while fetching (OCI_NEED_DATA).
        s.check(s.api().OCIDefineByPos(stmt, &m_handle, s.err(), position, nullptr, SB4MAXVAL, m_kind.defineType,
                                       nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH));
        return;
    }
    if (m_kind.storage == OciStorage::Object) {
        // The library puts each row's instance into the object cache and its address here.
        m_objects.assign(size_t(rows), nullptr);
        // Objects take two calls: the first creates the define without a buffer, the second
        // attaches the array of addresses.
        s.check(s.api().OCIDefineByPos(stmt, &m_handle, s.err(), position, nullptr, 0, SQLT_NTY, nullptr, nullptr,
                                       nullptr, OCI_DEFAULT));
        s.check(s.api().OCIDefineObject(m_handle, s.err(), m_kind.objectType, m_objects.data(), nullptr, nullptr, nullptr));
        return;
    }
    m_indicators.assign(size_t(rows), 0);
    m_lengths.assign(size_t(rows), 0);
    void *value = nullptr;
    if (m_kind.descriptorType != 0) {
        m_descriptors.clear();
        m_pointers.clear();
        for (int row = 0; row < rows; ++row) {
            // A nested cursor is a statement handle, while LOBs, timestamps and intervals are
            // descriptors; the two are allocated differently.
            m_descriptors.push_back(m_kind.storage == OciStorage::Cursor ? OciHandle::handle(s.env, m_kind.descriptorType)
                                                                         : OciHandle::descriptor(s.env, m_kind.descriptorType));
            m_pointers.push_back(m_descriptors.back().get());
        }
        // The library keeps this address and reads the array on each fetch, so m_pointers must not
        // be resized until the next define(). Single entries may be replaced.
        value = m_pointers.data();
    } else {
        // Only rows the library filled are read, so the room needs no clearing.
        m_data = QByteArray(m_width * rows, Qt::Uninitialized);
        value = m_data.data();
    }
    s.check(s.api().OCIDefineByPos(stmt, &m_handle, s.err(), position, value, sb4(m_width), m_kind.defineType,
                                   m_indicators.data(), m_lengths.data(), nullptr, OCI_DEFAULT));
}

void OciDefine::startRow()
{
    if (isPiecewise())
        m_pieces.clear();
}

// The library writes the piece, its length and its indicator to these addresses during the
// following fetch call, so they must stay valid until then.
void OciDefine::supplyPiece(ub4 handleType, ub1 piece)
{
    OciSession &s = *m_session;
    const OciLongValueBuffer::Room room = m_pieces.nextPiece();
    s.check(s.api().OCIStmtSetPieceInfo(m_handle, handleType, s.err(), room.data, room.length, piece,
                                        m_pieces.indicator(), m_pieces.returnCode()));
}

// The piecewise and object layouts come first because they fill neither m_indicators nor
// m_lengths.
QVariant OciDefine::value(int row)
{
    if (m_kind.storage == OciStorage::None)
        return {};
    if (isPiecewise())
        return pieces();
    if (m_kind.storage == OciStorage::Object)
        return objectValue(row);
    // -1 marks null and 0 a complete value; other indicators report truncation.
    const sb2 indicator = m_indicators[size_t(row)];
    if (indicator == -1)
        return {};
    if (indicator != 0) {
        // Never hand out a value the buffer cut short.
        throw OracleError::fromCode(1406, QStringLiteral("fetched column value was truncated (column %1)").arg(m_name));
    }
    const qsizetype length = m_lengths[size_t(row)];
    switch (m_kind.storage) {
    case OciStorage::Text:
    case OciStorage::WideText: return QString::fromUtf8(slot(row), length);
    case OciStorage::Number: return number(row);
    case OciStorage::Date: return OracleDate::toDateTime(QByteArrayView(slot(row), OracleDate::Size));
    case OciStorage::Double: {
        double number = 0;
        // Copied out, since the bytes of the buffer cannot portably be read through a double
        // pointer.
        std::memcpy(&number, slot(row), sizeof number);
        return number;
    }
    case OciStorage::Boolean: {
        int flag = 0;
        std::memcpy(&flag, slot(row), sizeof flag);
        return flag != 0;
    }
    case OciStorage::Binary: return QByteArray(slot(row), length);
    case OciStorage::Lob: return lob(row);
    case OciStorage::Timestamp:
        return readDateTime(*m_session, static_cast<OCIDateTime *>(m_pointers[size_t(row)]), m_kind.descriptorType);
    case OciStorage::Interval: return interval(row);
    case OciStorage::Cursor: return nestedRows(row);
    case OciStorage::LongText:
    case OciStorage::LongBinary:
    case OciStorage::Object:
    case OciStorage::None: break;
    }
    return {};
}

// A shortcut past QVariant for the common types. Whatever the shortcut cannot take, including a
// truncated value, falls through to value(), which converts it or throws.
void OciDefine::putInto(int row, RowSink &sink, int field)
{
    const bool buffered = m_kind.storage == OciStorage::Text || m_kind.storage == OciStorage::WideText
                       || m_kind.storage == OciStorage::Number || m_kind.storage == OciStorage::Date
                       || m_kind.storage == OciStorage::Double;
    if (buffered && m_indicators[size_t(row)] == -1) {
        sink.putNull(field);
        return;
    }
    if (buffered && m_indicators[size_t(row)] == 0) {
        switch (m_kind.storage) {
        case OciStorage::Text:
        case OciStorage::WideText: sink.putUtf8(field, QByteArrayView(slot(row), m_lengths[size_t(row)])); return;
        case OciStorage::Number:
            // An integer column whose value has a non-zero scale, or a number that does not
            // convert to a scaled one, leaves the switch and goes through value().
            if (const auto scaled = OracleNumber::varToScaled(QByteArrayView(slot(row), m_width))) {
                const bool integral = m_type == OracleType::Integer || m_type == OracleType::Int64;
                if (integral && scaled->scale == 0)
                    sink.putInteger(field, scaled->mantissa);
                else if (m_type == OracleType::Number)
                    sink.putScaled(field, scaled->mantissa, scaled->scale);
                else
                    break;
                return;
            }
            break;
        case OciStorage::Date:
            if (const auto stamp = OracleDate::toJulianStamp(QByteArrayView(slot(row), OracleDate::Size))) {
                sink.putDateTime(field, stamp->julianDay, stamp->msecsOfDay);
                return;
            }
            break;
        case OciStorage::Double: {
            double number = 0;
            std::memcpy(&number, slot(row), sizeof number);
            sink.putReal(field, number);
            return;
        }
        default: break;
        }
    }
    const QVariant fetched = value(row);
    // A sink gets contents and not locators, so a LOB is read in full here.
    if (fetched.userType() != qMetaTypeId<LobRef>()) {
        sink.putValue(field, fetched);
        return;
    }
    const LobRef lob = fetched.value<LobRef>();
    const bool text = m_type == OracleType::Clob || m_type == OracleType::NClob;
    sink.putValue(field, text ? QVariant(lob->readText()) : QVariant(lob->readBytes()));
}

QVariant OciDefine::pieces()
{
    // Decided before take() empties the buffer. A row for which no piece was asked counts as null.
    const bool null = !m_pieces.hasPieces() || *m_pieces.indicator() == -1;
    const QByteArray bytes = m_pieces.take();
    if (null)
        return {};
    return m_kind.storage == OciStorage::LongText ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
}

QVariant OciDefine::objectValue(int row)
{
    // Clearing the entry leaves no address of the freed instance behind; reading the row again
    // gives null.
    void *instance = std::exchange(m_objects[size_t(row)], nullptr);
    if (!instance)
        return {};
    // The instance goes back to the cache also when reading its elements fails.
    const auto release = qScopeGuard([&] {
        m_session->api().OCIObjectFree(m_session->env->env(), m_session->err(), instance, OCI_OBJECTFREE_FORCE);
    });
    // Other object types give null, but their instance is still freed by the guard above.
    if (m_type != OracleType::Collection)
        return {};
    return QVariant::fromValue(readCollection(*m_session, m_kind.objectType, static_cast<const OCIColl *>(instance)));
}

QVariant OciDefine::number(int row) const
{
    // Goes through decimal text and not through a double, so no digits are lost on the way to the
    // conversion for m_type.
    return numberVariant(OracleNumber::varToText(QByteArrayView(slot(row), m_width)), m_type);
}

QVariant OciDefine::interval(int row) const
{
    OciSession &s = *m_session;
    // Nine leading and nine fraction digits, the most the cursor passes, make a text like
    // +999999999 23:59:59.999999999 with 29 characters.
    OraText buffer[64] = {};
    size_t length = 0;
    s.check(s.api().OCIIntervalToText(s.env->env(), s.err(), static_cast<OCIInterval *>(m_pointers[size_t(row)]),
                                      ub1(m_leadingPrecision), ub1(m_fractionPrecision), buffer, sizeof buffer, &length));
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer), qsizetype(length));
}

QVariant OciDefine::nestedRows(int row)
{
    // The child statement is open only while its row is the current one: it is read to its end now,
    // and the buffer gets a fresh handle for the next fetch.
    constexpr int Batch = 200;
    OciHandle child = std::exchange(m_descriptors[size_t(row)], OciHandle::handle(m_session->env, OCI_HTYPE_STMT));
    // The library finds the handle through this array. Without the update the next fetch would use
    // the one the child cursor now owns.
    m_pointers[size_t(row)] = m_descriptors[size_t(row)].get();
    OciCursor cursor(m_session, std::move(child));
    NestedRows nested{cursor.columns(), {}};
    // fetch() returns less than a full batch only at the end: 450 rows come as 200, 200 and 50,
    // while 400 need a third call that returns 0.
    while (cursor.fetch(Batch, nested.rows) == Batch) {
    }
    return QVariant::fromValue(nested);
}

QVariant OciDefine::lob(int row)
{
    // The row keeps the fetched locator; the buffer gets a fresh one for the next fetch.
    OciHandle fetched = std::exchange(m_descriptors[size_t(row)], OciHandle::descriptor(m_session->env, m_kind.descriptorType));
    // As with nested cursors, the next fetch must write to the fresh locator and not to the one
    // handed out.
    m_pointers[size_t(row)] = m_descriptors[size_t(row)].get();
    // The LOB shares the session and owns its locator, so it can outlive this define and its
    // cursor.
    return QVariant::fromValue(LobRef(std::make_shared<OciLob>(m_session, std::move(fetched), m_type)));
}
