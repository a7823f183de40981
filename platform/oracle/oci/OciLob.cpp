#include "platform/oracle/oci/OciLob.h"

#include "platform/oracle/oci/OciColumnType.h"

using namespace oci;

namespace {

oraub8 lobLength(OciSession &session, OCILobLocator *locator)
{
    oraub8 length = 0;
    session.check(session.api().OCILobGetLength2(session.svc(), session.err(), locator, &length));
    return length;
}

// Reads the whole LOB: `amount` is characters for text, bytes otherwise. `form` is the character
// set form of the text, which must match the LOB's (ORA-24806 otherwise).
QByteArray readWhole(OciSession &session, OCILobLocator *locator, bool text, ub1 form = SQLCS_IMPLICIT)
{
    const RunningCall call(session);
    const oraub8 length = lobLength(session, locator);
    if (length == 0)
        return {};
    QByteArray buffer(qsizetype(text ? length * oraub8(MaxBytesPerChar) : length), Qt::Uninitialized);
    oraub8 byteAmount = text ? 0 : length;
    oraub8 charAmount = text ? length : 0;
    session.check(session.api().OCILobRead2(session.svc(), session.err(), locator, &byteAmount, &charAmount, 1,
                                            buffer.data(), oraub8(buffer.size()), OCI_ONE_PIECE, nullptr, nullptr, 0,
                                            form));
    buffer.truncate(qsizetype(byteAmount));
    return buffer;
}

} // namespace

QString readLobText(OciSession &session, OCILobLocator *locator, OracleType type)
{
    return QString::fromUtf8(readWhole(session, locator, true, type == OracleType::NClob ? SQLCS_NCHAR : SQLCS_IMPLICIT));
}

QByteArray readLobBytes(OciSession &session, OCILobLocator *locator, bool file)
{
    if (!file)
        return readWhole(session, locator, false);
    session.check(session.api().OCILobFileOpen(session.svc(), session.err(), locator, OCI_FILE_READONLY));
    try {
        QByteArray bytes = readWhole(session, locator, false);
        session.api().OCILobFileClose(session.svc(), session.err(), locator);
        return bytes;
    } catch (...) {
        session.api().OCILobFileClose(session.svc(), session.err(), locator);
        throw;
    }
}

OciLob::OciLob(std::shared_ptr<OciSession> session, OciHandle locator, OracleType type)
    : m_session(std::move(session))
    , m_locator(std::move(locator))
    , m_type(type)
{
}

qint64 OciLob::length()
{
    m_session->requireLoggedOn();
    return qint64(lobLength(*m_session, locator()));
}

QString OciLob::readText()
{
    return readLobText(*m_session, locator(), m_type);
}

QByteArray OciLob::readBytes()
{
    return readLobBytes(*m_session, locator(), m_type == OracleType::BFile);
}
