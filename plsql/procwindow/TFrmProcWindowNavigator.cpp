// The program-unit window's code navigators: one beside each editor, the sort order all windows
// share, the Test command and the jump from the specification to the body.
#include "plsql/procwindow/TFrmProcWindow.h"

#include "core/editor/EditorHelpers.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "plsql/navigator/CodeNavigatorPanel.h"
#include "plsql/navigator/CodeNavigatorSettings.h"
#include "shell/mdichild/ScriptEditorEvents.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

void TFrmProcWindow::bindCodeNavigator(CodeNavigatorPanel &navigator)
{
    connect(&navigator, &CodeNavigatorPanel::sortChosen, this, &TFrmProcWindow::SetCodeNavigatorSort);
    connect(&navigator, &CodeNavigatorPanel::hideRequested, this, [this] { SetActiveCodeNavigatorVisible(false); });
    connect(&navigator, &CodeNavigatorPanel::testRequested, this, &TFrmProcWindow::CodeNavigatorTestClick);
    connect(&navigator, &CodeNavigatorPanel::nodeDoubleClicked, this, &TFrmProcWindow::TVCodeNavigatorDblClick);
}

CodeNavigatorPanel &TFrmProcWindow::codeNavigator(int tab) const
{
    return tab == 2 ? *m_navigator2 : *m_navigator1;
}

QTreeView &TFrmProcWindow::GetActiveCodeNavigator() const
{
    return codeNavigator(m_pageControl->currentIndex() == 1 ? 2 : 1).TVCodeNavigator();
}

void TFrmProcWindow::InitCodeNavigators()
{
    showCodeNavigators(HasCodeNavigatorKind(m_unit.FObjectType));
    applyCodeNavigatorSort(ReadCodeNavigatorSort());
}

void TFrmProcWindow::showCodeNavigators(bool visible)
{
    m_navigator1->setVisible(visible);
    m_navigator2->setVisible(visible);
    // A hidden navigator skips the analyses of its text: shown after the text came in, it lists it now.
    if (visible) {
        m_navigator1->RefreshCodeNavigator(false);
        m_navigator2->RefreshCodeNavigator(false);
    }
}

bool TFrmProcWindow::GetActiveCodeNavigatorVisible() const
{
    return !codeNavigator(m_pageControl->currentIndex() == 1 ? 2 : 1).isHidden();
}

void TFrmProcWindow::SetActiveCodeNavigatorVisible(bool AValue)
{
    const bool second = m_pageControl->currentIndex() == 1;
    CodeNavigatorPanel &navigator = codeNavigator(second ? 2 : 1);
    if (navigator.isHidden() != AValue)
        return;
    navigator.setVisible(AValue);
    if (!AValue)
        return;
    QSplitter &splitter = *(second ? SplitterCN2 : SplitterCN);
    const int width = std::max(navigator.sizeHint().width(), 200);
    splitter.setSizes({width, std::max(splitter.width() - width, width)});
    navigator.RefreshCodeNavigator(true);
}

void TFrmProcWindow::applyCodeNavigatorSort(TCodeNavigatorSort order)
{
    FCodeNavigatorSort = order;
    m_navigator1->applySort(order);
    m_navigator2->applySort(order);
}

void TFrmProcWindow::SetCodeNavigatorSort(TCodeNavigatorSort AValue)
{
    if (AValue == FCodeNavigatorSort)
        return;
    applyCodeNavigatorSort(AValue);
    try {
        WriteCodeNavigatorSort(AValue);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
}

void TFrmProcWindow::CodeNavigatorTestClick()
{
    const CodeNavigatorNode *node = codeNavigator(m_pageControl->currentIndex() == 1 ? 2 : 1).selectedNode();
    if (!node)
        return;
    const TOraObjectWj found = CodeAssist::get().GetOraObjectWjFromScript(activeEditor()->text(), false);
    m_unit.FObjectOwner = found.ObjectOwner;
    m_unit.FObjectName = found.ObjectName;
    m_unit.FObjectType = GetWjObjectCommon(found.ObjectType, ExistSecondScript());
    ResolvedObject routine;
    routine.owner = found.ObjectOwner;
    routine.name = found.ObjectName;
    if (found.ObjectType == wjPackage || found.ObjectType == wjPackage_Header || found.ObjectType == wjPackage_Body) {
        routine.type = wjPackageProcFunc;
        routine.procFunc = AnsiUpperCaseForObjNameCharByChar(node->Caption);
    } else {
        routine.type = found.ObjectType;
    }
    ObjectMenuOps::get().GlobTestButton(routine);
}

void TFrmProcWindow::TVCodeNavigatorDblClick()
{
    const CodeNavigatorNode *node = m_navigator1->selectedNode();
    if (!bodyTabVisible() || !node || (node->TypeWj != wjFunction && node->TypeWj != wjProcedure))
        return;
    int position = -1;
    const CodeNavigatorTree &bodyTree = m_navigator2->model().tree();
    if (!bodyTree.isEmpty()) {
        PlsqlAnalysis *analysis = m_synMemo2->analysis();
        for (const int candidate : bodyTree.treeOrder()) {
            const CodeNavigatorNode &bodyNode = bodyTree.node(candidate);
            if (analysis && bodyNode.TypeWj == node->TypeWj
                && bodyNode.Caption.compare(node->Caption, Qt::CaseInsensitive) == 0) {
                position = CodeNavigatorTree::GetSelStartFromNode(bodyNode, *analysis);
                break;
            }
        }
    } else {
        position = int(m_synMemo2->text().indexOf(GetObjectTypeAsTextUpper(node->TypeWj) + u' ' + node->Caption, 0,
                                                  Qt::CaseInsensitive));
    }
    if (position < 0)
        return;
    m_navigator2->TVCodeNavigator().clearSelection();
    m_pageControl->setCurrentIndex(1);
    m_synMemo2->setFocus();
    editorEvents().setCurrentEditor(*m_synMemo2);
    PlaceCaretCentered(*m_synMemo2, position);
}
