#include "shell/mdichild/WindowSessionHooks.h"

#include "core/files/SettingsDir.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/ErrorText.h"
#include "shell/datamodules/AfterConnectScript.h"
#include "shell/datamodules/SessionRoutines.h"

WindowSessionHooks &WindowSessionHooks::of(OracleSession &session)
{
    if (auto *hooks = session.findChild<WindowSessionHooks *>(QString(), Qt::FindDirectChildrenOnly))
        return *hooks;
    return *new WindowSessionHooks(session);
}

WindowSessionHooks::WindowSessionHooks(OracleSession &session)
    : QObject(&session)
    , m_session(session)
    , m_script(&session)
{
    m_script.setErrorHandler([](const ScriptStatement &, const OracleError &) { return ScriptErrorAction::Fail; });
    // Emitted on the thread that connected; a connect on a worker reaches this on the GUI thread.
    connect(&session, &OracleSession::afterConnect, this, &WindowSessionHooks::afterConnect);
    session.setConnectionLostHandler([this](ConnectionLostCause cause) {
        QMetaObject::invokeMethod(this, &WindowSessionHooks::connectionLost, Qt::QueuedConnection);
        return m_reconnect ? OraSessionMainConnectionLost(cause) : rmRaise;
    });
}

QFuture<QString> WindowSessionHooks::connectInBackground(const OracleSession &main)
{
    if (m_logon.isRunning())
        return m_logon;
    CopySessionParams(main, m_session);
    OracleSession *session = &m_session;
    m_logon = runOnWorker([session]() -> QString {
        try {
            session->connect();
            return {};
        } catch (const std::exception &error) {
            return errorMessage(error);
        }
    });
    return m_logon;
}

void WindowSessionHooks::afterConnect()
{
    // Queued from a worker, the connect may have been undone meanwhile (a log off).
    if (!m_session.isConnected())
        return;
    UpdateSessionNLSOptions(m_session);
    RunAfterConnectScript(m_script, GetProgramSettingsDir() + QLatin1String(kAfterConnectFileName));
    Q_EMIT connected();
}
