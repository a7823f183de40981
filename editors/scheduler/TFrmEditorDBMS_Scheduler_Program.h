#pragma once

#include "editors/scheduler/UnwrittenObjectEditor.h"

class DictionaryGrid;
class MemTable;
class RecordView;

// The editor of one scheduler program: its attributes in a vertical grid, its arguments (argument
// type and the data types it offers) and object privileges. Writes nothing. Works on the window session.
class TFrmEditorDBMS_Scheduler_Program : public UnwrittenObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Program(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridProgram; }
    DictionaryGrid &arguments() const { return *m_arguments; }
    DictionaryGrid &privileges() const { return *m_privileges; }

    // The data types an argument type offers: VARCHAR2, CHAR, DATE, NUMBER for "Normal", the five
    // metadata names for "Metadata", none for anything else.
    static QStringList dataTypesOf(const QString &argumentType);

protected:
    void GenerateSQL() override;

private:
    // The data-type list of the current argument's type.
    void offerDataTypes();

    MemTable *MT_Program;
    RecordView *DBVertGridProgram;
    DictionaryGrid *m_arguments;
    DictionaryGrid *m_privileges;
};
