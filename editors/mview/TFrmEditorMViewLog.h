#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/ddl/MViewLogDef.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/table/TableEditorTables.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The editor of a materialized view log, named by its master table. Loads at once (no worker): a log
// is one dictionary row. A new log gets its CREATE; an existing one its ALTER for what was added or
// changed. Works on the main session.
class TFrmEditorMViewLog : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorMViewLog(const QString &caption, bool owned);
    ~TFrmEditorMViewLog() override;

    void LoadData(bool bFirst) override;

protected:
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void CheckBeforeGenerateSQL() override;
    void DisableFormControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void showLog(const MViewLogDef &log);
    MViewLogDef formDef() const;
    void pickColumns();

    DdlContext m_context;
    std::optional<MViewLogDef> m_loaded; // none for a new log
    TableEditorTables m_tables;

    QComboBox *CBOwner = nullptr;
    QLineEdit *ETableName = nullptr;
    QLineEdit *EMVLTableName = nullptr;
    QCheckBox *CBCache = nullptr;
    QCheckBox *CBEnableRowMovement = nullptr;
    QCheckBox *CBLogging = nullptr;
    QCheckBox *CBNewValues = nullptr;
    QRadioButton *RBIncluding = nullptr;
    QRadioButton *RBExcluding = nullptr;
    QCheckBox *CBParallel = nullptr;
    QLineEdit *EDegree = nullptr;
    QLineEdit *EInstances = nullptr;
    QCheckBox *CBRowid = nullptr;
    QCheckBox *CBPrimaryKey = nullptr;
    QCheckBox *CBObjectID = nullptr;
    QCheckBox *CBSequence = nullptr;
    QLineEdit *EColumns = nullptr;
};
