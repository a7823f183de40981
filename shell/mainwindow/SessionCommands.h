#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class OracleSession;
class TaskWindow;

// SQL trace of a task window's session as the Session menu set it.
struct TTraceInfo
{
    bool StateTraceOn = false;
    QString TraceFileName; // the last trace-file identifier set
};

// What the session commands need of the main window; tests give their own.
class SessionCommandHost
{
public:
    virtual ~SessionCommandHost() = default;
    virtual TaskWindow *activeTaskWindow() const = 0;
    virtual QList<TaskWindow *> taskWindows() const = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> InputQuery(const QString &caption, const QString &prompt, const QString &value) = 0;
    // The edition changed: the main caption follows.
    virtual void editionChanged() = 0;
};

// The Session menu's and DBA > Alter System's commands on the session data module's sessions. All
// run on the GUI thread; errors reach the user through the error dialog and end the action.
class SessionCommands
{
public:
    explicit SessionCommands(SessionCommandHost &host)
        : m_host(host)
    {
    }

    // Asks to run `cmd`, runs it (ALTER SESSION on the active window's session, else on the main
    // session) and reports the outcome.
    void ExecuteCmdFromMenu(const QString &cmd);
    // Current Schema: a name of the user list, or for "..." a typed one.
    void SetCurrentSchema(const QString &schema);
    void SetCurrentSchemaTyped();
    void StartRollingMigration();

    // SQL Trace of the active window's session.
    TTraceInfo &TraceInfo(TaskWindow &window);
    QString SqlTraceCaption();
    void ToggleSqlTrace();
    void SetTraceFileIdentifier();
    // On true `APath` is the trace file of the active window's session (or the main session);
    // on false the collected error messages (possibly empty).
    bool GetTrace_FilePath(QString &APath);
    void OpenFolderWithTraceFile();
    void ShowFolderWithTraceFile();
    void ShowSessionInfo();

    // Editions (edition-based redefinition).
    bool EditionMenuVisible() const;
    QString CurrentEdition();
    // The cached edition names, read once per logon.
    QStringList Editions();
    void SwitchEdition(const QString &edition);

private:
    OracleSession *activeWindowSession() const;

    struct TraceEntry
    {
        QPointer<QWidget> window; // tells a window from a later one at the same address
        TTraceInfo info;
    };

    SessionCommandHost &m_host;
    QHash<const TaskWindow *, TraceEntry> m_traceInfo;
};
