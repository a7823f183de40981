#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class SyntaxEditor;

// The choices of the "Analyze" dialog.
struct AnalyzeOptions
{
    enum Method { ComputeStatistics, EstimateStatistics, DeleteStatistics, ValidateStructure };
    enum AddFor { ForTable, ForAllColumns, ForAllIndexes, ForAllIndexedColumns };

    Method method = ComputeStatistics;
    bool cascade = false; // offered (tables only) and checked
    bool sample = true;
    QString sampleSize = QStringLiteral("33");
    bool sampleRows = false; // else percent
    bool add = false;
    AddFor addFor = ForTable;
};

// The object as the statement names it: "OWNER." only when the owner is not `user`; each part bare when
// it is a plain upper-case identifier, else quoted.
QString AnalyzeObjectName(const QString &owner, const QString &name, const QString &user);

// "Analyze <type> <object>" CR LF and the method's clauses, one a line, then `terminator`.
QString AnalyzeAdvancedStatement(const QString &type, const QString &objectName, const AnalyzeOptions &options,
                                 const QString &terminator);

// The statement as it runs: trailing blanks and line breaks off, then one trailing "/" or ";".
QString StatementWithoutTerminator(const QString &text);

// "Analyze": builds an ANALYZE statement for one object from options, shows it on the "SQL" page
// (regenerated whenever that page opens, so edits there last until then), copies or runs it.
class TFrmAnalyzeAdvanced : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAnalyzeAdvanced(QWidget *parent = nullptr);

    QString ObjType;
    QString ObjOwner;
    QString ObjName;

    QTabWidget *PCAnalyzeAdvanced = nullptr;
    QRadioButton *RBComputeStatistics = nullptr;
    QRadioButton *RBEstimateStatistics = nullptr;
    QRadioButton *RBDeleteStatistics = nullptr;
    QRadioButton *RBValidateStructure = nullptr;
    QCheckBox *CBValidateStructureCascade = nullptr;
    QCheckBox *CBEstimateStatisticsSample = nullptr;
    QSpinBox *SECBEstimateStatisticsCnt = nullptr;
    QRadioButton *RBEstimateStatisticsRows = nullptr;
    QRadioButton *RBEstimateStatisticsPercent = nullptr;
    QCheckBox *CBEstimateStatisticsAdd = nullptr;
    QRadioButton *RBEstimateStatisticsForTable = nullptr;
    QRadioButton *RBEstimateStatisticsForAllColumns = nullptr;
    QRadioButton *RBEstimateStatisticsForAllIndexes = nullptr;
    QRadioButton *RBEstimateStatisticsForAllIndexedColumns = nullptr;
    SyntaxEditor *SMSQLWin = nullptr;
    QPushButton *bCopySQL = nullptr;
    QPushButton *bExecute = nullptr;
    QPushButton *bCLose = nullptr;

    // Sets the object and offers "Cascade" for tables only.
    void setObject(const QString &type, const QString &owner, const QString &name);
    QString GetObjName() const;
    QString GenerateSQL() const;
    // The text that Copy SQL and Execute take: the "SQL" page's while it is open, else a fresh one.
    QString currentStatement() const;
    void bCopySQLClick();
    void bExecuteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AnalyzeOptions options() const;
};

// The modal "Analyze" dialog for the object; `type` is its type text.
void ShowFrmAnalyzeAdvanced(const QString &AObjType, const QString &AObjOwner, const QString &AObjName);
