#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <QSet>
#include <optional>

class DictionaryGrid;
class EditWatch;
class PrivilegesGrid;
class JobLogPage;
class MemTable;
class QTabWidget;
class RecordView;

// The editor of one scheduler job: its attributes, program, schedule and repeat interval in a
// vertical grid; its arguments, object privileges, e-mail notifications, run details and log on
// tabs, each read on its first display. Writes the create calls of a new job, or the calls of what
// changed (argument values too), and the grants and revokes of the privileges; e-mail notifications
// are not written. Works on the window session.
class TFrmEditorDBMS_Scheduler_Job : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Job(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridJob; }
    QTabWidget &tabs() const { return *PCJob; }
    DictionaryGrid &arguments() const { return *m_arguments; }
    PrivilegesGrid &privileges() const { return *m_privileges; }
    DictionaryGrid &notifications() const { return *m_notifications; }
    JobLogPage &runDetails() const { return *m_runDetails; }
    JobLogPage &log() const { return *m_log; }

    // A program chosen as owner.name: its type and action become the job's; another text changes nothing.
    void UpdateProgramParam(const QString &program);

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    DdlBlock grantChanges() const override;
    void takeIdentity() override;
    QString unwrittenEdits() const override;

private:
    QString formName() const;
    JobDef formDef() const;
    QWidget *buildPanel();
    void PCJobChange(int tab);
    void refreshLog(JobLogPage &page);
    void editAction();
    void editNotificationText(const QModelIndex &index);
    void programChosen();

    MemTable *MT_Job;
    RecordView *DBVertGridJob;
    QTabWidget *PCJob;
    DictionaryGrid *m_arguments;
    PrivilegesGrid *m_privileges;
    DictionaryGrid *m_notifications;
    EditWatch *m_notificationEdits;
    JobLogPage *m_runDetails;
    JobLogPage *m_log;
    QList<SchedulerProgram> m_programs;
    QString m_program;        // the program the job's type and action were last taken from
    QSet<QWidget *> m_readTabs; // the tabs read since the last load
    bool m_allSchedules = false; // the DBA view was refused once: list the ALL view's schedules
    std::optional<JobDef> m_loaded; // the baseline of the changes; none for a new job
};
