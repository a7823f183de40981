#include "plsql/procwindow/CompileSession.h"

#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/SessionCommandTexts.h"

namespace {

bool sameLogon(const ConnectParams &a, const ConnectParams &b)
{
    return a.driver == b.driver && a.userName == b.userName && a.server == b.server && a.direct == b.direct
           && a.connectMode == b.connectMode && a.oracleHome == b.oracleHome;
}

} // namespace

OracleSession &CompileSession::connected()
{
    const OracleSession &main = DM->OraSessionMain;
    if (m_session.isConnected() && !sameLogon(m_session.connectParams(), main.connectParams()))
        m_session.disconnect();
    if (!m_session.isConnected()) {
        CopySessionParams(main, m_session);
        m_session.connect();
        try {
            if (!DM->SessionEdition.isEmpty())
                ExecuteSQLCommandDM(EditionCommand(DM->SessionEdition), &m_session);
        } catch (...) {
            // Never left logged on outside the main session's edition.
            m_session.disconnect();
            throw;
        }
    }
    return m_session;
}

void CompileSession::logOff()
{
    if (m_session.isConnected())
        m_session.disconnect();
}
