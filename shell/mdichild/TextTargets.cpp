#include "shell/mdichild/TextTargets.h"

#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"
#include "core/files/TempDir.h"
#include "core/files/WholeFile.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/SqlWindowServices.h"
#include "shell/dialogs/TDM_Dlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUuid>

void WriteTextFileWhole(const QString &fileName, const QString &text)
{
    WriteFileWhole(fileName, text.toUtf8());
}

QString NewTempFileName()
{
    return GetTempDir() + QStringLiteral("temp_") + QUuid::createUuid().toString(QUuid::Id128).toUpper()
           + QStringLiteral(".txt");
}

QString WriteTempTextFile(const QString &text)
{
    const QString fileName = NewTempFileName();
    WriteTextFileWhole(fileName, text);
    return fileName;
}

bool SendTextToTarget(const QString &text, const QString &target)
{
    if (target == u"Clipboard")
        QGuiApplication::clipboard()->setText(text);
    else if (target == u"Command Window")
        CmdWindows::get().NewCmdWindowWithText(text);
    else if (target == u"SQL Window")
        SqlWindows::get().NewSQLWindowWithText(text, {});
    else if (target == u"Temp File")
        ShellOpen(WriteTempTextFile(text));
    else
        return false;
    return true;
}

std::optional<QString> ChooseSaveFile(QWidget *parent, const QString &defaultExt, const QString &filter,
                                      const QString &proposedName)
{
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.DefaultExt = defaultExt;
    dialog.FileName = proposedName;
    dialog.Filter = filter;
    if (!dialog.Execute(parent))
        return std::nullopt;
    return dialog.FileName;
}
