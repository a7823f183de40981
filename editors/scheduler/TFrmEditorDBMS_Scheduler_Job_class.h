#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class DictionaryGrid;
class PrivilegesGrid;
class MemTable;
class RecordView;

// The editor of one job class (classes belong to SYS): its attributes in a vertical grid and its
// object privileges. Writes the create call of a new class, or the calls of what changed, and the
// grants and revokes of the privileges. Works on the window session.
class TFrmEditorDBMS_Scheduler_Job_class : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Job_class(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridJobClass; }
    PrivilegesGrid &privileges() const { return *m_privileges; }

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    DdlBlock grantChanges() const override;
    void takeIdentity() override;

private:
    QString formName() const;
    JobClassDef formDef() const;

    MemTable *MT_JobClass;
    RecordView *DBVertGridJobClass;
    PrivilegesGrid *m_privileges;
    std::optional<JobClassDef> m_loaded; // the baseline of the changes; none for a new class
};
