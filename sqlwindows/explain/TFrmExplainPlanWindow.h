#pragma once

#include "platform/oracle/session/OracleSession.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"
#include "sqlwindows/SqlTextHistory.h"

class QLabel;
class QSplitter;
class QToolButton;
class TFrameExpPlan;

// The window that explains SQL statements. The left pane works on the window session; the right
// pane, shown on demand to compare two plans, on a second session of the window. Each pane has its
// own editor, text history, status bar and plan frame; "Diff plans" compares the two plans' DBMS_XPLAN
// texts in the outside compare program.
class TFrmExplainPlanWindow : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    explicit TFrmExplainPlanWindow(bool owned = true);
    ~TFrmExplainPlanWindow() override;

    SyntaxEditor *activeEditor() const override;
    // The left pane's text, and the right pane's while that pane is shown.
    SyntaxEditor *scriptEditor(int part) const override;
    void showScriptPart(int part) override;

    // TaskWindow
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    void SetStatusBarStatus2(const QString &msg);

    // Runs one pane; `bForMerge` reads the plan as text for "Diff plans".
    void RunExpPlan(bool bForMerge);
    void RunExpPlan2(bool bForMerge);
    void EndExpPln();
    void DiffPlans();
    void setRightPaneShown(bool shown);
    bool rightPaneShown() const;
    void CopySQLToRight();
    void CopySQLToLeft();

    void setFromPackageOwner(const QString &owner) { FFromPackageOwner = owner; }
    SyntaxEditor &editor() const { return *SMSQLWin; }
    SyntaxEditor &editor2() const { return *SMSQLWin2; }
    TFrameExpPlan &frame() const { return *FrameExpPlan1; }
    TFrameExpPlan &frame2() const { return *FrameExpPlan2; }
    QString statusText() const;
    QString statusText2() const;
    OracleSession &session2() { return OraSession2; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What each pane consists of.
    struct Pane
    {
        SyntaxEditor *editor = nullptr;
        TFrameExpPlan *frame = nullptr;
        QLabel *status = nullptr;
        QToolButton *previous = nullptr;
        QToolButton *next = nullptr;
        SqlTextHistory history;
        bool left = true;
        // Broken off while its worker still ends: the window is idle already, and that late end changes
        // no button and no status.
        bool broken = false;
    };

    QWidget *createPane(Pane &pane, const QString &suffix);
    void runPane(Pane &pane, bool bForMerge);
    // The common start of a run (main session up, window session connected); a refusal leaves
    // the window idle before it is passed on.
    void startRun();
    void runPaneStep(Pane &pane, bool bForMerge);
    void prepareRun(Pane &pane);
    bool anyRunning() const;
    void setPaneStatus(Pane &pane, const QString &msg);
    void PaintErrorPosition(Pane &pane, int errorOffset);
    void ClearUserRangesErrorSQL(Pane &pane);
    void stepHistory(Pane &pane, bool back);
    void updateHistoryButtons(Pane &pane);

    SyntaxEditor *SMSQLWin;
    SyntaxEditor *SMSQLWin2;
    TFrameExpPlan *FrameExpPlan1;
    TFrameExpPlan *FrameExpPlan2;
    QSplitter *SplitterExpPlanPanels;
    QWidget *PanelDopExpPlan;
    QSplitter *m_leftSplitter;
    QSplitter *m_rightSplitter;
    QToolButton *TBDblExpPlan;
    QList<QToolButton *> m_twoPaneButtons;
    Pane m_left;
    Pane m_right;
    OracleSession OraSession2;
    QString FFromPackageOwner;
    // The two plans side by side in the merge window, when both have one.
    void ShowPlanDiff();
    // "Diff plans" waits for both runs to end.
    bool m_diffPending = false;
};
