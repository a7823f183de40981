#pragma once

#include "core/services/CodeAssistServices.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/TableDef.h"
#include "editors/dialogs/TFrmSelectColumns.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/table/TableEditorTables.h"
#include "objects/operations/DictionaryRows.h"

#include <optional>

class DataGrid;
class EditorRead;
class IndexGridTools;
class TriggerGridTools;
class QComboBox;
class QLabel;
class QLayout;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class TFrmQuerySelectResult;
class QTabWidget;
class QToolButton;
class TableAttributesPanel;
class TableStatsPage;

// The editor of a table: its attributes, columns, keys, checks, indexes, privileges, partitions,
// triggers and external properties in tabs of grids over memory tables. The columns are read on the
// window session, the rest on the main session, on a worker; Apply runs the CREATE script of a new
// table or the change script between the loaded and the edited table.
class TFrmEditorTable : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorTable(const QString &caption, bool owned);
    ~TFrmEditorTable() override;

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarTimer(double execTimeInSec) override;
    void BreakSQL() override;
    // The Data tab's result form; none before the tab was first shown.
    TFrmQuerySelectResult *dataForm() const { return FrmData; }
    // "COLUMN_<name>", "CONSTRAINT_<name>" or "INDEX_<name>": shows its tab and selects its row once
    // the load is complete; names are compared in written form.
    void LocateOpenObject(const QString &ADopInfo) override;

    TableEditorTables &tables() { return m_tables; }
    QTabWidget &pages() const { return *PCEditTable; }
    TableStatsPage &statsPage() const { return *TSStats; }
    DataGrid &gridOf(const MemTable &table) const;
    // The table as the form holds it now.
    TableDef formDef();
    // Fills the type column's list from the visible data types.
    void LoadTableDataTypes();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void CheckBeforeGenerateSQL() override;
    void DisableFormControls() override;
    void EnableFormControls() override;

private:
    void locateLoaded(const QString &ADopInfo);
    struct GridPage;
    QWidget *buildPanel();
    QWidget *buildHeader();
    QWidget *buildPartitionsPage();
    QWidget *buildExternalPage();
    // A key columns edit with its "..." that opens the column picker of that kind.
    QLayout *columnsEdit(QLineEdit *edit, QToolButton *&button, TFrmSelectColumnsType kind);
    // The partitions' and subpartitions' row counts are hidden for a new table.
    void HideColumnsForNewTable();
    // The form of a table that does not exist yet.
    void showNewTable();
    // The table was renamed through its name menu: the editor goes on with it under its new name.
    void tableRenamed(const QString &name);
    // Fits the columns grid, the type column at least as wide as a long type.
    void fitColumnsGrid();
    // The directories of the default directory list and the locations' pick list, read once on a worker.
    void LoadDirectories();
    QWidget *gridPage(MemTable &table, const QString &name, const QStringList &shown,
                      const QList<std::pair<QString, QString>> &buttons);
    void setUpCellKinds();
    void addRow(MemTable &table);
    void dropRows(MemTable &table);
    void editCell(DataGrid &grid, const QModelIndex &index);
    void cellEdited(DataGrid &grid, const QModelIndex &index);
    void showGridMenu(DataGrid &grid, int column, const QPoint &at);
    void fillReferencedTables();
    // The partition list of the subpartitions' partition cells: the partitions in grid order.
    void fillSubpartitionPartitions();
    // The grantee list: the users, then the roles, in lower case unless written otherwise; sorted.
    // Read on a worker once per window; the referenced tables and columns come from workers too.
    void fillGrantees();
    // The current key's referenced columns: kept in its row once read, for as long as its
    // referenced table stays.
    void fillReferencedColumns();
    void showReferencedColumns(const DictionaryRows &rows);
    // The referenced table of the current key: its owner and name, unquoted; empty name for none.
    std::pair<QString, QString> referencedTable() const;
    void openTableNameMenu();
    // The owner and name the header's edits hold, bare, for the object operations.
    ResolvedObject typedTable() const;
    void dropTypedTable(bool purge);
    // The column picker over a key's or an index's columns.
    void pickColumns(DataGrid &grid, const QModelIndex &index);
    // The storage dialog over a partition's or an index's row, offering the tablespaces the load read;
    // OK leaves the row in edit state.
    void editStorage(MemTable &table, int record);
    QWidget *buildDataPage();
    // Shows the table's rows on the window session in the Data tab's result form.
    void showData();
    // The load's form updates on the GUI thread, in its order; a new table takes them all at once.
    enum class LoadStep { Header, External, KeysAndChecks, Indexes, TableInfo, Privileges, Triggers };
    void showStep(const TableDef &def, LoadStep step);
    // The tables a load step fills (every step's when none is given): their grids show "Loading..." till then.
    QList<MemTable *> loadedTables(std::optional<LoadStep> step = std::nullopt);
    void showDef(const TableDef &def);
    void showPreferredTabs();
    void followPartitionType();
    int column(const MemTable &table, const char *field) const;

    TableEditorTables m_tables;
    QTabWidget *PCEditTable = nullptr;
    QLineEdit *ETableName = nullptr;
    QComboBox *CBOwner = nullptr;
    QLineEdit *ETableComment = nullptr;
    TableAttributesPanel *m_attributes = nullptr;
    QWidget *TSAttributes = nullptr;
    QWidget *TSExternal = nullptr;
    QWidget *TSColumns = nullptr;
    QWidget *TSKeys = nullptr;
    QWidget *TSChecks = nullptr;
    QWidget *TSIndexes = nullptr;
    QWidget *TSPrivileges = nullptr;
    QWidget *TSPartitions = nullptr;
    QWidget *TSTriggers = nullptr;
    TableStatsPage *TSStats = nullptr;
    QWidget *TSData = nullptr;
    TFrmQuerySelectResult *FrmData = nullptr;
    QStatusBar *StatusBarSQLWindow = nullptr;
    QList<QLabel *> m_statusPanels; // the Data tab's status bar
    QComboBox *CBPartitionsType = nullptr;
    QLineEdit *EPartitionsColumns = nullptr;
    QComboBox *CBPartitionInterval = nullptr;
    QWidget *LPartitionInterval = nullptr;
    QComboBox *CBSubpartitionsType = nullptr;
    QLineEdit *ESubpartitionsColumns = nullptr;
    QToolButton *BPartitionsColumns = nullptr;
    QToolButton *BSubpartitionsColumns = nullptr;
    QWidget *PanelSubpartitions = nullptr;
    QComboBox *CBExternalType = nullptr;
    QComboBox *CBExternalDefaultDirectory = nullptr;
    QPlainTextEdit *MemoExternalAccessParameters = nullptr;
    QLineEdit *EditExternalRejectLimit = nullptr;
    QCheckBox *CBExternalRejectLimitUnlimited = nullptr;
    QComboBox *CBExternalProjectColumn = nullptr;
    QHash<const MemTable *, DataGrid *> m_grids;
    IndexGridTools *m_indexTools = nullptr; // owned by the index grid
    TriggerGridTools *m_triggerTools = nullptr; // owned by the trigger grid
    QStringList m_referencedTables; // built once an editor
    EditorRead *m_referencedTablesRead;
    EditorRead *m_referencedColumnsRead;
    EditorRead *m_granteesRead;
    bool m_granteesFilled = false;
    EditorRead *m_directoriesRead;
    DdlContext m_context;
    TableDef m_loaded; // the baseline of the change script
    DictionaryRows m_tablespaceRows; // each tablespace's defaults, for the storage dialog
    bool m_externalTable = false;
};
