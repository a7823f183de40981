#include "plsql/procwindow/ProgramUnitOpener.h"

#include "core/editor/EditorHelpers.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/procwindow/TFrmProcWindow.h"
#include "plsql/testmanager/TFrmTestManager.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "plsql/wizard/ProgramUnitTemplates.h"

namespace {

// The text a new materialized view starts with; the caret goes to its end.
const QStringList kMaterializedViewTemplate = {QStringLiteral("create materialized view NewMViewName as"),
                                               QStringLiteral("select"), QStringLiteral("  *"), QStringLiteral("from"),
                                               QStringLiteral("  ")};

TFrmProcWindow &openNewWindow(const ProgramUnitRequest &request)
{
    auto *window = new TFrmProcWindow(request.caption);
    window->setIdentity(request.identity);
    window->ShowLoading();
    window->ShowInMainWindow();
    window->repaint();
    window->Init();
    SyntaxEditor &editor = window->SynMemo1();
    if (request.identity.bNewObject && request.identity.FObjectType == wjMaterialized_View) {
        editor.setText(kMaterializedViewTemplate.join(QStringLiteral("\r\n")));
        editor.setCaretOffset(editor.text().size());
    }
    if (!request.appendLines.isEmpty()) {
        const QString lineBreak = EditorLineBreak(editor);
        editor.append((editor.text().isEmpty() ? QString() : lineBreak) + request.appendLines.join(lineBreak));
    }
    return *window;
}

} // namespace

bool ProgramUnitOpener::provides(ProgramUnitCommand command) const
{
    return command == ProgramUnitCommand::NewProgramWindow || command == ProgramUnitCommand::NewTestWindow
           || command == ProgramUnitCommand::TemplateWizard || command == ProgramUnitCommand::TestManager;
}

void ProgramUnitOpener::ShowPUTemplateWizard(TObjectTypeWj PUType)
{
    ::ShowPUTemplateWizard(PUType);
}

void ProgramUnitOpener::NewProgramWindow(const QString &caption)
{
    auto *window = new TFrmProcWindow(caption);
    window->Init();
    window->ShowInMainWindow();
}

void ProgramUnitOpener::ShowTestManager()
{
    ::ShowTestManager();
}

void ProgramUnitOpener::FreeTestWindowsData()
{
    FreeDMTestWGeneral();
}

bool ProgramUnitOpener::OpenProgramUnit(const ProgramUnitRequest &request)
{
    auto *window = dynamic_cast<TFrmProcWindow *>(request.window);
    if (!window)
        window = &openNewWindow(request);
    window->LocateRequest(request);
    return true;
}

void ProgramUnitOpener::NewTestWndFromObj(const QString &objText)
{
    auto *window = new TFrmTestWindow(QStringLiteral("New"));
    if (objText.isEmpty()) {
        SyntaxEditor &editor = window->SMSQLWinEditor();
        editor.setText(TFrmTestWindow::TestTemplate().join(EditorLineBreak(editor)));
        editor.resetLineStates();
    }
    window->SetNeedSave(false);
    window->ShowInMainWindow();
}

bool ProgramUnitOpener::OpenTestWindow(const QString &block, const QStringList &argumentColumns,
                                       const QList<QVariantList> &argumentRows)
{
    auto *window = new TFrmTestWindow(QStringLiteral("New"));
    SyntaxEditor &editor = window->SMSQLWinEditor();
    editor.setText(block);
    editor.resetLineStates();
    window->ScanTestScriptVariablesFromQParams(argumentColumns, argumentRows);
    window->SetNeedSave(false);
    window->ShowInMainWindow();
    return true;
}
