#include "platform/oracle/oci/OciBind.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OciColumnType.h"
#include "platform/oracle/oci/OciCursor.h"
#include "platform/oracle/oci/OciLob.h"
#include "platform/oracle/oci/OracleDate.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <QtMath>

using namespace oci;

namespace {

// PL/SQL's largest VARCHAR2 and RAW, in bytes.
constexpr qsizetype MaxPlsqlBytes = 32767;
constexpr qsizetype MaxBytesPerChar = 4;
constexpr qsizetype LengthPrefix = 4;

QString numberText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!qIsFinite(number))
            throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
        return QString::number(number, 'g', 17);
    }
    default: return value.toString();
    }
}

} // namespace

OciBind::OciBind(std::shared_ptr<OciSession> session, const BindValue &value)
    : m_session(std::move(session))
    , m_name(':' + value.name.toUtf8())
    , m_type(value.type)
    , m_out(value.direction != BindDirection::In)
{
    const bool sendsValue = value.direction != BindDirection::Out && value.value.isValid() && !value.value.isNull();
    m_indicator = sendsValue ? 0 : -1;
    switch (value.type) {
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number:
    case OracleType::Float: {
        m_kind = Kind::Number;
        m_dataType = SQLT_VNU;
        m_data = sendsValue ? OracleNumber::textToVar(numberText(value.value)) : QByteArray(OracleNumber::VarSize, '\0');
        m_length = ub2(OracleNumber::VarSize);
        break;
    }
    case OracleType::Date:
    case OracleType::Timestamp:
        m_kind = Kind::Date;
        m_dataType = SQLT_DAT;
        m_data = sendsValue ? OracleDate::fromDateTime(value.value.toDateTime()) : QByteArray(OracleDate::Size, '\0');
        m_length = ub2(OracleDate::Size);
        break;
    case OracleType::Raw:
    case OracleType::LongRaw: {
        m_kind = Kind::Binary;
        m_dataType = SQLT_BIN;
        m_data = sendsValue ? value.value.toByteArray() : QByteArray();
        m_length = ub2(std::min<qsizetype>(m_data.size(), 0xFFFF));
        if (m_out)
            m_data.resize(std::max(m_data.size(), value.size > 0 ? qsizetype(value.size) : MaxPlsqlBytes));
        break;
    }
    case OracleType::Clob:
    case OracleType::NClob:
    case OracleType::Blob:
    case OracleType::BFile: prepareLob(value); break;
    case OracleType::Cursor:
        m_kind = Kind::Cursor;
        m_dataType = SQLT_RSET;
        m_handle = OciHandle::handle(m_session->env, OCI_HTYPE_STMT);
        m_indicator = 0;
        break;
    default: prepareText(value); break;
    }
}

void OciBind::prepareText(const BindValue &value)
{
    m_kind = Kind::Text;
    m_dataType = SQLT_CHR;
    m_data = m_indicator == 0 ? value.value.toString().toUtf8() : QByteArray();
    if (!m_out && m_data.size() > 0xFFFF) {
        // Longer than a two-byte length can say: sent with a four-byte length in front.
        m_kind = Kind::LongText;
        m_dataType = SQLT_LVC;
        const auto size = sb4(m_data.size());
        m_data.prepend(reinterpret_cast<const char *>(&size), LengthPrefix);
        return;
    }
    m_length = ub2(m_data.size());
    if (m_out) {
        const qsizetype room = value.size > 0 ? value.size * MaxBytesPerChar : MaxPlsqlBytes;
        m_data.resize(std::max(m_data.size(), std::min(room, MaxPlsqlBytes)));
    }
}

void OciBind::prepareLob(const BindValue &value)
{
    OciSession &s = *m_session;
    m_kind = Kind::Lob;
    const bool file = value.type == OracleType::BFile;
    const bool text = value.type == OracleType::Clob || value.type == OracleType::NClob;
    m_dataType = file ? SQLT_BFILE : text ? SQLT_CLOB : SQLT_BLOB;
    m_handle = OciHandle::descriptor(s.env, file ? OCI_DTYPE_FILE : OCI_DTYPE_LOB);
    if (m_indicator != 0 || file)
        return;
    // A value goes to the server as a temporary LOB of the session.
    const ub1 form = value.type == OracleType::NClob ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    auto *locator = m_handle.as<OCILobLocator>();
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
        m_session->api().OCILobFreeTemporary(m_session->svc(), m_session->err(), m_handle.as<OCILobLocator>());
}

void OciBind::bind(OCIStmt *stmt)
{
    OciSession &s = *m_session;
    void *value = m_data.data();
    sb4 size = sb4(m_data.size());
    ub2 *length = &m_length;
    if (m_kind == Kind::Lob || m_kind == Kind::Cursor) {
        value = m_handle.address();
        size = m_kind == Kind::Cursor ? 0 : sb4(sizeof(void *));
        length = nullptr;
    } else if (m_kind == Kind::LongText) {
        length = nullptr;
    }
    OCIBind *handle = nullptr;
    s.check(s.api().OCIBindByName(stmt, &handle, s.err(), reinterpret_cast<const OraText *>(m_name.constData()),
                                  sb4(m_name.size()), value, size, m_dataType, &m_indicator, length, nullptr, 0, nullptr,
                                  OCI_DEFAULT));
    if (m_type == OracleType::NClob) {
        ub1 form = SQLCS_NCHAR;
        s.check(s.api().OCIAttrSet(handle, OCI_HTYPE_BIND, &form, 0, OCI_ATTR_CHARSET_FORM, s.err()));
    }
}

void OciBind::writeBack(BindValue &value)
{
    if (m_kind == Kind::Cursor) {
        value.cursor = std::make_unique<OciCursor>(m_session, std::move(m_handle));
        return;
    }
    if (!m_out)
        return;
    if (m_indicator == -1) {
        value.value = QVariant();
        return;
    }
    switch (m_kind) {
    case Kind::Text: value.value = QString::fromUtf8(m_data.constData(), m_length); break;
    case Kind::Number:
        value.value = numberVariant(OracleNumber::varToText(m_data), m_type);
        break;
    case Kind::Date: value.value = OracleDate::toDateTime(m_data); break;
    case Kind::Binary: value.value = m_data.left(m_length); break;
    case Kind::Lob: {
        auto *locator = m_handle.as<OCILobLocator>();
        if (m_type == OracleType::Clob || m_type == OracleType::NClob)
            value.value = readLobText(*m_session, locator);
        else
            value.value = readLobBytes(*m_session, locator, m_type == OracleType::BFile);
        break;
    }
    case Kind::LongText:
    case Kind::Cursor: break;
    }
}
