#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewDef.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/table/TableEditorTables.h"
#include "objects/operations/DictionaryRows.h"

class DataGrid;
class IndexGridTools;
class QAction;
class ObjectDataPage;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QWidget;
class SyntaxEditor;

// The editor of a materialized view: build, refresh and physical options, the query with its
// validation, indexes and the comment. An existing one changes in place (indexes, comment and ALTER
// MATERIALIZED VIEW); a new query, build or For Update is refused. Works on the main session.
class TFrmEditorMView : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorMView(const QString &caption, bool owned);
    ~TFrmEditorMView() override;

    void LoadData(bool bFirst) override;
    QsciScintilla *GetActiveSynMemo() const override;
    void BreakSQL() override;

    // "Validate Query": parses the query on the main session and marks the error's place.
    void ValidateQuery();

protected:
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void CheckBeforeGenerateSQL() override;
    void DisableFormControls() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBasicInfo();
    QWidget *buildRefreshInfo();
    QWidget *buildAttributes();
    QWidget *buildIndexes();
    QWidget *buildQuery();
    void applyRules();
    void showDef(const MViewDef &def);
    MViewDef formDef();
    TableDef indexLists(const MViewDef &def) const;
    // The Columns cell's picker or the Storage cell's dialog.
    void indexCellButton(const QModelIndex &index);
    void pickIndexColumns(const QModelIndex &index);
    // The index grid's popup menu.
    void showIndexMenu(const QPoint &at);
    void dropIndexes();
    void openNameMenu();
    void dropMView();
    void openTable();

    DdlContext m_context;
    MViewDef m_loaded;
    QString m_viewFields; // "(C1, C2)" as the load read them
    DictionaryRows m_tablespaceRows; // each tablespace's defaults, for the storage dialog
    TableEditorTables m_tables;
    bool m_columnsRead = false;
    IndexGridTools *m_indexTools = nullptr; // owned by the index grid
    QAction *m_addIndex = nullptr;
    QAction *m_dropIndex = nullptr;

    QLineEdit *ETableName = nullptr;
    QComboBox *CBOwner = nullptr;
    QLineEdit *EMViewComment = nullptr;
    QTabWidget *PCMatView = nullptr;
    QWidget *TSQuery = nullptr;
    ObjectDataPage *TSData = nullptr;
    QWidget *PanelLastRefresh = nullptr;
    QLineEdit *EditLastRefreshDate = nullptr;
    QLineEdit *EditLastRefreshErrors = nullptr;
    QCheckBox *CBBuildDeferred = nullptr;
    QCheckBox *CBOnPrebuildTable = nullptr;
    QCheckBox *CBWithReducedPrecision = nullptr;
    QCheckBox *CBEnableQueryRewrite = nullptr;
    QCheckBox *CBForUpdate = nullptr;
    QCheckBox *CBParallel = nullptr;
    QComboBox *CBParallelDegree = nullptr;
    QComboBox *CBParallelInstances = nullptr;
    QCheckBox *CBCompress = nullptr;
    QComboBox *CBCompressList = nullptr;
    QCheckBox *CBCache = nullptr;
    QCheckBox *CBLogging = nullptr;
    QCheckBox *CBEnableRowMovement = nullptr;
    QCheckBox *CBUsingIndex = nullptr;
    QComboBox *CBRefreshMode = nullptr;
    QCheckBox *CBOnCommit = nullptr;
    QCheckBox *CBOnDemand = nullptr;
    QCheckBox *CBRefreshInfoWith = nullptr;
    QRadioButton *RBRowid = nullptr;
    QRadioButton *RBPrimaryKey = nullptr;
    QCheckBox *CBUsingTrustedConstraints = nullptr;
    QCheckBox *CBStartWithDate = nullptr;
    QDateEdit *DateTimePickerStartWith = nullptr;
    QCheckBox *CBStartWithTime = nullptr;
    QTimeEdit *DateTimePickerStartWithTime = nullptr;
    QCheckBox *CBRefreshInfoNext = nullptr;
    QPlainTextEdit *MemoRefreshInfoNext = nullptr;
    QCheckBox *CBIncludePhysicalAttributesToScript = nullptr;
    QComboBox *CBPercentFree = nullptr;
    QComboBox *CBPercentUsed = nullptr;
    QComboBox *CBInitialTrans = nullptr;
    QComboBox *CBMaxTrans = nullptr;
    QComboBox *CBAttributesTablespace = nullptr;
    DataGrid *DBGridIndexes = nullptr;
    SyntaxEditor *SMQuery = nullptr;
};
