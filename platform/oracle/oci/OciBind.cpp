#include "platform/oracle/oci/OciBind.h"

#include "platform/oracle/oci/OciColumnType.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciCursor.h"
#include "platform/oracle/oci/OciDateTime.h"
#include "platform/oracle/oci/OciLob.h"

#include <QDateTime>

using namespace oci;

namespace {

// PL/SQL's largest VARCHAR2 and RAW, in bytes.
constexpr qsizetype MaxPlsqlBytes = 32767;
bool isDateTime(OracleType type)
{
    return type == OracleType::Date || type == OracleType::Timestamp;
}

// Room for an out value: the bind's size, else the most PL/SQL holds.
qsizetype outRoom(const BindValue &value)
{
    if (value.direction == BindDirection::In)
        return 0;
    const bool binary = value.type == OracleType::Raw || value.type == OracleType::LongRaw;
    const qsizetype unit = binary ? 1 : MaxBytesPerChar;
    return value.size > 0 ? std::min(value.size * unit, MaxPlsqlBytes) : MaxPlsqlBytes;
}

DateTimeForm formOf(OracleType type, BindDirection direction, const QVariantList &values)
{
    QList<QDateTime> dateTimes;
    for (const QVariant &value : values)
        dateTimes.append(isNullBindValue(value) ? QDateTime() : value.toDateTime());
    return OracleTimestamp::bindForm(type, direction, dateTimes);
}

} // namespace

OciBind::OciBind(std::shared_ptr<OciSession> session, const BindValue &value)
    : m_session(std::move(session))
    , m_name(':' + value.name.toUtf8())
    , m_type(value.type)
    , m_national(value.national || value.type == OracleType::NClob)
    , m_out(value.direction != BindDirection::In)
{
    // An out-only bind sends NULL whatever its value holds.
    const QVariantList values{value.direction == BindDirection::Out ? QVariant() : value.value};
    const DateTimeForm form = isDateTime(value.type) ? formOf(value.type, value.direction, values) : DateTimeForm::Date;
    if (value.type == OracleType::Cursor)
        prepareCursor();
    else if (isLobType(value.type) || value.type == OracleType::Object)
        prepareLob(value);
    else if (form != DateTimeForm::Date)
        prepareDateTimes(values, form);
    else
        prepareValues(values, outRoom(value));
}

OciBind::OciBind(std::shared_ptr<OciSession> session, const ArrayBind &column)
    : m_session(std::move(session))
    , m_name(':' + column.name.toUtf8())
    , m_type(column.type)
    , m_national(column.national || column.type == OracleType::NClob)
{
    if (column.type == OracleType::Cursor || column.type == OracleType::BFile)
        throw OracleError(0, QStringLiteral("The bind :%1 cannot take an array of values of its type.").arg(column.name));
    const DateTimeForm form = isDateTime(column.type) ? formOf(column.type, BindDirection::In, column.values)
                                                      : DateTimeForm::Date;
    if (form != DateTimeForm::Date)
        prepareDateTimes(column.values, form);
    else
        prepareValues(column.values, 0);
}

void OciBind::prepareValues(const QVariantList &values, qsizetype outRoom)
{
    m_kind = Kind::Buffer;
    m_buffer = OciBindBuffer::encode(m_type, values, outRoom);
    m_dataType = m_buffer->dataType();
}

void OciBind::prepareDateTimes(const QVariantList &values, DateTimeForm form)
{
    m_kind = Kind::DateTime;
    m_dataType = dateTimeDataType(form);
    m_descriptorType = dateTimeDescriptorType(form);
    for (const QVariant &value : values) {
        m_handles.push_back(OciHandle::descriptor(m_session->env, m_descriptorType));
        m_pointers.push_back(m_handles.back().get());
        m_indicators.push_back(isNullBindValue(value) ? -1 : 0);
        if (!isNullBindValue(value))
            writeDateTime(*m_session, m_handles.back().as<OCIDateTime>(), m_descriptorType, value.toDateTime());
    }
}

void OciBind::prepareCursor()
{
    m_kind = Kind::Cursor;
    m_dataType = SQLT_RSET;
    m_handles.push_back(OciHandle::handle(m_session->env, OCI_HTYPE_STMT));
    m_indicators.push_back(0);
}

// XMLType values travel as CLOB text: reading the object image itself needs Oracle's XML
// toolkit, which a client installation need not have.
void OciBind::prepareLob(const BindValue &value)
{
    OciSession &s = *m_session;
    m_kind = Kind::Lob;
    const bool file = value.type == OracleType::BFile;
    const bool text = value.type != OracleType::Blob && !file;
    m_dataType = file ? SQLT_BFILE : text ? SQLT_CLOB : SQLT_BLOB;
    m_handles.push_back(OciHandle::descriptor(s.env, file ? OCI_DTYPE_FILE : OCI_DTYPE_LOB));
    const bool sendsValue = value.direction != BindDirection::Out && !isNullBindValue(value.value);
    m_indicators.push_back(sendsValue ? 0 : -1);
    if (!sendsValue || file)
        return;
    // A value goes to the server as a temporary LOB of the session.
    const ub1 form = m_national ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    auto *locator = m_handles.front().as<OCILobLocator>();
    s.check(s.api().OCILobCreateTemporary(s.svc(), s.err(), locator, 0, form, text ? OCI_TEMP_CLOB : OCI_TEMP_BLOB, 0,
                                          OCI_DURATION_SESSION));
    m_temporaryLob = true;
    QByteArray content = text ? value.value.toString().toUtf8() : value.value.toByteArray();
    if (content.isEmpty())
        return;
    oraub8 byteAmount = oraub8(content.size());
    oraub8 charAmount = 0;
    s.check(s.api().OCILobWrite2(s.svc(), s.err(), locator, &byteAmount, &charAmount, 1, content.data(),
                                 oraub8(content.size()), OCI_ONE_PIECE, nullptr, nullptr, 0, form));
}

OciBind::~OciBind()
{
    if (m_temporaryLob && m_session->loggedOn)
        m_session->api().OCILobFreeTemporary(m_session->svc(), m_session->err(), m_handles.front().as<OCILobLocator>());
}

void OciBind::bind(OCIStmt *stmt)
{
    OciSession &s = *m_session;
    void *value = nullptr;
    sb4 size = sb4(sizeof(void *));
    sb2 *indicators = m_indicators.data();
    ub2 *lengths = nullptr;
    switch (m_kind) {
    case Kind::Buffer:
        value = m_buffer->data();
        size = sb4(m_buffer->width());
        indicators = m_buffer->indicators();
        lengths = m_buffer->lengths();
        break;
    case Kind::DateTime: value = m_pointers.data(); break;
    case Kind::Lob: value = m_handles.front().address(); break;
    case Kind::Cursor:
        value = m_handles.front().address();
        size = 0;
        break;
    }
    OCIBind *handle = nullptr;
    s.check(s.api().OCIBindByName(stmt, &handle, s.err(), reinterpret_cast<const OraText *>(m_name.constData()),
                                  sb4(m_name.size()), value, size, m_dataType, indicators, lengths, nullptr, 0, nullptr,
                                  OCI_DEFAULT));
    if (m_national) {
        ub1 form = SQLCS_NCHAR;
        s.check(s.api().OCIAttrSet(handle, OCI_HTYPE_BIND, &form, 0, OCI_ATTR_CHARSET_FORM, s.err()));
    }
}

void OciBind::writeBack(BindValue &value)
{
    if (m_kind == Kind::Cursor) {
        value.cursor = std::make_unique<OciCursor>(m_session, std::move(m_handles.front()));
        return;
    }
    if (!m_out)
        return;
    if (m_kind == Kind::Buffer) {
        value.value = m_buffer->value(0, m_type);
        return;
    }
    if (m_indicators.front() == -1) {
        value.value = QVariant();
        return;
    }
    if (m_kind == Kind::DateTime) {
        value.value = readDateTime(*m_session, m_handles.front().as<OCIDateTime>(), m_descriptorType);
        return;
    }
    auto *locator = m_handles.front().as<OCILobLocator>();
    if (m_type == OracleType::Blob || m_type == OracleType::BFile)
        value.value = readLobBytes(*m_session, locator, m_type == OracleType::BFile);
    else
        value.value = readLobText(*m_session, locator, m_type);
}
