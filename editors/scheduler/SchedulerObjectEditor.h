#pragma once

#include "editors/ddl/DdlScript.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"

// What the scheduler editors that write share: a vertical grid beside a page of its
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
    // A new object's owner and name from its Name row (as typed: owner.name or name).
    void takeTypedIdentity(const QString &typed);
    // Ends the action when a new object's Name row is empty; `kind` as the message names it.
    void requireTypedName(const QString &typed, const QString &kind) const;
    // The grants and revokes of the privileges tab against the loaded object; none where there is none.
    virtual DdlBlock grantChanges() const { return {}; }
    // What of the form was edited but is not written ("chain steps"); empty when nothing was.
    virtual QString unwrittenEdits() const { return {}; }

    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void AfterSetGeneratedSQL() override;

    // The block of the calls (and the grants), after the comment line of unwritten edits when there are any.
    QString script(const QStringList &changes, const QStringList &create, const DdlBlock &grants = {}) const;

};
