#include "shell/mdichild/TFileInfo.h"

#include "core/messages/Messages.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "shell/dialogs/SharedFileDialog.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/mdichild/TFrmFileChanged.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

TATFileSimpleRec FGetFileRec(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

TFileInfo::TFileInfo(WatchedFileOwner &owner, QObject *parent)
    : QObject(parent)
    , m_owner(owner)
{
    for (Watched &file : m_files) {
        file.watch = new FileChangeWatch(this);
        connect(file.watch, &FileChangeWatch::changed, this, [this] {
            if (ownerIsActive() && QApplication::applicationState() == Qt::ApplicationActive)
                CheckForChange();
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && ownerIsActive())
            CheckForChange();
    });
    if (FrmMain) {
        connect(FrmMain->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *subWindow) {
            if (subWindow && subWindow->widget() == &m_owner.watchingWindow())
                CheckForChange();
        });
    }
}

bool TFileInfo::ownerIsActive() const
{
    TaskWindow *active = FrmMain ? FrmMain->activeTaskWindow() : nullptr;
    return active && active->taskWidget() == &m_owner.watchingWindow();
}

void TFileInfo::SetFileName(const QString &fileName)
{
    setName(0, fileName);
}

void TFileInfo::SetFileName2(const QString &fileName)
{
    setName(1, fileName);
}

void TFileInfo::setName(int index, const QString &fileName)
{
    Watched &file = m_files[index];
    if (file.name == fileName)
        return;
    file.name = fileName;
    file.watch->setFileName(fileName);
    file.seen = FGetFileRec(fileName);
}

void TFileInfo::FalseChanged()
{
    m_files[0].seen = FGetFileRec(m_files[0].name);
}

void TFileInfo::FalseChanged2()
{
    m_files[1].seen = FGetFileRec(m_files[1].name);
}

void TFileInfo::CheckForChange()
{
    // A question or reload of this watch is under way (activation can come back meanwhile).
    if (vFilesDialogShowing || !FMonitoring || m_checking)
        return;
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    for (int index = 0; index < 2; ++index) {
        Watched &file = m_files[index];
        if (file.name.isEmpty())
            continue;
        const TATFileSimpleRec now = FGetFileRec(file.name);
        if (now == file.seen)
            continue;
        // Seen from now on, so a deleted file is reported once.
        file.seen = now;
        DoChanged(index);
    }
}

void TFileInfo::DoChanged(int index)
{
    const QString &fileName = m_files[index].name;
    if (!m_files[index].seen.FExist) {
        ShowErrorMsg(QStringLiteral("File to watch doesn't exist"));
        return;
    }
    const bool autoReload = Preferences().boolean(QStringLiteral("CBAutoReloadUpdatedFileWithoutDialog"))
                            && !m_owner.hasUnsavedEdits(index);
    if (autoReload || ShowDialogFileChanged(fileName, index)) {
        m_owner.LoadFromFile(fileName, index);
        m_files[index].seen = FGetFileRec(fileName);
    }
}

bool TFileInfo::ShowDialogFileChanged(const QString &fileName, int index)
{
    FMonitoring = false;
    const auto monitorAgain = qScopeGuard([this] { FMonitoring = true; });
    TFrmFileChanged dialog(QFileInfo(fileName).fileName(), FrmMain);
    connect(&dialog, &TFrmFileChanged::differencesRequested, this,
            [this, &fileName, index] {
                ObjectOps::get().ShowMergeWindow2(QStringLiteral("Application edition"), QStringLiteral("File edition"),
                                                  m_owner.watchedText(index), QString(), fileName);
            });
    return dialog.exec() == QDialog::Accepted;
}
