#include "shell/restore/ProgramSessionRestore.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/files/BookkeepingFiles.h"
#include "core/messages/Messages.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/ScriptFiles.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"
#include "shell/restore/SessionBackup.h"
#include "shell/restore/TFrmRestoreWindows.h"
#include "shell/windowlist/TFrmWindowList.h"
#include "shell/windowlist/WindowListModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <exception>

namespace {

// Window-list colours are kept as the decimal BGR values the file has always held.
int colorValue(const QColor &color)
{
    return color.isValid() ? color.red() | color.green() << 8 | color.blue() << 16 : -1;
}

QColor colorOf(int value)
{
    return value < 0 ? QColor() : QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString nowText()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
}

std::optional<PlacedBackupWindow> backupOf(TaskWindow &task, int position)
{
    auto *window = dynamic_cast<TFrmMDIChildWithScript *>(&task);
    const ScriptWindowKind *kind = window ? ScriptWindowKindOf(*window) : nullptr;
    const SyntaxEditor *editor = kind ? window->scriptEditor(0) : nullptr;
    if (!editor || editor->text().isEmpty())
        return std::nullopt;
    if (FrmWindowList) {
        if (const int row = FrmWindowList->model().rowOf(&window->listedState()); row >= 0)
            position = row;
    }
    BackupWindow saved;
    saved.windowClass = kind->caption;
    saved.caption = window->windowTitle();
    saved.panelColor = colorValue(window->listedState().panelColor());
    saved.scriptFileName = window->FileInfo().fileName();
    saved.script1 = editor->text();
    if (const SyntaxEditor *second = window->scriptEditor(1); second && !second->text().isEmpty())
        saved.script2 = second->text();
    saved.variables = window->backupVariables();
    return PlacedBackupWindow{saved, position};
}

// A window's file named by the backup is the user's own script: only a full path is taken, cleaned.
QString scriptFileNameOf(const QString &stored)
{
    return QDir::isAbsolutePath(stored) ? QDir::cleanPath(stored) : QString();
}

// The text is saved when it is the file's as it stands; anything else would be lost on closing.
bool textNeedsSaving(const QString &text, const QString &fileName)
{
    if (fileName.isEmpty())
        return !text.trimmed().isEmpty();
    try {
        return LoadScriptFile(fileName).text != text;
    } catch (const Error &) {
        return true;
    }
}

// A new window of the kind (or `twin`, a window of the kind already open on the file) showing the
// texts under the caption's part after " - "; a recently closed window's one text is split by the
// window itself.
TFrmMDIChildWithScript *openWindow(const ScriptWindowKind &kind, const BackupWindow &saved, const QString &fileName,
                                   bool closedWindow = false, TFrmMDIChildWithScript *twin = nullptr)
{
    const QString &caption = saved.caption;
    const QString &text = saved.script1;
    const std::optional<QString> &secondText = saved.script2;
    TFrmMDIChildWithScript *window = twin ? twin : kind.create();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    if (!fileName.isEmpty()) {
        window->FileInfo().SetFileName(fileName);
        window->SetPanelCaption(fileName, true);
    } else if (kind.takesSavedCaption) {
        window->SetPanelCaption(dash < 0 ? QStringLiteral("New") : caption.mid(dash + 3), false);
    }
    if (closedWindow)
        window->restoreClosedWindowText(text);
    for (int part = closedWindow ? 2 : 0; part < 2; ++part) {
        const std::optional<QString> partText = part == 0 ? std::optional<QString>(text) : secondText;
        if (!partText)
            continue;
        window->showScriptPart(part);
        if (SyntaxEditor *editor = window->scriptEditor(part)) {
            editor->setText(*partText);
            editor->setModified(false);
        }
    }
    if (saved.variables)
        window->restoreBackupVariables(*saved.variables);
    window->identifyRestoredText();
    if (!twin)
        window->ShowInMainWindow();
    window->SetNeedSave(textNeedsSaving(text, fileName) || secondText.has_value());
    return window;
}

// The script windows open on a file and unchanged since (one opened from the command line before the
// restore): a restored window on the same file takes one of them over instead of opening beside it.
QList<TFrmMDIChildWithScript *> unchangedFileWindows()
{
    QList<TFrmMDIChildWithScript *> windows;
    for (TaskWindow *task : FrmMain ? FrmMain->taskWindows() : QList<TaskWindow *>()) {
        auto *window = dynamic_cast<TFrmMDIChildWithScript *>(task);
        if (window && !window->FileInfo().fileName().isEmpty() && !window->NeedSave())
            windows << window;
    }
    return windows;
}

// Takes the window of `kind` on `fileName` out of `windows`; nullptr when there is none.
TFrmMDIChildWithScript *takeTwin(QList<TFrmMDIChildWithScript *> &windows, const ScriptWindowKind &kind,
                                 const QString &fileName)
{
    const QString file = QFileInfo(fileName).canonicalFilePath();
    if (file.isEmpty())
        return nullptr;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        TFrmMDIChildWithScript *window = windows.at(i);
        if (ScriptWindowKindOf(*window) == &kind && QFileInfo(window->FileInfo().fileName()).canonicalFilePath() == file)
            return windows.takeAt(i);
    }
    return nullptr;
}

// The kind of the saved class; a class this program cannot open goes to an SQL window, so that its
// text is not lost.
const ScriptWindowKind *restoringKind(const QString &windowClass)
{
    if (const ScriptWindowKind *kind = ScriptWindowKindNamed(windowClass))
        return kind;
    if (const ScriptWindowKind *kind = ScriptWindowKindNamed(QStringLiteral("SQL Window")))
        return kind;
    return ScriptWindowKinds().isEmpty() ? nullptr : &ScriptWindowKinds().first();
}

} // namespace

ProgramSessionRestore::ProgramSessionRestore(const QString &settingsFolder)
    : m_folder(settingsFolder)
    , m_slot(settingsFolder)
    , m_recentlyClosed(settingsFolder)
{
}

void ProgramSessionRestore::SaveBackupWindowsForRestore(bool forClose)
{
    writeBackup(forClose);
}

bool ProgramSessionRestore::writeBackup(bool forClose)
{
    const QString fileName = GetRestoreFileName();
    QList<PlacedBackupWindow> placed;
    const QList<TaskWindow *> windows = FrmMain ? FrmMain->taskWindows() : QList<TaskWindow *>();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (std::optional<PlacedBackupWindow> window = backupOf(*windows[i], static_cast<int>(i)))
            placed.prepend(*window);
    }
    if (placed.isEmpty()) {
        if (!fileName.isEmpty())
            QFile::remove(fileName); // a failure is of no consequence
        return true;
    }
    SessionBackup backup;
    backup.appId = QCoreApplication::applicationPid();
    backup.dateSave = nowText();
    backup.savedSession = forClose;
    if (const ConnectionController *controller = ConnectionController::instance())
        backup.connectionId = controller->CurrentDBConnectionID();
    backup.windows = windowsInListOrder(placed);
    const auto write = [&] {
        if (fileName.isEmpty())
            throw Error(QStringLiteral("Cannot write the backup of the session: every backup file in \"%1\" is in use "
                                       "by another instance of the program.")
                            .arg(m_folder));
        writeSessionBackup(fileName, backup);
    };
    // A periodic backup that fails leaves the previous file, and says so once, out of the way.
    if (!forClose)
        return BookkeepingFiles::write(QStringLiteral("The session backup"), write);
    try {
        write();
    } catch (const Error &error) {
        // The session saved at close is the user's only copy of the texts, so the program stays open.
        ShowErrorMsg(error.message() + QStringLiteral("\r\nThe session could not be saved."));
        throw SilentAbort();
    }
    return true;
}

void ProgramSessionRestore::SaveBackupWindowsForRestoreBeforeExecute()
{
    if (Preferences().boolean(QStringLiteral("CBBackupSaveOnExecute")))
        SaveBackupWindowsForRestore(false);
}

void ProgramSessionRestore::CheckRestoreWindows()
{
    offerBackup(GetRestoreFileName(), false);
    // Another instance that ended without closing (a crash, a kill) left its backup in its own slot.
    m_slot.forEachEndedSlot([this](const QString &fileName) { offerBackup(fileName, true); });
}

void ProgramSessionRestore::offerBackup(const QString &fileName, bool otherInstances)
{
    std::optional<SessionBackup> backup;
    // A file that cannot be read is set aside whatever the cause, or every start would stop on it.
    try {
        backup = readSessionBackup(fileName);
    } catch (const Error &error) {
        keepDamagedFileAside(fileName, error.message());
        return;
    } catch (const std::exception &) {
        keepDamagedFileAside(fileName, QStringLiteral("It is too large to read."));
        return;
    }
    if (!backup || backup->windows.isEmpty())
        return;
    ConnectionController *controller = ConnectionController::instance();
    std::optional<ConnectionRecord> stored;
    if (controller && backup->connectionId && controller->connections().locateId(*backup->connectionId))
        stored = controller->connections().current();
    bool restored = false;
    if (backup->savedSession) {
        if (stored)
            restoreConnection(stored->id);
        restored = true;
    } else {
        const int connectionId = stored ? stored->id : 0;
        TFrmRestoreWindows dialog(*backup, stored ? stored->listText() : QString(),
                                  [this, connectionId] { return restoreConnection(connectionId); }, FrmMain);
        restored = dialog.exec() == QDialog::Accepted;
    }
    // Another instance's file goes once its windows are in this instance's backup.
    if (restored && RestoreBackupWindows(*backup) && otherInstances)
        QFile::remove(fileName); // a failure is of no consequence: it is offered again
}

bool ProgramSessionRestore::RestoresSavedSession()
{
    // A file that cannot be read is reported by CheckRestoreWindows; here it restores nothing.
    try {
        const std::optional<SessionBackup> backup = readSessionBackup(GetRestoreFileName());
        return backup && backup->savedSession && !backup->windows.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

bool ProgramSessionRestore::restoreConnection(int connectionId)
{
    ConnectionController *controller = ConnectionController::instance();
    if (!controller || (controller->isConnected() && controller->CurrentDBConnectionID() == connectionId))
        return true;
    if (!controller->connections().locateId(connectionId))
        return true;
    const ConnectionRecord record = controller->connections().current();
    const std::optional<QString> password = controller->logonPassword(record);
    // A cancelled password prompt restores the windows without the connection.
    return !password
           || controller->ReconnectDatabase(LogonRequest::fromRecord(record, *password))
                  != ConnectionController::LogonOutcome::Failed;
}

bool ProgramSessionRestore::RestoreBackupWindows(const SessionBackup &backup)
{
    QList<TFrmMDIChildWithScript *> openBefore = unchangedFileWindows();
    for (const BackupWindow &saved : backup.windows) {
        const ScriptWindowKind *kind = restoringKind(saved.windowClass);
        if (!kind)
            return false; // nothing can show the texts yet: the file stays
        const QString fileName = scriptFileNameOf(saved.scriptFileName);
        TFrmMDIChildWithScript *window = openWindow(*kind, saved, fileName, false, takeTwin(openBefore, *kind, fileName));
        if (saved.panelColor >= 0)
            window->listedState().setPanelColor(colorOf(saved.panelColor));
    }
    // The restored texts are backed up again at once, so a second crash before the next timer loses
    // none of them; until that write succeeds the file restored from stays.
    return writeBackup(false);
}

void ProgramSessionRestore::keepDamagedFileAside(const QString &fileName, const QString &reason)
{
    const QString aside = fileName + QStringLiteral(".damaged");
    QFile::remove(aside);
    const bool kept = QFile::rename(fileName, aside);
    ShowErrorMsg(QStringLiteral("The backup of the last session could not be read. %1\r\n%2")
                     .arg(reason, kept ? QStringLiteral("It was kept as \"%1\".").arg(aside)
                                       : QStringLiteral("It stays as \"%1\".").arg(fileName)));
}

void ProgramSessionRestore::SaveScriptOnCloseWindow(TaskWindow &task)
{
    auto *window = dynamic_cast<TFrmMDIChildWithScript *>(&task);
    const ScriptWindowKind *kind = window ? ScriptWindowKindOf(*window) : nullptr;
    const SyntaxEditor *editor = kind ? window->scriptEditor(0) : nullptr;
    if (!editor)
        return;
    BookkeepingFiles::write(QStringLiteral("The list of recently closed windows"), [&] {
        m_recentlyClosed.SaveScriptOnCloseWindow(kind->caption, window->windowTitle(), window->closedWindowText(),
                                                 Preferences().integer(QStringLiteral("SECountSaveWindowsScripts")));
    });
}

void ProgramSessionRestore::LoadRecentlyClosedWindowsList(QMenu &menu)
{
    menu.clear();
    if (!Preferences().boolean(QStringLiteral("CBSaveWindowScript")))
        return;
    QList<ClosedWindowEntry> entries;
    try {
        entries = m_recentlyClosed.entries(Preferences().integer(QStringLiteral("SECountSaveWindowsScripts")));
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    for (const ClosedWindowEntry &entry : entries) {
        QAction *action = menu.addAction(QString(entry.caption).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(entry.fileName + u';' + entry.kind);
        QObject::connect(action, &QAction::triggered, &menu,
                         [this, entry] { LoadRecentlyClosedWindowMenuItemClick(entry); });
    }
}

void ProgramSessionRestore::LoadRecentlyClosedWindowMenuItemClick(const ClosedWindowEntry &entry)
{
    QString text;
    try {
        text = m_recentlyClosed.readText(entry);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    if (const ScriptWindowKind *kind = ScriptWindowKindNamed(entry.kind))
    {
        BackupWindow closed;
        closed.caption = entry.caption;
        closed.script1 = text;
        openWindow(*kind, closed, QString(), true);
    }
}
