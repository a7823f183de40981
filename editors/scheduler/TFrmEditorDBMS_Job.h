#pragma once

#include "editors/ddl/DbmsJobBlock.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// The editor of one job of the classic job queue: its number is the object's name. Submits a new job
// (its number comes back through the out bind :jobID and the editor reloads under it) or changes an
// existing one, in one block. Works on the window session.
class TFrmEditorDBMS_Job : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorDBMS_Job(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void LoadPreferences() override;

    // The ready-made interval expressions: shown text and expression.
    static const QList<std::pair<QString, QString>> &intervalExpressions();

protected:
    void CheckBeforeGenerateSQL() override;
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;
    void bindApplyQuery(OracleQuery &query) override;
    void applyQueryRan(OracleQuery &query) override;

private:
    QWidget *buildPanel();
    DbmsJobDef formDef() const;
    void showDef(const DbmsJobDef &def);
    void editScript();

    QLineEdit *EJobID;
    QRadioButton *RBSpecify;
    QRadioButton *RBUseExpression;
    QDateTimeEdit *DBDateTimeEdit;
    QComboBox *CBExpression;
    QLineEdit *EExpression;
    SyntaxEditor *SMScript;
    QCheckBox *CBBroken;
    QCheckBox *CBNoParse;
    QLabel *LNLSenv;
    QLineEdit *ENLSenv;
    std::optional<DbmsJobDef> m_loaded; // the baseline of a change; none for a new job or a failed load
    QString m_submittedJob;             // the number the last submit gave
};
