#pragma once

#include "core/services/CodeAssistServices.h"
#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/explain/ExplainRepairs.h"
#include "sqlwindows/explain/TExpPlnExecThread.h"

#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <memory>

class OracleSession;
class PlanTreeModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QTreeView;
class SyntaxEditor;

// What the explain-plan window gives each of its panes' frames.
struct ExpPlanPaneLinks
{
    SyntaxEditor *pSMSQLWin = nullptr;       // the pane's editor
    OracleSession *pOraSession1 = nullptr;   // the pane's session
    std::function<void(const QString &)> SetStatusBarStatus;
    std::function<void(int)> PaintErrorPosition; // an editor offset
    std::function<void(bool)> ExecExpPlanSQL;    // run again; argument: compare run
    std::function<void()> EndExpPln;            // the run has ended
    std::function<void()> StopClock;            // the window's execution clock
};

// One statement's execution plan: a tree grid read from PLAN_TABLE, or DBMS_XPLAN's text, with the
// optimizer goal, the statement repairs' settings and commands on the plan's objects. The explain
// runs on a worker (TExpPlnExecThread); its completion comes back on the GUI thread.
class TFrameExpPlan : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameExpPlan(const QString &name, QWidget *parent = nullptr);
    ~TFrameExpPlan() override;

    void setLinks(ExpPlanPaneLinks links);
    // Reads the goal before the first run and loads the replace settings.
    void InitExpPlanFrame();
    // Starts a run; with `bTMergeCompare` the plan is read as DBMS_XPLAN text for comparing.
    void ExecExpPlan(const QString &cmd, bool bTMergeCompare);
    // The statement to explain: the editor's selection, else its text.
    QString GetExpPlnCmd() const;
    void DisableControlsForExecute();
    void FrameEndExpPln();
    void ClearMT();
    void BreakExecSQL();
    void LoadPreferences();
    void saveColumnLayout() const;
    void loadColumnLayout();

    bool isExecuting() const { return bExecuting; }
    bool hasError() const { return bHaveError; }
    const QString &textForCompare() const { return TextForCompare; }
    const QString &cmdText() const { return CmdText; }
    void setFromPackageOwner(const QString &owner) { FFromPackageOwner = owner; }
    OracleQuery &query() { return m_query; }
    QTreeView &planGrid() const { return *DBGridExpl_plan; }
    PlanTreeModel &planModel() const { return *m_model; }
    SyntaxEditor &xplanEditor() const { return *SMXPlan; }
    QComboBox &optimizerGoal() const { return *CBOptimizerGoal; }
    QToolButton &xplanToggle() const { return *sbXPlan; }
    QMenu &planMenu() const { return *PM_ExplPlanGrid; }

    // The plan as "[SRC PLSQL]" ... "[CSV]" lines for pasting into a forum post.
    QString SqlAndPlanCsv() const;

private:
    void createLayout();
    void createMenu();
    void startWorker(const QString &cmd, bool bTMergeCompare, bool readGoal);
    void runAlterStatement(const QString &cmd);
    void OnTerminateExpPlnExecThread();
    void offerPlanTable(const QString &cmd, bool bTMergeCompare);
    void putRewrittenStatement(const QString &cmd);
    void setOptimizerGoalQuietly(const QString &caption);
    void optimizerGoalChosen();
    void setXPlanMode(bool on);
    void loadReplaceSettings();
    void saveReplaceSettings() const;
    TExplPlanReplaceSettings replaceSettings() const;
    void showReplaceSettings();
    void showStatusForCurrentRow();
    void updateMenuItems();
    ResolvedObject currentObject() const;
    void openObject();
    void runObjectCommand(const QString &verb, const QString &doneWord);
    // The shown columns in order, their captions added to `titles`.
    QList<int> visibleColumns(QStringList &titles) const;
    void copyRows(bool all) const;

    QWidget *PanelOptimizerGoal;
    QComboBox *CBOptimizerGoal;
    QToolButton *SBExpPlanGridPref;
    QToolButton *SBExplPlanReplaceSettings;
    QToolButton *sbXPlan;
    QLabel *LabelXPlanFormat;
    QComboBox *CBXPlanFormat;
    QTreeView *DBGridExpl_plan;
    PlanTreeModel *m_model;
    SyntaxEditor *SMXPlan;
    QFrame *PanelReplaceSettings;
    QCheckBox *CBReplaceCommon;
    QCheckBox *CBReplaceVariablesConsts;
    QCheckBox *CBReplaceNewOld;
    QCheckBox *CBReplaceIntoClause;
    QMenu *PM_ExplPlanGrid;

    ExpPlanPaneLinks m_links;
    OracleQuery m_query;
    bool bFirstExecute = true;
    bool bLoadReplaceSettings = false;
    bool bExecuting = false;
    bool bHaveError = false;
    QString TextForCompare;
    QString CmdText;
    QString FFromPackageOwner;
    // The editor's selection when the run started.
    bool SMSQLWinHaveSelection = false;
    int SMSQLWinSelStart = 0;
    int SMSQLWinSelLength = 0;
    bool m_compareRun = false;
    std::shared_ptr<TExpPlnExecThread> FExpPlnExecThread;
    QFutureWatcher<ExplainRunOutcome> m_watcher;
};
