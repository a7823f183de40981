#pragma once

#include "sqlwindows/explain/ExplainRepairs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <atomic>

class OracleQuery;

// What one explain run is asked to do.
struct ExplainRunRequest
{
    QString cmd;
    QString statementId;
    TExplPlanReplaceSettings settings;
    QString xplanFormat;    // DBMS_XPLAN's format, e.g. "ADVANCED"
    bool bXPlain = false;   // read the plan as DBMS_XPLAN text for the XPlan view
    bool bTMergeCompare = false; // read it as DBMS_XPLAN text for comparing two plans
    bool readOptimizerGoal = false; // read the session's optimizer mode first
};

// What it came to.
struct ExplainRunOutcome
{
    QString cmd;               // the statement, as rewritten by the repairs
    bool bSQLChanged = false;
    QString ErrMsg;            // the run's error; empty on success
    int AErrorOffset = -1;     // the error's position in `cmd`, -1 when unknown
    bool planTableMissing = false;
    bool terminated = false;
    bool planRead = false;
    QList<QVariantMap> planRows; // PLAN_TABLE's rows by upper-case column name
    QString xplanText;           // DBMS_XPLAN's lines, each ended by CR LF
    QString cleanupError;        // removing the run's plan rows failed
    QString optimizerMode;       // the session's, when asked for ("ALL_ROWS" when unreadable)
};

// Explains one statement on the pane's query, repairing the statement where it can, and reads the
// plan. Runs off the GUI thread (Execute); `terminate` may come from any thread and ends it before
// its next explain or after the plan was opened. Package constants are looked up on the GUI thread
// through `guiContext`.
class TExpPlnExecThread
{
public:
    TExpPlnExecThread(OracleQuery &query, ExplainRunRequest request, QObject *guiContext,
                      ExplainRepairs::ConstantLookup constants);

    ExplainRunOutcome Execute();
    void terminate() { m_terminated = true; }
    bool isTerminated() const { return m_terminated; }

private:
    bool connectSession(ExplainRunOutcome &outcome);
    void readOptimizerMode(ExplainRunOutcome &outcome);
    void explainRepairing(ExplainRunOutcome &outcome);
    void readPlan(ExplainRunOutcome &outcome);
    bool constantOnGui(const QString &word, QString &value);

    OracleQuery &FOraQuery1;
    const ExplainRunRequest m_request;
    QPointer<QObject> m_guiContext;
    ExplainRepairs::ConstantLookup m_constants;
    std::atomic<bool> m_terminated = false;
};

// Removes the run's rows from PLAN_TABLE on the explain session. It commits nothing: PLAN_TABLE
// rows are private to that session, and a commit would end the user's transaction. An error's text
// is returned.
QString ClearPlanTable(const QString &statementId, OracleQuery &query);
