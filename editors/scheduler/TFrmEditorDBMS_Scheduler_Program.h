#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class DictionaryGrid;
class PrivilegesGrid;
class MemTable;
class RecordView;

// The editor of one scheduler program: its attributes in a vertical grid, its arguments (argument
// type and the data types it offers) and object privileges. Writes the create calls of a new program,
// or the calls of what changed, and the grants and revokes of the privileges; a metadata argument is
// not written. Works on the window session.
class TFrmEditorDBMS_Scheduler_Program : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Program(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridProgram; }
    DictionaryGrid &arguments() const { return *m_arguments; }
    PrivilegesGrid &privileges() const { return *m_privileges; }

    // The data types an argument type offers: VARCHAR2, CHAR, DATE, NUMBER for "Normal", the five
    // metadata names for "Metadata", none for anything else.
    static QStringList dataTypesOf(const QString &argumentType);

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    DdlBlock grantChanges() const override;
    void takeIdentity() override;
    QString unwrittenEdits() const override;

private:
    QString formName() const;
    ProgramDef formDef() const;
    // The data-type list of the current argument's type.
    void offerDataTypes();

    MemTable *MT_Program;
    RecordView *DBVertGridProgram;
    DictionaryGrid *m_arguments;
    PrivilegesGrid *m_privileges;
    std::optional<ProgramDef> m_loaded; // the baseline of the changes; none for a new program
};
