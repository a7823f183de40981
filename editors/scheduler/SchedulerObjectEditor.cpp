#include "editors/scheduler/SchedulerObjectEditor.h"

#include "editors/ddl/DdlContext.h"
#include "editors/ddl/SchedulerBlocks.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/RecordView.h"

#include <QSplitter>
#include <QVBoxLayout>

SchedulerObjectEditor::SchedulerObjectEditor(const QString &caption, bool owned)
    : TFrmTemplateObjectEditor(caption, owned, false)
{
}

bool SchedulerObjectEditor::IsChangedForm()
{
    TFrmTemplateObjectEditor::IsChangedForm();
    if (bNewObject)
        return false;
    const QStringList changes = changeLines();
    if (changes.isEmpty())
        return false;
    SMSQLWin->setText(RenderDdl(SchedulerBlock(changes, {}), DdlContext::current()));
    return true;
}

void SchedulerObjectEditor::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    takeIdentity();
    InitFullObjectName();
    SMSQLWin->setText(RenderDdl(SchedulerBlock(bNewObject ? QStringList() : changeLines(), createLines()), DdlContext::current()));
}

QWidget *SchedulerObjectEditor::splitPanel(const QString &name, RecordView &grid, QWidget *right)
{
    auto *panel = new QWidget;
    panel->setObjectName(name);
    auto *splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(&grid);
    if (right) {
        splitter->addWidget(right);
        splitter->setStretchFactor(1, 1);
    }
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    return panel;
}
