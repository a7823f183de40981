#include "platform/oracle/driver/OracleError.h"

#include <algorithm>
#include <array>

OracleError::OracleError(int code, const QString &message, int offset)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_offset(offset)
{
}

OracleError OracleError::fromCode(int code, const QString &text, int offset)
{
    return OracleError(code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), offset);
}

bool OracleError::isConnectionLoss() const noexcept
{
    // Codes after which the session is unusable and only a new logon helps.
    static constexpr std::array lossCodes = {
        28,    // your session has been killed
        1012,  // not logged on
        1041,  // internal error, hostdef extension doesn't exist
        1089,  // immediate shutdown in progress
        1092,  // instance terminated, disconnection forced
        2396,  // exceeded maximum idle time
        3113,  // end-of-file on communication channel
        3114,  // not connected to ORACLE
        3135,  // connection lost contact
        12152, // unable to send break message
        12157, // internal network communication error
        12537, // connection closed
        12547, // lost contact
        12560, // protocol adapter error
        12571, // packet writer failure
        12583, // no reader
    };
    return std::find(lossCodes.begin(), lossCodes.end(), m_code) != lossCodes.end();
}
