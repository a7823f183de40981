#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"

class RecordView;

// What the schedule, window and window group editors share: a vertical grid beside a page of its
// own, and one block that holds the calls of what changed or, for a new object or one without
// changes, the create calls.
class SchedulerObjectEditor : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    SchedulerObjectEditor(const QString &caption, bool owned);

protected:
    // The calls of what changed against the loaded object; none when nothing did or nothing loaded.
    virtual QStringList changeLines() const = 0;
    virtual QStringList createLines() const = 0;
    // Takes the object's name (and owner) from the form before a block is written.
    virtual void takeIdentity() {}

    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;

    // The editing panel: the grid on the left of a splitter, `right` (if any) beside it.
    static QWidget *splitPanel(const QString &name, RecordView &grid, QWidget *right);
};
