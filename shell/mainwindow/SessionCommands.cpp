#include "shell/mainwindow/SessionCommands.h"

#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/services/DbaToolServices.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/mainwindow/SessionCommandTexts.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/mdichild/SessionBusy.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>

namespace {

const QString kNotConnected = QStringLiteral("You haven't connected to database");

bool mainConnected()
{
    return DM && DM->OraSessionMain.isConnected();
}

// A typed value the command needs: nullopt when cancelled; a blank one ends the action with the
// command's "required" error.
std::optional<QString> requiredValue(SessionCommandHost &host, const QString &caption, const QString &command,
                                     const QString &prompt)
{
    const std::optional<QString> value = host.InputQuery(caption, prompt, QString());
    if (value && value->trimmed().isEmpty())
        ShowError(QStringLiteral("The command \"%1\" required %2").arg(command, prompt));
    return value;
}

} // namespace

OracleSession *SessionCommands::activeWindowSession() const
{
    const TaskWindow *window = m_host.activeTaskWindow();
    OracleSession *session = window ? window->windowSession() : nullptr;
    return session ? session : &DM->OraSessionMain;
}

void SessionCommands::ExecuteCmdFromMenu(const QString &cmd)
{
    CheckMainSessionConn_Abort();
    OracleSession *session = cmd.startsWith(QLatin1String("ALTER SESSION ")) ? activeWindowSession() : nullptr;
    // A running window's session answers before anything is asked.
    AbortWhenSessionBusy(session ? session : &DM->OraSessionMain);
    if (!UserQ(QStringLiteral("Do you really want to execute the command:\r\n") + cmd + QStringLiteral("\r\n?")))
        return;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        try {
            ExecuteSQLCommandDM(cmd, session);
        } catch (const OracleError &error) {
            ShowError(cmd + QStringLiteral("\r\n\r\n") + error.message());
        }
    }
    ShowInfoMsg(QStringLiteral("The command: \r\n") + cmd + QStringLiteral("\r\nexecuted."));
}

void SessionCommands::SetCurrentSchema(const QString &schema)
{
    ExecuteCmdFromMenu(CurrentSchemaCommand(schema, false));
}

void SessionCommands::SetCurrentSchemaTyped()
{
    const QString command = QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA");
    if (const std::optional<QString> schema = requiredValue(m_host, command, command, QStringLiteral("Schema name")))
        ExecuteCmdFromMenu(CurrentSchemaCommand(*schema, true));
}

void SessionCommands::StartRollingMigration()
{
    if (const std::optional<QString> version
        = requiredValue(m_host, QStringLiteral("ALTER SYSTEM START ROLLING MIGRATION TO "),
                        QStringLiteral("ALTER SYSTEM START ROLLING MIGRATION TO"), QStringLiteral("ASM_version")))
        ExecuteCmdFromMenu(RollingMigrationCommand(*version));
}

TTraceInfo &SessionCommands::TraceInfo(TaskWindow &window)
{
    TraceEntry &entry = m_traceInfo[&window];
    if (entry.window != window.taskWidget())
        entry = {window.taskWidget(), {}};
    return entry.info;
}

QString SessionCommands::SqlTraceCaption()
{
    TaskWindow *window = m_host.activeTaskWindow();
    return window && TraceInfo(*window).StateTraceOn ? QStringLiteral("Set SQL Trace - OFF")
                                                     : QStringLiteral("Set SQL Trace - ON");
}

void SessionCommands::ToggleSqlTrace()
{
    TaskWindow *window = m_host.activeTaskWindow();
    if (!window)
        return;
    // A refused toggle would leave the caption saying the opposite of the session's state.
    AbortWhenSessionBusy(activeWindowSession());
    TTraceInfo &trace = TraceInfo(*window);
    ExecuteSQLCommandDM_Safe(SqlTraceCommand(!trace.StateTraceOn), activeWindowSession());
    trace.StateTraceOn = !trace.StateTraceOn;
}

void SessionCommands::SetTraceFileIdentifier()
{
    TaskWindow *window = m_host.activeTaskWindow();
    if (!window)
        return;
    AbortWhenSessionBusy(activeWindowSession());
    const std::optional<QString> identifier
        = m_host.InputQuery(QStringLiteral("Set TraceFile Identifier"), QStringLiteral("Enter TraceFile Identifier"),
                            TraceInfo(*window).TraceFileName);
    if (!identifier)
        return;
    ExecuteSQLCommandDM_Safe(TraceFileIdentifierCommand(*identifier), activeWindowSession());
    TraceInfo(*window).TraceFileName = *identifier;
}

bool SessionCommands::GetTrace_FilePath(QString &APath)
{
    APath.clear();
    if (!mainConnected()) {
        ShowErrorMsg(kNotConnected);
        return false;
    }
    OracleSession *session = activeWindowSession();
    // Both sessions it reads answer at once when a run holds them.
    AbortWhenSessionBusy(session);
    AbortWhenSessionBusy(&DM->OraSessionMain);
    QString message;
    // The first text that answers a path wins; the failures of all but the first are collected.
    const auto read = [&](const char *name, OracleSession *on, bool report, bool separator) {
        const QString sql = DM->TS.GetText(QString::fromLatin1(name));
        try {
            APath = SelectSQLCommandDM(sql, {}, {}, on);
        } catch (const OracleError &error) {
            if (report) {
                message += sql + QStringLiteral("\r\n\r\n") + error.message();
                if (separator)
                    message += QStringLiteral("\r\n") + QString(49, u'+') + QStringLiteral("\r\n\r\n");
            }
            return false;
        }
        return !APath.isEmpty();
    };
    if (read("Trace_file_11", session, false, false) || read("Default_Trace_File", session, true, true)
        || read("Trace_File_Path", session, true, true))
        return true;
    try {
        APath = SelectSQLCommandDM(DM->TS.GetText(QStringLiteral("Diag_Trace")));
    } catch (const OracleError &error) {
        message += DM->TS.GetText(QStringLiteral("Diag_Trace")) + QStringLiteral("\r\n\r\n") + error.message();
        ShowError(message);
    }
    if (!APath.isEmpty())
        return true;
    APath = message;
    return false;
}

void SessionCommands::OpenFolderWithTraceFile()
{
    QString path;
    if (!GetTrace_FilePath(path))
        ShowError(path);
    OpenDirectoryAndLocateFile(path);
}

void SessionCommands::ShowFolderWithTraceFile()
{
    QString path;
    if (!GetTrace_FilePath(path))
        ShowError(path);
    m_host.InputQuery(QStringLiteral("Path to folder with trace file"), QStringLiteral("Path"), path);
}

void SessionCommands::ShowSessionInfo()
{
    const TaskWindow *window = m_host.activeTaskWindow();
    DbaTools::get().ShowSessionInfo(window ? window->windowSession() : nullptr);
}

bool SessionCommands::EditionMenuVisible() const
{
    return mainConnected() && Preferences().boolean(QStringLiteral("CBEBRSupport")) && GetOracleVersion() > 10;
}

QString SessionCommands::CurrentEdition()
{
    return SelectSQLCommandDM_Safe(QStringLiteral("select SYS_CONTEXT('USERENV', 'SESSION_EDITION_NAME') from dual"));
}

QStringList SessionCommands::Editions()
{
    QStringList &editions = DM_SPR->EditionsList;
    if (!editions.isEmpty())
        return editions;
    OracleQuery query(&DM->OraSessionMain);
    query.setSql(QStringLiteral("select edition_name from all_editions"));
    try {
        query.open();
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    for (query.first(); !query.eof(); query.next())
        editions.append(query.value(0).toString());
    return editions;
}

void SessionCommands::SwitchEdition(const QString &edition)
{
    if (!mainConnected())
        return;
    const QString cmd = EditionCommand(edition);
    OracleSession *main = &DM->OraSessionMain;
    QSet<OracleSession *> done = {main, &DM->OraSessionDual, &DM->OraSessionMainDop};
    const auto run = [&cmd](OracleSession *session) {
        // A session another run holds switches once that run has ended; nothing waits for it here.
        SessionRuns::instance().whenFree(session, session, [cmd, session] { ExecuteSQLCommandDM_Safe(cmd, session); });
    };
    // The main session switches first, or nothing does.
    AbortWhenSessionBusy(main);
    run(main);
    DM->SessionEdition = edition;
    ObjectBrowser::get().DrawObjectsTree(); // the objects listed belong to the old edition
    // The captions show the main session's edition even when a later session refused the switch.
    const auto follow = qScopeGuard([this] { m_host.editionChanged(); });
    for (OracleSession *service : {&DM->OraSessionDual, &DM->OraSessionMainDop}) {
        if (service->isConnected())
            run(service);
    }
    // A window that is running keeps its edition; a shared session is switched once.
    for (const TaskWindow *window : m_host.taskWindows()) {
        OracleSession *session = window->windowSession();
        if (!session || done.contains(session) || !session->isConnected() || window->CanBreak())
            continue;
        done.insert(session);
        run(session);
    }
}
