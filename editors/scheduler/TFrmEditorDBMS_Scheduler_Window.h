#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class DataGrid;
class MemTable;
class QTabWidget;
class RecordView;
class SchedulerMemberList;

// The editor of one scheduler window: the window as one record in a vertical grid (with the
// repeat-interval rows of the schedule editor), the window groups it belongs to and its log.
// Writes the create call of a new window (its own dates and interval when it names no schedule)
// or the calls of what changed. Windows belong to SYS. Works on the window session.
class TFrmEditorDBMS_Scheduler_Window : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Window(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridWindow; }
    SchedulerMemberList &groups() const { return *m_groups; }

protected:
    QStringList changeLines() const override;
    QStringList createLines() const override;
    void takeIdentity() override;

private:
    QWidget *buildPanel();
    WindowDef formDef() const;

    MemTable *MT_Window;
    MemTable *MT_Details;
    RecordView *DBVertGridWindow;
    QTabWidget *PCWindow;
    SchedulerMemberList *m_groups;
    DataGrid *DBGridEhDetails;
    std::optional<WindowDef> m_loaded; // the baseline of the changes; none for a new window
};
