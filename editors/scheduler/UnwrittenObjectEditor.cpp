/*
 * Fills the SQL panel with a single comment line made from m_what, then has that panel's text
 * checked, so that an Apply with no statement to run is refused.
 */
#include "editors/scheduler/UnwrittenObjectEditor.h"

#include "editors/ddl/DdlContext.h"
#include "editors/scheduler/UnwrittenEdits.h"
#include "platform/editor/SyntaxEditor.h"

#include <QLabel>
#include <QStatusBar>

UnwrittenObjectEditor::UnwrittenObjectEditor(const QString &caption, bool owned, const QString &what)
    : TFrmTemplateObjectEditor(caption, owned, false)
    , m_what(what)
{
    QLabel *status = AddStatusPanel(*CreateWindowStatusBar(), 200, 1);
    status->setObjectName(QStringLiteral("LNotWritten"));
    status->setText(QStringLiteral("Changes are not written"));
}

void UnwrittenObjectEditor::GenerateSQL()
{
    TFrmTemplateObjectEditor::GenerateSQL();
    InitFullObjectName();
    SMSQLWin->setText(RenderDdl({UnwrittenEdits::noteBlock(m_what)}, DdlContext::current()));
}

void UnwrittenObjectEditor::AfterSetGeneratedSQL()
{
    // Reads the panel back instead of rendering anew, so the check judges the text that stands
    // there.
    UnwrittenEdits::refuseEmptyApply(SMSQLWin->text(), m_what);
}
