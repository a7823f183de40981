#pragma once

#include "editors/ddl/SchedulerBlocks.h"
#include "editors/scheduler/SchedulerObjectEditor.h"

#include <optional>

class DictionaryGrid;
class EditWatch;
class MemTable;
class QTabWidget;
class RecordView;

// The editor of one job chain: its attributes in a vertical grid, its steps, rules and object
// privileges on tabs. Writes the create call of a new chain (named in its Name row) or the calls of
// what changed; steps and privileges are shown and may be edited, but are not written. Works on the
// window session.
class TFrmEditorDBMS_Scheduler_Chain : public SchedulerObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Scheduler_Chain(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    RecordView &grid() const { return *DBVertGridChain; }
    DictionaryGrid &steps() const { return *m_steps; }
    DictionaryGrid &rules() const { return *m_rules; }
    DictionaryGrid &privileges() const { return *m_privileges; }

protected:
    void CheckBeforeGenerateSQL() override;
    QStringList changeLines() const override;
    QStringList createLines() const override;
    void takeIdentity() override;
    QString unwrittenEdits() const override;

private:
    QWidget *buildPanel();
    ChainDef formDef() const;

    MemTable *MT_Chain;
    RecordView *DBVertGridChain;
    QTabWidget *PCJob;
    DictionaryGrid *m_steps;
    DictionaryGrid *m_rules;
    DictionaryGrid *m_privileges;
    EditWatch *m_edits; // of the steps and privileges
    std::optional<ChainDef> m_loaded; // the baseline of the changes; none for a new chain
};
