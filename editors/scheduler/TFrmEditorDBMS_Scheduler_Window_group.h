#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class MemTable;
class RecordView;
class SchedulerMemberList;

// The editor of one window group (owned by SYS): its record and its member windows. Writes the
// create call of a new group, or the calls of what changed: one add and one remove call with the
// windows listed. Works on the window session.
class TFrmEditorDBMS_Scheduler_Window_group : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Window_group(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    RecordView &grid() const { return *DBVertGridWindowGroup; }
    SchedulerMemberList &windows() const { return *m_windows; }

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    void takeIdentity() override;

private:
    QWidget *buildPanel();
    // The typed name alone: the member list of thousands of windows is read only where it is written.
    QString formName() const;
    WindowGroupDef formDef() const;

    MemTable *MT_WindowGroup;
    RecordView *DBVertGridWindowGroup;
    SchedulerMemberList *m_windows;
    std::optional<WindowGroupDef> m_loaded; // the baseline of the changes; none for a new group
};
