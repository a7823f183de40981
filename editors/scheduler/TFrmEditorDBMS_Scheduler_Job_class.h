#pragma once

#include "editors/scheduler/UnwrittenObjectEditor.h"

class DictionaryGrid;
class MemTable;
class RecordView;

// The editor of one job class (classes belong to SYS): its attributes in a vertical grid and its
// object privileges. Writes nothing. Works on the window session.
class TFrmEditorDBMS_Scheduler_Job_class : public UnwrittenObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Job_class(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridJobClass; }
    DictionaryGrid &privileges() const { return *m_privileges; }

private:
    MemTable *MT_JobClass;
    RecordView *DBVertGridJobClass;
    DictionaryGrid *m_privileges;
};
