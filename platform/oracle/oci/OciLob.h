#pragma once

#include "platform/oracle/driver/DriverLob.h"
#include "platform/oracle/driver/OracleType.h"
#include "platform/oracle/oci/OciSession.h"

// Reads a LOB or BFILE locator in one piece; an NCLOB's text is read in the national form.
QString readLobText(OciSession &session, oci::OCILobLocator *locator, OracleType type);
QByteArray readLobBytes(OciSession &session, oci::OCILobLocator *locator, bool file);

// A fetched LOB column value: owns its locator and reads the content when asked.
class OciLob : public DriverLob
{
public:
    OciLob(std::shared_ptr<OciSession> session, OciHandle locator, OracleType type);

    qint64 length() override;
    QString readText() override;
    QByteArray readBytes() override;

private:
    oci::OCILobLocator *locator() const { return m_locator.as<oci::OCILobLocator>(); }

    std::shared_ptr<OciSession> m_session;
    OciHandle m_locator;
    OracleType m_type;
};
