#pragma once

#include "core/files/SettingsDir.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ServiceSlot.h"

#include <QList>
#include <QString>

class OracleSession;
class QMenu;
class QMimeData;
class QPoint;
class QsciScintilla;
class QWidget;
class TaskWindow;

// The sessions of the main data module that the main window pings and closes.
class MainSessionServices
{
public:
    virtual ~MainSessionServices() = default;
    virtual OracleSession *OraSessionMain() = 0;
    virtual OracleSession *OraSessionMainDop() = 0;
    virtual OracleSession *OraSessionDual() = 0;
    // Removes the main session's connection-lost handler, so that closing attempts no reconnect.
    virtual void DetachMainConnectionLostHandler() = 0;
};

class NullMainSessionServices : public MainSessionServices
{
public:
    OracleSession *OraSessionMain() override { return nullptr; }
    OracleSession *OraSessionMainDop() override { return nullptr; }
    OracleSession *OraSessionDual() override { return nullptr; }
    void DetachMainConnectionLostHandler() override {}
};

using MainSessions = ServiceSlot<MainSessionServices, NullMainSessionServices>;

// Connecting from the main window: the captions, the logon dialogs, logging off and the password.
class ConnectionServices
{
public:
    virtual ~ConnectionServices() = default;
    // Sets the main window's caption and the application title from the connection.
    virtual void SetMainCaption() = 0;
    // The connection as shown in captions, e.g. "Not logged on".
    virtual QString GetTitleConnStr() = 0;
    // The connection manager, modal.
    virtual void ShowConnectionManager() = 0;
    // The plain logon dialog.
    virtual void ShowOldConnDialog() = 0;
    // The command line's connect=: the text goes into the manager's user field and Connect is pressed.
    virtual void ConnectWithString(const QString &connectString) = 0;
    // Disconnects every session; refused while a window executes.
    virtual void LogOff() = 0;
    // The "Change password" dialog for the main session, modal.
    virtual void ChangePassword() = 0;
    // The stored connections to choose from, rebuilt each time the menu opens; null for none.
    virtual QMenu *createConnectionMenu(QWidget *parent) = 0;
};

class NullConnectionServices : public ConnectionServices
{
public:
    void SetMainCaption() override {}
    QString GetTitleConnStr() override { return QStringLiteral("Not logged on"); }
    void ShowConnectionManager() override {}
    void ShowOldConnDialog() override {}
    void ConnectWithString(const QString &) override {}
    void LogOff() override {}
    void ChangePassword() override {}
    QMenu *createConnectionMenu(QWidget *) override { return nullptr; }
};

using Connections = ServiceSlot<ConnectionServices, NullConnectionServices>;

// The session backup: the restore file written periodically and on close, and read back at start.
class SessionRestoreServices
{
public:
    virtual ~SessionRestoreServices() = default;
    virtual void SaveBackupWindowsForRestore(bool forClose) = 0;
    // The backup a window writes just before it executes, when the preferences ask for it.
    virtual void SaveBackupWindowsForRestoreBeforeExecute() = 0;
    // Offers to restore the last session.
    virtual void CheckRestoreWindows() = 0;
    // Whether the start brings back a session saved at close without asking (its windows replace
    // the start window).
    virtual bool RestoresSavedSession() { return false; }
    // Keeps the text of a closing script window in the recently closed list.
    virtual void SaveScriptOnCloseWindow(TaskWindow &window) = 0;
    virtual QString GetRestoreFileName() { return GetProgramSettingsDir() + QStringLiteral("tesmora_restore_data.xml"); }
    // Fills File > "Recently closed windows" (emptied first); each entry reopens its window.
    virtual void LoadRecentlyClosedWindowsList(QMenu &menu) = 0;
};

class NullSessionRestoreServices : public SessionRestoreServices
{
public:
    void SaveBackupWindowsForRestore(bool) override {}
    void SaveBackupWindowsForRestoreBeforeExecute() override {}
    void CheckRestoreWindows() override {}
    void SaveScriptOnCloseWindow(TaskWindow &) override {}
    void LoadRecentlyClosedWindowsList(QMenu &) override {}
};

using SessionRestore = ServiceSlot<SessionRestoreServices, NullSessionRestoreServices>;

// The online update check: in the background after start-up, and on demand (Help > Check Online
// Updates, the preferences' "Check now").
class UpdateCheckServices
{
public:
    virtual ~UpdateCheckServices() = default;
    virtual void CheckForUpdates() = 0;
    virtual void CheckOnlineUpdates() = 0;
};

class NullUpdateCheckServices : public UpdateCheckServices
{
public:
    void CheckForUpdates() override {}
    void CheckOnlineUpdates() override {}
};

using UpdateCheck = ServiceSlot<UpdateCheckServices, NullUpdateCheckServices>;

// The object browser's part in the layout store and in the tools that start from its selection.
class ObjectBrowserPanelServices
{
public:
    virtual ~ObjectBrowserPanelServices() = default;
    virtual QString searchText() = 0;
    virtual void setSearchText(const QString &text) = 0;
    virtual void selectFirstUserWhenNone() = 0;
    virtual QString selectedUser() = 0;
    // Re-reads the preferences the browser uses, after they were applied.
    virtual void LoadPreferences() {}
    // Reads the user list again, after a log on or log off.
    virtual void RefreshUserList() {}
    // Whether a drag carries nodes of the browser.
    virtual bool isObjectDrag(const QMimeData & /*mime*/) { return false; }
    // The objects of the dragged nodes (kind, owner, name, database link) in the order they were
    // selected; nodes gone from the tree since are left out.
    virtual QList<ResolvedObject> draggedObjects(const QMimeData & /*mime*/) { return {}; }
    // Opens the dragged nodes, dropped on the main window.
    virtual void DragDropOnMainForm() {}
    // Pops up the menu that turns the dragged nodes into text at the editor's caret.
    virtual void popupDropMenu(QsciScintilla & /*editor*/, const QPoint & /*globalPos*/) {}
};

class NullObjectBrowserPanelServices : public ObjectBrowserPanelServices
{
public:
    QString searchText() override { return {}; }
    void setSearchText(const QString &) override {}
    void selectFirstUserWhenNone() override {}
    QString selectedUser() override { return {}; }
};

using ObjectBrowserPanel = ServiceSlot<ObjectBrowserPanelServices, NullObjectBrowserPanelServices>;
