/*
 * Shows Qt's own file dialog as the object's fields describe it and stores the chosen path in
 * FileName. Each call of Execute builds a new QFileDialog, so only the fields last from one use to
 * the next, and a cancelled dialog leaves them as they were.
 */
#include "shell/dialogs/SharedFileDialog.h"

#include "core/dialogs/FileDialogFilter.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

bool vFilesDialogShowing = false;

namespace {

// Ties the global flag to a scope, so it is cleared on each way out of Execute, an exception
// included.
class ShowingFlag
{
public:
    ShowingFlag() { vFilesDialogShowing = true; }
    ~ShowingFlag() { vFilesDialogShowing = false; }
    ShowingFlag(const ShowingFlag &) = delete;
    ShowingFlag &operator=(const ShowingFlag &) = delete;
};

} // namespace

bool SharedFileDialog::Execute(QWidget *parent)
{
    const QString folder = InitialDir.isEmpty() ? QFileInfo(FileName).path() : InitialDir;
    QFileDialog dialog(parent, Title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool saving = m_kind == Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(DefaultExt);
    const QStringList nameFilters = FileDialogNameFilters(Filter);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    // Only the bare name is selected, because the folder was already given to the dialog.
    if (!FileName.isEmpty())
        dialog.selectFile(QFileInfo(FileName).fileName());

    const ShowingFlag showing;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

QString ChooseFileName(SharedFileDialog::Kind kind, const QString &title, const QString &filter, QWidget *parent)
{
    SharedFileDialog dialog(kind);
    dialog.Title = title;
    dialog.Filter = filter;
    // An empty string means that the dialog was cancelled.
    return dialog.Execute(parent) ? dialog.FileName : QString();
}

void AddStandardFilters(SharedFileDialog &ADialog)
{
    ADialog.Filter = AddStandardFilterEntries(ADialog.Filter);
}
