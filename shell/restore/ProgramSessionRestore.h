#pragma once

#include "shell/mainwindow/MainWindowServices.h"
#include "shell/restore/RecentlyClosedWindows.h"
#include "shell/restore/RestoreFileSlot.h"

struct BackupWindow;
struct SessionBackup;

// The session backup of the running program: the restore file of this instance written on the
// backup timer, before a run and when the session is saved at close; the offer to restore it at the
// next start; and the recently closed windows.
class ProgramSessionRestore : public SessionRestoreServices
{
public:
    explicit ProgramSessionRestore(const QString &settingsFolder = GetProgramSettingsDir());

    void SaveBackupWindowsForRestore(bool forClose) override;
    void SaveBackupWindowsForRestoreBeforeExecute() override;
    void CheckRestoreWindows() override;
    bool RestoresSavedSession() override;
    void SaveScriptOnCloseWindow(TaskWindow &window) override;
    QString GetRestoreFileName() override { return m_slot.fileName(); }
    void LoadRecentlyClosedWindowsList(QMenu &menu) override;

    // Reopens the backup's windows in its order, then writes the backup of the open windows at once;
    // true when that backup was written.
    bool RestoreBackupWindows(const SessionBackup &backup);
    // Opens a recently closed window again; "File not found." when its text is gone.
    void LoadRecentlyClosedWindowMenuItemClick(const ClosedWindowEntry &entry);

private:
    // The backup of the open windows (none: the file goes); false when it could not be written.
    bool writeBackup(bool forClose);
    // Logs on with the stored connection unless the program is connected with it already; false
    // when the logon failed or was cancelled.
    bool restoreConnection(int connectionId);
    void restoreWindow(const BackupWindow &saved);
    // The start-up offer of one backup file: this instance's, or one another instance left behind, which
    // goes once its windows are restored here.
    void offerBackup(const QString &fileName, bool otherInstances);
    // A restore file that cannot be read moves aside as "<name>.damaged", so that it neither blocks
    // the next backups nor gets lost.
    void keepDamagedFileAside(const QString &fileName, const QString &reason);

    QString m_folder;
    RestoreFileSlot m_slot;
    RecentlyClosedWindows m_recentlyClosed;
};
