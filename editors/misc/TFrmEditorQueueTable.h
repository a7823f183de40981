#pragma once

#include "editors/ddl/QueueScript.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/table/TableEditorTables.h"

#include <QHash>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class StorageEdits;
class TriggerGridTools;

// The editor of a queue table: its queue attributes and storage, with its columns, indexes,
// privileges and triggers shown read-only. A new queue table is created through DBMS_AQADM with what
// the form sets; of an existing one only the comment and the instances change.
class TFrmEditorQueueTable : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorQueueTable(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    QWidget *buildHeader();
    QWidget *buildQueuePage();
    void buildGridPages();
    DataGrid &gridOf(const MemTable &table) const { return *m_grids.value(&table); }
    void setGridsLoading(bool loading);
    // Controls whose setting is fixed once the queue table exists.
    void lockCreateSettings();
    void showLoaded(const QueueTableDef &def, const TableDef &table);
    QueueTableDef formDef() const;

    QLineEdit *ETableName;
    QComboBox *CBOwner;
    QLineEdit *ETableComment;
    QTabWidget *PCEditTable;
    StorageEdits *GBStorage;
    QComboBox *CBPayloadType;
    QLineEdit *ESortOrder;
    QCheckBox *CBMultiConsumers;
    QComboBox *CBMessageGrouping;
    QLineEdit *ECompatible;
    QLineEdit *EPrimaryInstance;
    QLineEdit *ESecondaryInstance;
    TableEditorTables m_tables;
    QHash<const MemTable *, DataGrid *> m_grids;
    TriggerGridTools *m_triggerTools = nullptr; // owned by the triggers grid
    std::optional<QueueTableDef> m_loaded; // none for a new queue table
};
