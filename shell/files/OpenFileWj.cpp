#include "shell/files/OpenFileWj.h"

#include "core/messages/Messages.h"
#include "core/preferences/SettingsTables.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/DbaToolServices.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString kSqlWindow = QStringLiteral("SQL Window");

QList<TFrmMDIChildWithScript *> scriptWindows()
{
    QList<TFrmMDIChildWithScript *> windows;
    for (TaskWindow *task : FrmMain->taskWindows()) {
        if (auto *window = dynamic_cast<TFrmMDIChildWithScript *>(task))
            windows.append(window);
    }
    return windows;
}

void bringForward(TFrmMDIChildWithScript &window)
{
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window.parentWidget())) {
        if (subWindow->isMinimized())
            subWindow->showNormal();
        FrmMain->mdiArea()->setActiveSubWindow(subWindow);
    }
}

TFrmMDIChildWithScript *emptySqlWindow()
{
    for (TFrmMDIChildWithScript *window : scriptWindows()) {
        const SyntaxEditor *editor = window->activeEditor();
        if (ScriptWindowKindOf(*window) == ScriptWindowKindNamed(kSqlWindow) && editor && editor->length() == 0)
            return window;
    }
    return nullptr;
}

int fileKindOf(const QString &fileName)
{
    return DM_Pref ? DM_Pref->GetExtensionID(fileName)
                   : SettingsTables::GetExtensionID(SettingsTables::builtInFileKinds(), fileName);
}

} // namespace

QString WindowKindForFileKind(int fileKindId)
{
    switch (fileKindId) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 12: case 13:
        return QStringLiteral("Program Window");
    case 10:
        return QStringLiteral("Test Window");
    case SettingsTables::kDbfKind:
        return {};
    default:
        return kSqlWindow;
    }
}

void OpenFileWj(const QString &FileName)
{
    if (FileName.isEmpty() || !FrmMain)
        return;
    if (!QFileInfo(FileName).isFile()) {
        ShowErrorMsg(QStringLiteral("File not found."));
        return;
    }
    for (TFrmMDIChildWithScript *window : scriptWindows()) {
        if (window->FileInfo().fileName() == FileName) {
            bringForward(*window);
            return;
        }
    }
    const QString kindName = WindowKindForFileKind(fileKindOf(FileName));
    if (kindName.isEmpty()) {
        if (DbaTools::get().provides(DbaTool::DBFViewer))
            DbaTools::get().OpenDBFFile(FileName);
        else
            ShowErrorMsg(QStringLiteral("There is no viewer for DBF files."));
        return;
    }
    if (kindName == kSqlWindow) {
        if (TFrmMDIChildWithScript *window = emptySqlWindow()) {
            window->LoadFromFile(FileName);
            bringForward(*window);
            return;
        }
    }
    // A kind this program does not have yet shows the text in an SQL window rather than not at all.
    const ScriptWindowKind *kind = ScriptWindowKindNamed(kindName);
    if (!kind)
        kind = ScriptWindowKindNamed(kSqlWindow);
    if (!kind) {
        ShowErrorMsg(QStringLiteral("No window can open \"%1\".").arg(FileName));
        return;
    }
    TFrmMDIChildWithScript *window = kind->create();
    window->SetPanelCaption(QFileInfo(FileName).fileName(), false);
    window->LoadFromFile(FileName);
    window->ShowInMainWindow();
}
