#pragma once

#include "editors/ddl/SchedulerReads.h"
#include "editors/scheduler/UnwrittenObjectEditor.h"

#include <QSet>

class DictionaryGrid;
class JobLogPage;
class MemTable;
class QTabWidget;
class RecordView;

// The editor of one scheduler job: its attributes, program, schedule and repeat interval in a
// vertical grid; its arguments, object privileges, e-mail notifications, run details and log on
// tabs, each read on its first display. Writes nothing. Works on the window session.
class TFrmEditorDBMS_Scheduler_Job : public UnwrittenObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Job(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridJob; }
    QTabWidget &tabs() const { return *PCJob; }
    DictionaryGrid &arguments() const { return *m_arguments; }
    DictionaryGrid &privileges() const { return *m_privileges; }
    DictionaryGrid &notifications() const { return *m_notifications; }
    JobLogPage &runDetails() const { return *m_runDetails; }
    JobLogPage &log() const { return *m_log; }

    // A program chosen as owner.name: its type and action become the job's; another text changes nothing.
    void UpdateProgramParam(const QString &program);

private:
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
    DictionaryGrid *m_privileges;
    DictionaryGrid *m_notifications;
    JobLogPage *m_runDetails;
    JobLogPage *m_log;
    QList<SchedulerProgram> m_programs;
    QString m_program;        // the program the job's type and action were last taken from
    QSet<QWidget *> m_readTabs; // the tabs read since the last load
    bool m_allSchedules = false; // the DBA view was refused once: list the ALL view's schedules
};
