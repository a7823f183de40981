#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/ddl/ViewDef.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/table/TableEditorTables.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/data/MemTable.h"

#include <QHash>
#include <functional>

class DataGrid;
class EditorRead;
class TriggerGridTools;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSplitter;
class QTabWidget;
class SyntaxEditor;
class ObjectDataPage;
struct ResolvedObject;

// The editor of a view: its query and CREATE line, column comments, grants and trigger states, with
// the view's keys and compile errors shown. Works on the main session in every session mode.
class TFrmEditorView : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorView(const QString &caption, bool owned);
    ~TFrmEditorView() override;

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;
    QsciScintilla *GetActiveSynMemo() const override;
    void BreakSQL() override;

protected:
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void DisableFormControls() override;
    void showEvent(QShowEvent *event) override;
    void ErrorApplyScenario() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildQueryPage();
    void buildGridPages();
    DataGrid &gridOf(const MemTable &table) const { return *m_grids.value(&table); }
    // Rewrites the CREATE line from the boxes, the columns and the typed view's clause.
    void LoadViewHead();
    // The form of a view that does not exist yet.
    void showNewView();
    void showText(const ViewDef &def);
    // The view's compile errors, read on a worker.
    void ShowError1();
    std::function<DictionaryRows()> errorsRead() const;
    void showErrors(const DictionaryRows &rows);
    void setGridLoading(const MemTable &table, bool loading);
    ViewDef formDef();
    TableDef gridLists(const ViewDef &def) const;
    ResolvedObject typedView() const;
    void openNameMenu();
    void dropView();
    void showData();

    DdlContext m_context;
    ViewDef m_loaded; // the baseline of the change script
    TableEditorTables m_tables;
    QHash<const MemTable *, DataGrid *> m_grids;
    MemTable MT_Err;
    EditorRead *m_errorsRead;

    QLineEdit *EViewName = nullptr;
    QComboBox *CBOwner = nullptr;
    QLineEdit *EViewComment = nullptr;
    QTabWidget *PCEditView = nullptr;
    QWidget *TSQuery = nullptr;
    ObjectDataPage *TSData = nullptr;
    QCheckBox *CBAddFieldsListIntoViewScript = nullptr;
    QCheckBox *CBForce = nullptr;
    SyntaxEditor *SMQueryHead = nullptr;
    SyntaxEditor *SMQuery = nullptr;
    DataGrid *DBGridErr1 = nullptr;
    TriggerGridTools *m_triggerTools = nullptr; // owned by the trigger grid
};
