#include "codeassist/editors/EditorFileButtons.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "shell/dialogs/TDM_Dlg.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

namespace {

// The shared dialog of the kind, asked with no default extension, file name or filter.
bool chooseFile(SharedFileDialog &dialog, QWidget *parent)
{
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    dialog.Filter.clear();
    return dialog.Execute(parent);
}

} // namespace

EditorFileButtons::EditorFileButtons(QToolBar &toolbar, std::function<QString()> text,
                                     std::function<void(const QString &)> setText)
    : QObject(&toolbar)
    , tbOpen(toolbar.addAction(QIcon(QStringLiteral(":/icons/commands/open.svg")), QStringLiteral("Open")))
    , tbSave(toolbar.addAction(QIcon(QStringLiteral(":/icons/commands/save.svg")), QStringLiteral("Save")))
    , m_toolbar(toolbar)
    , m_text(std::move(text))
    , m_setText(std::move(setText))
{
    tbOpen->setObjectName(QStringLiteral("tbOpen"));
    tbSave->setObjectName(QStringLiteral("tbSave"));
    connect(tbOpen, &QAction::triggered, this, &EditorFileButtons::open);
    connect(tbSave, &QAction::triggered, this, &EditorFileButtons::save);
}

void EditorFileButtons::open()
{
    if (DM_Dlg && chooseFile(DM_Dlg->OpenDialog1, m_toolbar.window()))
        loadFile(DM_Dlg->OpenDialog1.FileName);
}

void EditorFileButtons::save()
{
    if (DM_Dlg && chooseFile(DM_Dlg->SaveDialog1, m_toolbar.window()))
        saveFile(DM_Dlg->SaveDialog1.FileName);
}

void EditorFileButtons::loadFile(const QString &fileName)
{
    try {
        m_setText(LoadStringFromFile(fileName));
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}

void EditorFileButtons::saveFile(const QString &fileName)
{
    try {
        SaveStringToFile(fileName, m_text());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}
