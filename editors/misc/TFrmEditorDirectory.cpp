#include "editors/misc/TFrmEditorDirectory.h"

#include "core/desktop/DesktopShell.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DirectoryLibraryScripts.h"
#include "editors/framework/EditorWidgets.h"
#include "platform/editor/SyntaxEditor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TFrmEditorDirectory::TFrmEditorDirectory(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
{
    setWindowTitle(QStringLiteral("Edit Directory"));
    setMinimumSize(580, 190);
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorDirectory::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelDirectory"));
    auto *form = new QFormLayout(panel);
    EDirectoryName = new QLineEdit;
    EDirectoryName->setObjectName(QStringLiteral("EDirectoryName"));
    EDirectoryPath = new QLineEdit;
    EDirectoryPath->setObjectName(QStringLiteral("EDirectoryPath"));
    bOpenDialog = new QToolButton;
    bOpenDialog->setObjectName(QStringLiteral("bOpenDialog"));
    bOpenDialog->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(bOpenDialog, &QToolButton::clicked, this, &TFrmEditorDirectory::bOpenDialogClick);
    auto *path = new QHBoxLayout;
    path->addWidget(EDirectoryPath);
    path->addWidget(bOpenDialog);
    form->addRow(QStringLiteral("Name"), EDirectoryName);
    form->addRow(QStringLiteral("Path"), path);
    return panel;
}

void TFrmEditorDirectory::bOpenDialogClick()
{
    QString path = EDirectoryPath->text();
    if (GetPathFromDialog(path))
        EDirectoryPath->setText(path);
}

void TFrmEditorDirectory::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    if (bNewObject) {
        m_shown = shownValues();
        finishLoadWithoutReading();
        return;
    }
    lockNameEdit(*EDirectoryName, ObjectName);
    auto path = std::make_shared<std::optional<QString>>();
    startLoad([this, path, name = ObjectName](AsyncTask &) { *path = ReadDirectoryPath(editorSession(), name); },
              [this, path](const AsyncTask::Outcome &outcome) {
                  if (outcome.failed()) {
                      showAsyncError(outcome, false);
                      return;
                  }
                  if (!*path) {
                      objectNotFound(QStringLiteral("Directory"), ObjectName);
                  }
                  EDirectoryPath->setText(path->value_or(QString()));
                  m_shown = shownValues();
              });
}

QStringList TFrmEditorDirectory::shownValues() const
{
    return {EDirectoryName->text(), EDirectoryPath->text()};
}

bool TFrmEditorDirectory::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (shownValues() == m_shown)
        return false;
    GenerateSQL();
    return true;
}

void TFrmEditorDirectory::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    ObjectName = AnsiUpperCaseForObjNameIgnoreCase(EDirectoryName->text().trimmed());
    InitFullObjectName();
    const DdlContext context = DdlContext::current();
    SMSQLWin->setText(RenderDdl(DirectoryScript(ObjectName, EDirectoryPath->text(), bNewObject), context));
}
