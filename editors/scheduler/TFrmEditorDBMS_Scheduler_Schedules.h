#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class MemTable;
class RecordView;

// The editor of one scheduler schedule: the schedule as one record in a vertical grid, its repeat
// interval split into a row per clause. Writes the create call of a new schedule (named in the
// Name row) or the set_attribute calls of what changed. Works on the window session.
class TFrmEditorDBMS_Scheduler_Schedules : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Schedules(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    RecordView &grid() const { return *DBVertGridSchedule; }
    MemTable &record() const { return *MT_Schedule; }

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    // A new schedule takes its owner and name from the Name row.
    void takeIdentity() override;

private:
    ScheduleDef formDef() const;

    MemTable *MT_Schedule;
    RecordView *DBVertGridSchedule;
    std::optional<ScheduleDef> m_loaded; // the baseline of the changes; none for a new schedule
    bool m_allView = false;              // the DBA view was refused once: read the ALL view
};
