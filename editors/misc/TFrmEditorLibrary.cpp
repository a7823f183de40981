#include "editors/misc/TFrmEditorLibrary.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DirectoryLibraryScripts.h"
#include "editors/framework/EditorWidgets.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/SharedFileDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TFrmEditorLibrary::TFrmEditorLibrary(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, true)
{
    setWindowTitle(QStringLiteral("Edit Library"));
    setMinimumSize(580, 190);
    setUIObjectControl(buildPanel());
}

QWidget *TFrmEditorLibrary::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanelLibrary"));
    auto *form = new QFormLayout(panel);
    CBOwner = new QComboBox;
    CBOwner->setObjectName(QStringLiteral("CBOwner"));
    CBOwner->setEditable(true);
    EName = new QLineEdit;
    EName->setObjectName(QStringLiteral("EName"));
    EDLLPath = new QLineEdit;
    EDLLPath->setObjectName(QStringLiteral("EDLLPath"));
    btnOpenDialog = new QToolButton;
    btnOpenDialog->setObjectName(QStringLiteral("btnOpenDialog"));
    btnOpenDialog->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    connect(btnOpenDialog, &QToolButton::clicked, this, &TFrmEditorLibrary::btnOpenDialogClick);
    auto *path = new QHBoxLayout;
    path->addWidget(EDLLPath);
    path->addWidget(btnOpenDialog);
    form->addRow(QStringLiteral("Owner"), CBOwner);
    form->addRow(QStringLiteral("Name"), EName);
    form->addRow(QStringLiteral("Path"), path);
    return panel;
}

void TFrmEditorLibrary::btnOpenDialogClick()
{
    SharedFileDialog dialog(SharedFileDialog::Kind::Open);
    dialog.Filter = QStringLiteral("Library|*.so;*.dll");
    dialog.FileName = EDLLPath->text();
    if (dialog.Execute(this))
        EDLLPath->setText(dialog.FileName);
}

void TFrmEditorLibrary::LoadData(bool bFirst)
{
    TFrmTemplateObjectEditor::LoadData(bFirst);
    fillOwnerList(*CBOwner);
    CBOwner->setCurrentText(defaultOwner());
    if (bNewObject) {
        finishLoadWithoutReading();
        return;
    }
    lockOwnerBox(*CBOwner);
    lockNameEdit(*EName, ObjectName);
    auto path = std::make_shared<std::optional<QString>>();
    startLoad([this, path, owner = ObjectOwner, name = ObjectName](AsyncTask &) {
                  *path = ReadLibraryPath(editorSession(), owner, name);
              },
              [this, path](const AsyncTask::Outcome &outcome) {
                  if (outcome.failed()) {
                      showAsyncError(outcome, false);
                      return;
                  }
                  if (!*path)
                      objectNotFound(QStringLiteral("Library"), ObjectOwner + u'.' + ObjectName);
                  EDLLPath->setText(path->value_or(QString()));
              });
}

void TFrmEditorLibrary::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    const QString owner = CBOwner->currentText().trimmed();
    ObjectOwner = owner.isEmpty() ? QString() : AnsiUpperCaseForObjNameIgnoreCase(owner);
    ObjectName = AnsiUpperCaseForObjNameIgnoreCase(EName->text().trimmed());
    InitFullObjectName();
    SMSQLWin->setText(RenderDdl(LibraryScript(ObjectOwner, ObjectName, EDLLPath->text(), bNewObject), DdlContext::current()));
}
