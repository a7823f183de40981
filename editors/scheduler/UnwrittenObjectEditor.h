#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"

// The base of the scheduler editors that show an object and take edits but write none of them:
// their script is one comment line saying so, Apply runs nothing and says so, and the status bar
// says it all along.
class UnwrittenObjectEditor : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    // `what`: the objects' kind as the note names it ("scheduler jobs").
    UnwrittenObjectEditor(const QString &caption, bool owned, const QString &what);

protected:
    void GenerateSQL() override;
    void AfterSetGeneratedSQL() override;

private:
    QString m_what;
};
