#pragma once

#include "cmdwindow/CmdCommandText.h"
#include "cmdwindow/CmdHistory.h"
#include "cmdwindow/CmdOutput.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <atomic>

class CmdConsole;
class CmdHost;
class OracleSession;

struct TCmdAutotrace
{
    bool Enabled = false;
    bool TraceOnly = false;
    bool Explain = false;
    bool Statistics = false;
};

// The interpreter of a command window: its console settings (SET), SQL buffer, history and spool,
// the console commands, and the runs that split a script into commands and execute them on the
// window session, printing everything to the console.
//
// A run (RumCmdMain) executes entirely on the calling thread, script files started with "@" or START
// included, so a window runs it on a worker and Break reaches every part of it. Only BreakExec and
// IsBreakExecution may be called from another thread while a run lasts.
class TCmdEngine
{
public:
    TCmdEngine(OracleSession &session, CmdConsole &console, CmdHost &host);
    ~TCmdEngine();
    TCmdEngine(const TCmdEngine &) = delete;
    TCmdEngine &operator=(const TCmdEngine &) = delete;

    // One run: a command typed at the prompt (manualEnterRun), a paste or the Editor page's text.
    // Ends with a new prompt.
    void RumCmdMain(const QString &script, bool manualEnterRun);
    // Any thread: ends the running statement and the run.
    void BreakExec();
    bool IsBreakExecution() const { return bBreakScript || bBreakExec; }
    bool isRunning() const { return bScriptExecuting; }

    // Handles a console command: true when done; false when `cmd`, possibly rewritten, is to run as SQL.
    bool ExecSqlPlusCmdWrap(QString &cmd);

    // The opening screen: the connection and a prompt. It reads the server's banner on the session.
    void ShowStart();
    void ShowConnectInfo();
    void CmdClear();
    void AddSQLLineConst();
    // Writes the spool file; closing the window ends the spool.
    void SpoolStop() { m_output.SpoolStop(); }

    CmdOutput &output() { return m_output; }
    CmdHistory &history() { return m_history; }
    // The session that reads the statistics of AUTOTRACE; the window session unless set.
    void setStatisticsSession(OracleSession *session) { m_statisticsSession = session; }

    // Settings, as SET and SHOW see them.
    int FArraySize = 25;
    qint64 FAutoCommit = -1;
    qint64 FAutoCommitCounter = 0;
    QString FColsep = QStringLiteral(" ");
    QString FDefine = QStringLiteral("&");
    QString FNullStr;
    bool FServerOutput = false;
    int FServerOutputSize = 1000000;
    QString FSuffix = QStringLiteral("sql");
    QString FUnderline = QStringLiteral("-");
    QString FBlockTerminator = QStringLiteral(".");
    int FSpaceCount = -1;
    TCmdAutotrace AutotraceCmd;
    bool FEcho = false;
    bool FTiming = false;
    int FFeedBack = 2;
    bool FAutoPrint = false;
    bool FVerify = false;
    bool FHeading = true;
    bool termOut() const { return m_output.termOut; }
    void setTermOut(bool on) { m_output.termOut = on; }

    QString FSQLBuffer;
    QString CurrentSobakaFolder;
    QString ConnectionStringLocal;
    QString OracleVersion;
    int ShowLastErr = 0;
    qint64 TimeOfExecution = 0;
    bool bDocumentMode = false;
    bool bScriptPasteFromClipboard = false;
    bool FCloseWindow = false;

private:
    void RunCmdScript(const QString &script, bool fromFile);
    void ExecOneCmd(const CmdScriptCommand &command);
    bool CheckAndPrepareSqlPlusCmd(QString &cmd);
    bool ExecSqlPlusCmd(QString &cmd, const QStringList &params);
    void runSql(const QString &text);
    void executeStatement(const QString &sql);
    void afterStatement();
    void commitAndPrintResult();
    // Prints the open query's rows; returns how many.
    qint64 printQueryResult();
    void printCancelled();
    void printError(const QString &text);
    void print(const QString &text) { m_output.ToSpool(text); }
    bool isConnected() const;

    // Console commands.
    bool execSet(const QStringList &params, const QStringList &rawParams, const QString &rest);
    bool execShow(QString &cmd, const QString &rest);
    void execSpool(const QStringList &params, const QString &rest);
    void execStart(const QString &fileName);
    void execConnect(const QString &rest);
    void execDescribe(const QString &rest);
    void execGet(const QString &rest);
    void execObjectCommand(const QString &word, const QString &rest);
    void execHost(const QString &rest);
    void showErrors(const QString &rest);
    void PaintDescribeObject(const QString &AObjOwner, const QString &AObjName);
    void enableServerOutput();
    void printServerOutput();

    // AUTOTRACE's plan of the statement just run.
    void PaintExplainPlan(const QString &statement);

    // AUTOTRACE statistics.
    // The statistics of the window session's SID in statistic-number order.
    QList<std::pair<QString, double>> readStatistics();
    void takeStatisticsSnapshot();
    void PaintStatistics(qint64 rowsProcessed);

    OracleSession &m_session;
    OracleSession *m_statisticsSession = nullptr;
    CmdHost &m_host;
    CmdOutput m_output;
    CmdHistory m_history;
    OracleQuery OraQueryCmdWnd;
    OracleQuery OraQuery1;
    QVariantHash m_pendingBinds;
    bool m_manualEnterRun = false;
    int m_scriptDepth = 0;
    std::atomic<bool> bScriptExecuting = false;
    std::atomic<bool> bBreakExec = false;
    std::atomic<bool> bBreakScript = false;
    bool bBreakMarkered = false;
    QString ThreadExecErrorMsg;
    // The stored unit created last, for SHOW ERRORS: its type ("PROCEDURE") and name.
    QString m_lastUnitType;
    QString m_lastUnitName;
    int m_sid = 0;
    QList<std::pair<QString, double>> m_statisticsSnapshot;
};
