/*
 * Runs the scripts of a command window: a script is split into commands, console commands are
 * carried out here, and the rest goes to the server, with results printed to the screen and the
 * spool. A console command may instead rewrite itself into SQL and return false, which sends the
 * new text down the statement path. OraQueryCmdWnd holds the user's statement and its result,
 * while OraQuery1 serves the engine's own small queries. The settings made by SET, the SQL buffer
 * and the break flags are shared by the steps, and nested script files run through the same loop.
 */
#include "cmdwindow/TCmdEngine.h"

#include "cmdwindow/CmdConsole.h"
#include "cmdwindow/CmdHost.h"
#include "cmdwindow/CmdPlanText.h"
#include "cmdwindow/CmdResultLayout.h"
#include "core/files/TempDir.h"
#include "core/files/TextFile.h"
#include "core/objects/ObjectKinds.h"
#include "core/objects/StatementFeedback.h"
#include "core/sqltext/DdlText.h"
#include "core/text/FeedbackTexts.h"
#include "core/text/QuantityTexts.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "platform/data/Field.h"
#include "platform/data/RowPage.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/mdichild/DbmsOutputReader.h"
#include "sqlwindows/explain/ExplainStatement.h"
#include "sqlwindows/explain/PlanTree.h"
#include "sqlwindows/explain/TExpPlnExecThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString kCancelled = QStringLiteral("Execution was cancelled by user");
const QString kNotLoggedOn = QStringLiteral("Not logged on");

// SQL function codes.
constexpr int kInsert = 3, kSelect = 4, kUpdate = 5, kDelete = 9, kMerge = 189;

// Script files calling each other end here rather than in a stack overflow.
constexpr int kMaxScriptDepth = 20;

// Looked up by exact name in v$statname, one bind per entry. They are printed in the order of the
// view's numbers, not in the order of this list.
const QStringList kStatisticNames = {
    QStringLiteral("recursive calls"),
    QStringLiteral("db block gets"),
    QStringLiteral("consistent gets"),
    QStringLiteral("physical reads"),
    QStringLiteral("redo size"),
    QStringLiteral("bytes sent via SQL*Net to client"),
    QStringLiteral("bytes received via SQL*Net from client"),
    QStringLiteral("SQL*Net roundtrips to/from client"),
    QStringLiteral("sorts (memory)"),
    QStringLiteral("sorts (disk)"),
};

// Compares with lower case only, so the words must come from the lower-case parameter list.
bool isOn(const QString &value)
{
    return value == u"on";
}

bool isOnOrOff(const QStringList &values)
{
    return values.size() == 1 && (values.first() == u"on" || values.first() == u"off");
}

// Both bounds are included. A text that is no number and a number out of range both give nullopt,
// so the caller has one message for the two: for ARRAYSIZE, "abc" and 5001 end alike.
std::optional<qint64> integerIn(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Takes at most one quote from each end, and each end by itself: 'my file' loses both, a name with
// only a leading quote loses that one. The second emptiness check is needed because a lone quote
// is already gone by then.
QString withoutEnclosingQuotes(QString value)
{
    if (!value.isEmpty() && (value.front() == u'"' || value.front() == u'\''))
        value.remove(0, 1);
    if (!value.isEmpty() && (value.back() == u'"' || value.back() == u'\''))
        value.chop(1);
    return value;
}

// With the suffix "sql", "run" becomes "run.sql" and "run.txt" stays. Only the file name is looked
// at, so a dot in a folder's name does not count.
QString withDefaultSuffix(const QString &fileName, const QString &suffix)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + u'.' + suffix : fileName;
}

// "user/password@server [as sysdba|sysoper]" of CONNECT.
std::optional<ConnectParams> parseConnectString(const QString &text, const ConnectParams &current)
{
    // The text is taken apart from its end: u/p@db as sysdba first loses the mode, then db as the
    // server, and leaves u/p to be split into user and password.
    QString logon = text.trimmed();
    // Starting from the current logon keeps the server when none is given. The mode is reset, so a
    // new logon does not inherit SYSDBA from the one before.
    ConnectParams params = current;
    params.connectMode = cmNormal;
    static const QRegularExpression asMode(QStringLiteral("\\s+as\\s+(sysdba|sysoper)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = asMode.match(logon); match.hasMatch()) {
        params.connectMode = match.captured(1).compare(u"sysdba", Qt::CaseInsensitive) == 0 ? cmSysDBA : cmSysOper;
        logon.truncate(match.capturedStart());
    }
    // The mode is cut off by now, so a blank that is left means the text has another form, and the
    // caller shows the usage.
    if (logon.isEmpty() || logon.contains(u' '))
        return std::nullopt;
    QString server = params.server;
    // The last "@" separates the server, so a password may contain one: u/a@b@db gives the
    // password a@b and the server db.
    if (const qsizetype at = logon.lastIndexOf(u'@'); at >= 0) {
        server = logon.mid(at + 1);
        logon.truncate(at);
    }
    // The first slash ends the user name, and further ones belong to the password. Without a slash
    // the password is empty; with nothing before it the logon is refused below.
    const qsizetype slash = logon.indexOf(u'/');
    params.userName = withoutEnclosingQuotes(slash < 0 ? logon : logon.left(slash));
    params.password = slash < 0 ? QString() : withoutEnclosingQuotes(logon.mid(slash + 1));
    params.server = server;
    if (params.userName.isEmpty())
        return std::nullopt;
    return params;
}

// The type and name a CREATE of a stored unit or view creates, for SHOW ERRORS.
bool createdUnit(const QString &sql, QString &type, QString &name)
{
    // The two-word types stand before their first words: with "package" tried first, "package body
    // pkg" would give a package named BODY. From "create or replace package body hr.pkg" come
    // PACKAGE BODY and PKG; the schema is matched but not handed on.
    static const QRegularExpression create(
        QStringLiteral("^\\s*create\\s+(?:or\\s+replace\\s+)?(?:(?:no)?editionable\\s+)?(?:(?:no)?force\\s+)?"
                       "(?:editioning\\s+)?"
                       "(procedure|function|package\\s+body|package|trigger|type\\s+body|type|view|java\\s+source)\\s+"
                       "(?:(\"[^\"]+\"|\\w+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = create.match(sql);
    // Type and name are left untouched without a match, so the unit remembered from an earlier
    // CREATE survives other statements.
    if (!match.hasMatch())
        return false;
    type = match.captured(1).toUpper().simplified();
    // An unquoted name is stored in upper case by the server, a quoted one as written, and the
    // name must equal the dictionary's for SHOW ERRORS to find it.
    const QString written = match.captured(3);
    name = written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
    return true;
}

} // namespace

TCmdEngine::TCmdEngine(OracleSession &session, CmdConsole &console, CmdHost &host)
    : m_session(session)
    , m_host(host)
    , m_output(console)
    , OraQueryCmdWnd(&session)
    , OraQuery1(&session)
{
    // The folder "@@" starts from at the prompt; execStart replaces it for as long as a script
    // file runs.
    CurrentSobakaFolder = QCoreApplication::applicationDirPath();
    OraQueryCmdWnd.setUniDirectional(true);
    // The page size until SET ARRAYSIZE gives another.
    OraQueryCmdWnd.setFetchRows(15);
}

void TCmdEngine::ShowStart()
{
    CmdClear();
    AddSQLLineConst();
}

TCmdEngine::~TCmdEngine()
{
    // A spool that replaces a file changes it only on ending, so one still running must be ended
    // here. This also writes a message to the console, which therefore has to outlive the engine.
    m_output.SpoolStop();
}

bool TCmdEngine::isConnected() const
{
    return m_session.isConnected();
}

void TCmdEngine::AddSQLLineConst()
{
    // Goes to the screen alone, so waiting prompts do not fill the spool.
    m_output.toScreen(QStringLiteral("SQL> "));
}

void TCmdEngine::printError(const QString &text)
{
    m_output.DrawAndPrintError(text);
}

void TCmdEngine::printCancelled()
{
    // A break can be noticed by the statement and again by the script loop. The flag lets the
    // message appear once per run; RumCmdMain clears it at the start of the next.
    if (std::exchange(bBreakMarkered, true))
        return;
    print(QString());
    print(kCancelled);
    print(QString());
}

// --- Connection information ---------------------------------------------------------------------

void TCmdEngine::ShowConnectInfo()
{
    ConnectionStringLocal.clear();
    OracleVersion.clear();
    if (isConnected()) {
        const ConnectParams &logon = m_session.connectParams();
        ConnectionStringLocal = logon.userName;
        if (!logon.server.isEmpty())
            ConnectionStringLocal += u'@' + logon.server;
        try {
            // OraQuery1 is shared by the engine's own queries, so each use closes what an earlier
            // one may have left open.
            OraQuery1.close();
            OraQuery1.setSql(QStringLiteral("select banner from v$version where rownum < 2"));
            OraQuery1.open();
            if (!OraQuery1.isEmpty())
                OracleVersion = OraQuery1.field(0).asString();
            OraQuery1.close();
        } catch (const OracleError &) {
            // The banner is only shown; a user without access to v$version is still connected.
        }
        print(QStringLiteral("Connected to ") + OracleVersion);
        print(QStringLiteral("Connected as ") + ConnectionStringLocal);
    } else {
        print(kNotLoggedOn);
    }
    print(QString());
}

void TCmdEngine::CmdClear()
{
    m_output.clearScreen();
    ShowConnectInfo();
}

// --- Runs ---------------------------------------------------------------------------------------

void TCmdEngine::RumCmdMain(const QString &script, bool manualEnterRun)
{
    // Declared first and so run last: the prompt follows whatever the run printed, also after the
    // early return and after an error.
    const auto prompt = qScopeGuard([this] { AddSQLLineConst(); });
    QString leading = script;
    leading.remove(QRegularExpression(QStringLiteral("^\\s+")));
    // Without a session only a script that begins with CONNECT, or a short form of it, makes
    // sense. Just its first letters are tested, after leading blanks are dropped.
    if (!isConnected() && !leading.startsWith(u"con", Qt::CaseInsensitive)) {
        print(kNotLoggedOn);
        return;
    }
    // From here on BreakExec also interrupts the session; before, it only leaves its flag.
    bScriptExecuting = true;
    // A break pressed before the run got here still counts; the run clears it when it ends.
    const auto ended = qScopeGuard([this] {
        bScriptExecuting = false;
        bBreakExec = false;
        bBreakScript = false;
    });
    // State that must not leak from the previous run: where output comes from, whether a
    // cancellation was told, and whether EXIT asked to close the window.
    m_output.cmdExecFromFile = false;
    bBreakMarkered = false;
    FCloseWindow = false;
    m_manualEnterRun = manualEnterRun;
    bScriptPasteFromClipboard = !manualEnterRun;
    // The figures are running totals of the session, so a starting point is needed before the
    // first query; PaintStatistics prints the differences.
    if (AutotraceCmd.Enabled && AutotraceCmd.Statistics)
        takeStatisticsSnapshot();
    try {
        RunCmdScript(script, false);
    } catch (const std::exception &error) {
        // Statements report their errors themselves; this is a failure around them (a lost session).
        const auto *oracle = dynamic_cast<const OracleError *>(&error);
        printError(oracle ? oracle->message() : QString::fromUtf8(error.what()));
    }
}

void TCmdEngine::BreakExec()
{
    // The flag is set before the call is interrupted. executeStatement tells a broken call from a
    // real failure by it, and in the other order the error could arrive first and be reported as
    // one.
    bBreakExec = true;
    if (bScriptExecuting)
        m_session.breakExec();
}

void TCmdEngine::RunCmdScript(const QString &script, bool fromFile)
{
    for (const CmdScriptCommand &command : SplitCmdScript(script)) {
        // In a pasted script the comment takes the place of the waiting prompt, and a fresh prompt
        // follows for the command after it.
        if (!command.comments.isEmpty() && !m_manualEnterRun)
            m_output.ToSpool2(command.comments + QStringLiteral("SQL> "));
        if (!command.text.isEmpty()) {
            // A command typed at the prompt is on the screen already, so only pasted commands are
            // echoed, and those of a script file when ECHO is on. The password of a CONNECT is
            // masked before the text reaches screen or spool.
            if (!m_manualEnterRun || (fromFile && FEcho))
                m_output.ToSpool2(CmdEcho(MaskConnectPassword(command.text)));
            // ExecOneCmd leaves its error text here instead of throwing. Clearing it first keeps
            // an earlier command's error from being printed again, and a failed command does not
            // stop the script.
            ThreadExecErrorMsg.clear();
            ExecOneCmd(command);
            if (!ThreadExecErrorMsg.isEmpty())
                printError(ThreadExecErrorMsg);
        }
        // Tested after each command on each level, so EXIT in a nested file also ends the files
        // that called it.
        if (FCloseWindow)
            return;
        if (IsBreakExecution()) {
            // A break ends the whole run, the script files that called this one included.
            if (!fromFile) {
                // Only the outermost level tells the break and clears the flags. A nested file
                // returns with them still set, which is how its caller learns of the break.
                printCancelled();
                bBreakExec = false;
                bBreakScript = false;
            }
            return;
        }
    }
}

void TCmdEngine::ExecOneCmd(const CmdScriptCommand &command)
{
    // Masked here too, or walking the history would bring a password back to the prompt.
    m_history.AddCmdToBuffer(MaskConnectPassword(command.text));
    QString text = command.text;
    // The buffer holds the last SQL or PL/SQL text, never a console command, so RUN and EDIT do
    // not find themselves in it. It is set before execution, and a statement that fails can be
    // edited and run again.
    if (!command.console)
        FSQLBuffer = text;
    try {
        // The call may change `text`: when it returns false, what runs below is the rewritten
        // statement, not the one the user wrote.
        if (command.console && CheckAndPrepareSqlPlusCmd(text))
            return;
        runSql(text);
    } catch (const OracleError &error) {
        ThreadExecErrorMsg = error.message();
        // "ORA-00942: ..." gives the five digits 00942 and so 942. SHOW SQLCODE prints it, and it
        // stays until another such error; a successful statement does not reset it.
        if (ThreadExecErrorMsg.startsWith(u"ORA-"))
            ShowLastErr = ThreadExecErrorMsg.mid(4, 5).toInt();
    } catch (const std::exception &error) {
        ThreadExecErrorMsg = QString::fromUtf8(error.what());
    }
    // The binds belong to this one command. They go after a failure as well, since the next
    // statement would otherwise be given parameters it does not have.
    m_pendingBinds.clear();
}

bool TCmdEngine::CheckAndPrepareSqlPlusCmd(QString &cmd)
{
    const QString given = cmd.trimmed();
    if (given.isEmpty())
        return false;
    // The semicolon is taken off so that the last word compares cleanly, as in "set timing on;".
    // It is put back for a text that goes on to the server, such as SET TRANSACTION.
    const bool semicolon = given.endsWith(u';');
    QString handed = semicolon ? given.chopped(1) : given;
    const bool handled = ExecSqlPlusCmdWrap(handed);
    cmd = handed;
    // A text that ends in a slash line is complete: "exec p;" comes back as a block closed by "/"
    // and gets no further semicolon.
    static const QRegularExpression slashLine(QStringLiteral("[\r\n]/$"));
    if (semicolon && !cmd.contains(slashLine))
        cmd += u';';
    return handled;
}

bool TCmdEngine::ExecSqlPlusCmdWrap(QString &cmd)
{
    cmd = cmd.trimmed();
    const QStringList params = ParseCmdToParams(cmd);
    // A command without words counts as handled, so nothing is sent to the server.
    if (params.isEmpty())
        return true;
    return ExecSqlPlusCmd(cmd, params);
}

// --- Statements ---------------------------------------------------------------------------------

void TCmdEngine::runSql(const QString &text)
{
    // One command can hold several statements, run in order. An error leaves the loop as an
    // exception, so the statements after the failed one do not run, and a break is noticed between
    // two of them.
    const QList<ScriptStatement> statements = ScriptSplitter::split(text);
    for (const ScriptStatement &statement : statements) {
        if (statement.kind == ScriptStatementKind::Comment)
            continue;
        if (IsBreakExecution())
            return;
        executeStatement(statement.text(text));
    }
}

void TCmdEngine::executeStatement(const QString &sql)
{
    // The query object is reused, so a result left open is closed before it gets new text.
    OraQueryCmdWnd.close();
    OraQueryCmdWnd.setSql(sql);
    // Values that a console command set aside, such as the pattern of SHOW PARAMETER, are bound as
    // strings.
    for (auto it = m_pendingBinds.cbegin(); it != m_pendingBinds.cend(); ++it) {
        BindValue &bind = OraQueryCmdWnd.paramByName(it.key());
        bind.type = OracleType::String;
        bind.value = it.value();
    }
    QElapsedTimer timer;
    timer.start();
    try {
        OraQueryCmdWnd.execute();
    } catch (const OracleError &) {
        if (!IsBreakExecution())
            throw;
        // Broken off: the cancellation is the statement's result, and TIMING still says how long it took.
        TimeOfExecution = timer.elapsed();
        afterStatement();
        return;
    }
    // Taken right after execution, so the time TIMING reports leaves out fetching and printing the
    // rows.
    TimeOfExecution = timer.elapsed();
    // Closes the cursor on each way out from here, also when fetching or printing throws.
    const auto closeResult = qScopeGuard([this] { OraQueryCmdWnd.close(); });

    // The result query's own after-execute handling: DBMS_OUTPUT and the message.
    if (FServerOutput)
        printServerOutput();
    const int code = OraQueryCmdWnd.sqlFunctionCode();
    QString message;
    // Changed rows are reported by their number, other statements without a result by a text for
    // their kind. A query gets no message here, because printQueryResult counts its rows.
    if (code == kInsert || code == kUpdate || code == kDelete || code == kMerge) {
        message = GetMsgRowProcessed(OraQueryCmdWnd.rowsProcessed(), code);
    } else if (code != kSelect && !OraQueryCmdWnd.isActive()) {
        bool createdOrDropped = false;
        TObjectTypeWj kind = wjUnknown;
        message = GetSqlTypeExecTextSuccessful(code, createdOrDropped, kind);
    }
    // createdUnit stands first on purpose: it records the unit for SHOW ERRORS even when there was
    // no warning. With the operands swapped, a unit that compiled would leave the older one
    // remembered.
    if (createdUnit(sql, m_lastUnitType, m_lastUnitName) && OraQueryCmdWnd.warning()) {
        print(QString());
        printError(QStringLiteral("Warning: ") + GetObjectTypeAsTextInitCapsCase(GetObjectTypeFromText(m_lastUnitType))
                   + QStringLiteral(" created with compilation errors."));
        print(QString());
    } else if (!message.isEmpty()) {
        print(QString());
        print(message);
        print(QString());
    }
    afterStatement();
}

void TCmdEngine::afterStatement()
{
    // A broken statement is neither committed nor printed, while the elapsed time below is shown
    // either way.
    if (bBreakExec)
        printCancelled();
    else
        commitAndPrintResult();
    if (FTiming)
        print(QStringLiteral("Elapsed: ") + GetTimeFromMSec(quint64(TimeOfExecution)));
}

void TCmdEngine::commitAndPrintResult()
{
    // -1 is off, 0 and 1 commit after each statement, and a larger number after that many: with 3
    // the counter goes 1, 2, 3, then commits and starts again at 0. Queries count as well; a
    // statement that failed never gets here.
    if (FAutoCommit == 0 || FAutoCommit == 1) {
        m_session.commit();
    } else if (FAutoCommit > 1 && ++FAutoCommitCounter >= FAutoCommit) {
        FAutoCommitCounter = 0;
        m_session.commit();
    }
    // Active means that there is a result set to read; statements without one are done after the
    // commit.
    if (OraQueryCmdWnd.isActive()) {
        qint64 rows = 0;
        if (!(AutotraceCmd.Enabled && AutotraceCmd.TraceOnly)) {
            rows = printQueryResult();
        } else {
            // With TRACEONLY the rows are still read to the end, only not printed, so the
            // statistics include the cost of fetching them.
            for (; !OraQueryCmdWnd.isEmpty() && !OraQueryCmdWnd.eof() && !bBreakExec; OraQueryCmdWnd.next())
                ++rows;
        }
        if (AutotraceCmd.Enabled && AutotraceCmd.Explain && !bBreakExec)
            PaintExplainPlan(OraQueryCmdWnd.sql());
        if (AutotraceCmd.Enabled && AutotraceCmd.Statistics && !bBreakExec)
            PaintStatistics(rows);
        OraQueryCmdWnd.close();
    }
}

qint64 TCmdEngine::printQueryResult()
{
    OracleQuery &query = OraQueryCmdWnd;
    print(QString());
    // Built before the query moves on, because the widths of long columns are measured on the
    // first record.
    CmdResultLayout layout(query, FColsep, FNullStr);
    if (FHeading) {
        print(layout.headingLine());
        if (!FUnderline.isEmpty())
            print(layout.underlineLine(FUnderline));
    }
    qint64 count = 0;
    // Rows go out a batch at a time: one write of many lines to the screen and the spool, written
    // straight as UTF-8 row by row.
    QByteArray rows;
    const auto printRows = [this, &rows] {
        // Called after each page and on a break, possibly with nothing gathered; an empty write
        // would show as a blank line.
        if (rows.isEmpty())
            return;
        const qsizetype size = rows.size();
        m_output.ToSpoolUtf8(std::exchange(rows, QByteArray()));
        rows.reserve(size + size / 8); // the next page is much alike: no growing on the way
    };
    const auto addRow = [&layout, &rows](const auto &cellOf) {
        // The break goes between rows, not after the last, as the screen and the spool add their
        // own around each write.
        if (!rows.isEmpty())
            rows += '\n';
        layout.appendRecordLine(rows, cellOf);
    };
    const auto cancelled = [this, &count, &printRows] {
        if (!bBreakExec)
            return false;
        // The rows gathered so far go out before the message, so what the user sees agrees with
        // the count below it. Setting bBreakMarkered then stops printCancelled from telling the
        // same break again.
        printRows();
        print(QString());
        print(kCancelled);
        if (FFeedBack != -1 && count >= FFeedBack)
            print(GetStrRowsSelected(count));
        print(QString());
        bBreakMarkered = true;
        return true;
    };
    // The rows the query read on opening, then the rest a page at a time straight from the cursor:
    // typed, and never held as records.
    for (int row = std::max(query.recNo() - 1, 0); row < query.recordCount(); ++row, ++count) {
        if (cancelled())
            return count;
        // Records the query already holds come as variants, while the pages below deliver typed
        // cells. The layout takes both through the same callable.
        addRow([&query, row](int field) {
            FieldCell cell;
            cell.variant = query.valueAt(row, field);
            return cell;
        });
    }
    printRows();
    QList<FieldKind> kinds;
    // The page needs the column kinds in field order to read the cursor's values into the right
    // form.
    for (int field = 0; field < query.fieldCount(); ++field)
        kinds.append(query.field(field).kind());
    RowPage page(kinds);
    // The break is tested before each fetch and again before each row, so a long page does not
    // delay it. A fetch that brings no rows ends the loop.
    while (!cancelled() && query.fetchInto(query.fetchRows(), page) > 0) {
        for (int row = 0; row < page.rowCount(); ++row, ++count) {
            if (cancelled())
                return count;
            addRow([&page, row](int field) { return page.cell(row, field); });
        }
        printRows();
        page.clear();
    }
    // On a break the summary is left out; the cancellation is told instead.
    if (bBreakExec)
        return count;
    print(QString());
    // The number is a threshold: with FEEDBACK 6, three rows pass in silence and six are counted.
    // An empty result is told in any case, unless feedback is off (-1).
    if (FFeedBack != -1 && (count >= FFeedBack || count == 0)) {
        print(GetStrRowsSelected(count));
        print(QString());
    }
    return count;
}

// --- DBMS_OUTPUT --------------------------------------------------------------------------------

void TCmdEngine::enableServerOutput()
{
    try {
        OraQuery1.close();
        OraQuery1.setSql(QStringLiteral("begin sys.dbms_output.enable(:s); end;"));
        BindValue &size = OraQuery1.paramByName(QStringLiteral("s"));
        size.type = OracleType::Integer;
        // A NULL size asks DBMS_OUTPUT for a buffer without limit. A server from version 10 on
        // gets it whatever SIZE was set; an older one gets the number. The major version is the
        // part before the first dot.
        const bool unlimited = FServerOutputSize == -1 || m_session.serverVersion().section(u'.', 0, 0).toInt() > 9;
        size.value = unlimited ? QVariant() : QVariant(FServerOutputSize);
        OraQuery1.execute();
        OraQuery1.close();
    } catch (const OracleError &error) {
        // Printed rather than thrown: the SET that led here has already stored its values.
        printError(error.message());
    }
}

void TCmdEngine::printServerOutput()
{
    try {
        // A statement of its own, because the user's query may still be open with rows to print.
        // An error in reading is printed and does not keep the result from following.
        OracleSql statement(&m_session);
        statement.setSql(DbmsOutputReader::block());
        DbmsOutputReader(statement).read([this](const QString &lines) { print(lines); });
    } catch (const OracleError &error) {
        printError(error.message());
    }
}

// --- AUTOTRACE statistics -----------------------------------------------------------------------

QList<std::pair<QString, double>> TCmdEngine::readStatistics()
{
    // Where a second session exists it does the reading, so that the reading itself does not add
    // to the figures of the session being watched.
    OracleSession &session = m_statisticsSession ? *m_statisticsSession : m_session;
    // The number must be that of the user's session, so it is always asked there. It is kept until
    // execConnect sets it back to 0, since a new logon gets another one.
    if (m_sid == 0) {
        OracleQuery sid(&m_session);
        sid.setSql(QStringLiteral("select sid from v$mystat where rownum = 1"));
        sid.open();
        m_sid = sid.isEmpty() ? 0 : int(sid.field(0).asInteger());
    }
    // Ten names give :n0 to :n9; the same numbering is used below to fill the binds.
    QStringList names;
    for (int i = 0; i < kStatisticNames.size(); ++i)
        names << QStringLiteral(":n%1").arg(i);
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select n.name, s.value from v$sesstat s, v$statname n where s.sid = :sid and "
                                "s.statistic# = n.statistic# and n.name in (%1) order by n.statistic#")
                     .arg(names.join(QStringLiteral(", "))));
    BindValue &sid = query.paramByName(QStringLiteral("sid"));
    sid.type = OracleType::Integer;
    sid.value = m_sid;
    for (int i = 0; i < kStatisticNames.size(); ++i) {
        BindValue &name = query.paramByName(QStringLiteral("n%1").arg(i));
        name.type = OracleType::String;
        name.value = kStatisticNames.at(i);
    }
    query.open();
    QList<std::pair<QString, double>> values;
    for (; !query.eof() && !query.isEmpty(); query.next())
        values.append({query.field(0).asString(), query.field(1).asFloat()});
    return values;
}

void TCmdEngine::takeStatisticsSnapshot()
{
    // Emptied first, so that after a failure no old figures remain; PaintStatistics prints nothing
    // for an empty snapshot.
    m_statisticsSnapshot.clear();
    try {
        m_statisticsSnapshot = readStatistics();
    } catch (const OracleError &) {
        m_output.toScreen(QStringLiteral("Statistics views v$statname and v$sesstat are not available"));
    }
}

void TCmdEngine::PaintExplainPlan(const QString &statement)
{
    QStringList shown;
    try {
        OraQuery1.close();
        OraQuery1.setSql(QStringLiteral("select * from table(dbms_xplan.display)"));
        OraQuery1.open();
        OraQuery1.fetchAll();
        for (OraQuery1.first(); !OraQuery1.eof(); OraQuery1.next())
            shown << OraQuery1.field(0).asString();
    } catch (const OracleError &) {
        // Without DBMS_XPLAN the plan table is read below.
    }
    // Also needed after an error above, since the same query object is handed to the explain run
    // below.
    OraQuery1.close();
    // Two lines or fewer are taken to hold no plan. Then the statement is explained here and its
    // rows are laid out by AutotracePlanLines.
    if (shown.size() > 2) {
        for (const QString &line : std::as_const(shown))
            print(line);
        return;
    }
    ExplainRunRequest request;
    request.cmd = statement;
    // An id of its own tells this plan's rows from others in the same plan table.
    request.statementId = UniqueExplainStatementId(m_session.connectParams().userName);
    request.settings = {false, false, false};
    // The plan's rows are removed without a commit: the user's transaction stays the user's.
    const ExplainRunOutcome outcome = TExpPlnExecThread(OraQuery1, request, nullptr, {}).Execute();
    if (!outcome.ErrMsg.isEmpty()) {
        printError(outcome.ErrMsg);
        return;
    }
    for (const QString &line : AutotracePlanLines(PlanTree::build(outcome.planRows)))
        print(line);
}

void TCmdEngine::PaintStatistics(qint64 rowsProcessed)
{
    if (m_statisticsSnapshot.isEmpty())
        return;
    QList<std::pair<QString, double>> now;
    try {
        now = readStatistics();
    } catch (const OracleError &) {
        return;
    }
    QList<std::pair<QString, QString>> rows;
    int width = 11;
    for (const auto &[name, before] : std::as_const(m_statisticsSnapshot)) {
        const auto after = std::find_if(now.cbegin(), now.cend(), [&name](const auto &value) { return value.first == name; });
        // A total of 1200 before and 1234 now gives 34. A statistic missing from the second
        // reading is compared with itself and gives 0.
        const QString value = QString::number(qint64((after == now.cend() ? before : after->second) - before));
        // One more than the longest number, so that there is a blank before it.
        width = std::max(width, int(value.size()) + 1);
        rows.append({value, name});
    }
    // Each query reports what it cost itself.
    m_statisticsSnapshot = now;
    print(QString());
    print(QStringLiteral("Statistics"));
    print(QString(70, u'-'));
    for (const auto &[value, name] : std::as_const(rows))
        print(value.rightJustified(width) + QStringLiteral("  ") + name);
    if (!AutotraceCmd.TraceOnly)
        print(QString::number(rowsProcessed).rightJustified(width) + QStringLiteral("  rows processed"));
    print(QString());
}

// --- Console commands ---------------------------------------------------------------------------

bool TCmdEngine::ExecSqlPlusCmd(QString &cmd, const QStringList &params)
{
    // Returns true when the command is finished, and false when `cmd`, rewritten or not, is to run
    // as a statement.
    bBreakScript = false;
    QString word;
    IsSQLPLusCommand(cmd, word);
    // Cut by the length of the first word, which works because ExecSqlPlusCmdWrap has trimmed the
    // text: the word starts at position 0. What is left still has its leading blank.
    const QString rest = cmd.mid(params.first().size());

    // Tested before the other words, so that inside a document a console command has no effect
    // until "#" ends it. The mode is a member and lasts from one run to the next.
    if (bDocumentMode) {
        if (word == u"#") {
            bDocumentMode = false;
            AddSQLLineConst();
        } else {
            m_output.toScreen(QStringLiteral("DOC> "));
        }
        return true;
    }
    if (word == u"doc" || word == u"document") {
        bDocumentMode = true;
        m_output.toScreen(QStringLiteral("DOC> "));
    } else if (word == u"#" || word == u"rem" || word == u"remark") {
        // Nothing to do.
    } else if (word == u"cl" || word == u"clear") {
        const QString what = params.value(1);
        if (params.size() == 1 || what == u"scr" || what == u"screen") {
            CmdClear();
        } else if (what == u"sql" || what == u"buff" || what == u"buffer") {
            FSQLBuffer.clear();
            print(QStringLiteral("sql cleared"));
        } else {
            // An unknown CLEAR is not refused here; it goes to the server, whose error the user
            // then sees.
            return false;
        }
    } else if (word == u"exit" || word == u"quit") {
        bBreakScript = true;
        // Only a typed run closes the window; a pasted script that contains EXIT leaves it open.
        if (!bScriptPasteFromClipboard)
            FCloseWindow = true;
    } else if (word == u"exec" || word == u"execute") {
        QString block = rest.trimmed();
        if (block.isEmpty()) {
            printError(QStringLiteral("Usage: EXEC[UTE] statement"));
            print(QString());
            return true;
        }
        // "exec p(1)" becomes "begin p(1); end;" with a slash line. The semicolon inside is added
        // only if the user left it out, and returning false sends the block to the server.
        if (!block.endsWith(u';'))
            block += u';';
        cmd = QStringLiteral("begin ") + block + QStringLiteral(" end;\r\n/");
        return false;
    } else if (word == u"pro" || word == u"prompt") {
        print(rest);
    } else if (word == u"spo" || word == u"spool") {
        execSpool(params, rest);
    } else if (word == u"con" || word == u"conn" || word == u"connect") {
        execConnect(rest);
    } else if (word == u"disconnect") {
        m_host.disconnectSession();
        ShowConnectInfo();
    } else if (word == u"start") {
        execStart(rest.trimmed());
    } else if (word == u"@") {
        const QString trimmed = cmd.trimmed();
        // "@@sub/x" in a script of the folder /a/b opens /a/b/sub/x, while a single "@" takes the
        // name as it stands. The double form must be tested first, because it also begins with
        // "@".
        if (trimmed.startsWith(u"@@"))
            execStart(QDir(CurrentSobakaFolder).filePath(trimmed.mid(2).trimmed()));
        else
            execStart(trimmed.mid(1).trimmed());
    } else if (word == u"desc" || word == u"describe") {
        execDescribe(rest.trimmed());
    } else if (word == u"set") {
        // The second word list is made with `false` and supplies the values whose text matters,
        // such as COLSEP and NULL; the first is for comparing keywords.
        return execSet(params, ParseCmdToParams(cmd, false), rest);
    } else if (word == u"define" || word == u"column") {
        printError(QStringLiteral("Command \"%1\" ignored.").arg(word));
    } else if (word == u"show") {
        return execShow(cmd, rest.trimmed());
    } else if (word == u"r" || word == u"run") {
        if (FSQLBuffer.trimmed().isEmpty()) {
            printError(QStringLiteral("Nothing in SQL buffer to run."));
            return true;
        }
        // The buffer takes the command's place and runs as if entered again. A text without an end
        // gets a slash line, which suits both SQL and a PL/SQL block.
        cmd = FSQLBuffer;
        if (!cmd.endsWith(u'/') && !cmd.endsWith(u';'))
            cmd += QStringLiteral("\r\n/");
        return false;
    } else if (word == u"get") {
        execGet(rest.trimmed());
    } else if (word == u"edit" && params.size() == 1) {
        // EDIT alone means the SQL buffer, so this branch must come before the one that expects an
        // object. The text is only stored; RUN executes it.
        QString text = FSQLBuffer;
        if (m_host.editText(text))
            FSQLBuffer = text;
    } else if (word == u"view" || word == u"edit" || word == u"query") {
        execObjectCommand(word, rest.trimmed());
    } else if (word == u"ho" || word == u"host") {
        execHost(rest.trimmed());
    } else {
        return false;
    }
    return true;
}

void TCmdEngine::execSpool(const QStringList &params, const QString &rest)
{
    if (params.size() == 1) {
        printError(QStringLiteral("Usage: SPOOL { filename [CREATE | REPLACE | APPEND] | OFF }"));
        return;
    }
    if (params.size() == 2 && params.at(1) == u"off") {
        // The result can be ignored, because SpoolStop shows a failed write on the console itself.
        m_output.SpoolStop();
        return;
    }
    QString target = rest.trimmed();
    CmdSpoolMode mode = CmdSpoolMode::Create;
    // The option counts only after a blank at the very end: "out.txt rep" replaces out.txt, while
    // "append" alone is a file name. The target is trimmed beforehand for this reason.
    static const QRegularExpression option(QStringLiteral("\\s+(cre|create|rep|replace|app|append)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = option.match(target); match.hasMatch()) {
        const QString word = match.captured(1).toLower();
        mode = word.startsWith(u"rep") ? CmdSpoolMode::Replace
               : word.startsWith(u"app") ? CmdSpoolMode::Append
                                          : CmdSpoolMode::Create;
        target.truncate(match.capturedStart());
    }
    target = withoutEnclosingQuotes(target.trimmed());
    // A bare name goes to the temporary folder: "spool out" writes out.lst there. A target that
    // ends in a slash names a folder and gets spool.lst.
    if (!target.contains(u'/'))
        target = GetTempDir() + target;
    if (target.endsWith(u'/'))
        target += QStringLiteral("spool.lst");
    else if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".lst");
    if (const QString error = m_output.SpoolStart(target, mode); !error.isEmpty())
        printError(error);
}

void TCmdEngine::execStart(const QString &name)
{
    const QString fileName = withDefaultSuffix(withoutEnclosingQuotes(name.trimmed()), FSuffix);
    // Checked on the completed name, so a folder or a missing file gives this message and not a
    // read error.
    if (!QFileInfo(fileName).isFile()) {
        printError(QStringLiteral("unable to open file \"%1\"").arg(fileName));
        print(QString());
        return;
    }
    // The prompt is depth 0. Files may run at depths 1 to 20, and one called from depth 20 is
    // refused.
    if (m_scriptDepth >= kMaxScriptDepth) {
        printError(QStringLiteral("Maximum nested script depth of %1 exceeded").arg(kMaxScriptDepth));
        return;
    }
    print(QString());
    QString text;
    try {
        text = LoadStringFromFile(fileName);
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return;
    }
    // "@@" in the file is relative to it, and back in the caller relative to the caller again.
    const QScopedValueRollback folder(CurrentSobakaFolder, QFileInfo(fileName).absolutePath());
    // While this is set, TERMOUT OFF silences the screen. The old value comes back on leaving, so
    // a file that calls another is still in file mode afterwards.
    const QScopedValueRollback fromFile(m_output.cmdExecFromFile, true);
    const QScopedValueRollback depth(m_scriptDepth, m_scriptDepth + 1);
    RunCmdScript(text, true);
}

void TCmdEngine::execConnect(const QString &rest)
{
    // Parts left out of the text, above all the server, are taken from the session's present
    // logon.
    const std::optional<ConnectParams> params = parseConnectString(rest, m_session.connectParams());
    if (!params) {
        printError(QStringLiteral("Usage: CONN[ECT] username/password[@connect_identifier] [AS SYSDBA|SYSOPER]"));
        return;
    }
    try {
        m_host.connectSession(*params);
        // The new logon is another database session, so readStatistics has to ask for its number
        // again. After a failed logon this is skipped and the old number stays.
        m_sid = 0;
        ShowConnectInfo();
    } catch (const std::exception &error) {
        const auto *oracle = dynamic_cast<const OracleError *>(&error);
        printError(oracle ? oracle->message() : QString::fromUtf8(error.what()));
    }
}

void TCmdEngine::execDescribe(const QString &rest)
{
    if (!isConnected()) {
        print(kNotLoggedOn);
        return;
    }
    // Only relations with columns go on to the table of columns; other kinds are named in the
    // error, and an unknown name has its own message.
    const ResolvedObject object = m_host.resolveObject(rest);
    switch (object.type) {
    case wjUnknown:
        printError(QStringLiteral("Object ") + rest + QStringLiteral(" does not exist."));
        break;
    case wjTable:
    case wjIndOrgTable:
    case wjPartitionedTable:
    case wjPartitionedIndOrgTable:
    case wjView:
    case wjMaterialized_View:
        PaintDescribeObject(object.owner, object.name);
        break;
    default:
        printError(QStringLiteral("A ") + GetObjectTypeAsTextLower(object.type) + QStringLiteral(" cannot be described."));
        break;
    }
    print(QString());
}

void TCmdEngine::PaintDescribeObject(const QString &AObjOwner, const QString &AObjName)
{
    OracleQuery query(&m_session);
    query.setSql(BuiltInTexts().GetText(QStringLiteral("DescTable")));
    // The built-in query takes owner and name as binds, so quotes or other signs in a name cannot
    // disturb its text.
    for (const auto &[name, value] : {std::pair{QStringLiteral("o"), AObjOwner}, std::pair{QStringLiteral("n"), AObjName}}) {
        BindValue &bind = query.paramByName(name);
        bind.type = OracleType::String;
        bind.value = value;
    }
    query.setFetchAll(true);
    query.open();
    struct Column
    {
        QString name, type, nullable, defaultValue, comments;
    };
    QList<Column> columns;
    // The start values are the lengths of the headings: Name 4, Type 4, Default 7, Comments 8.
    // Nullable is fixed at 8. The columns are collected before printing, since the widths are
    // known only after the last one.
    int nameWidth = 4, typeWidth = 4, defaultWidth = 7, commentsWidth = 8;
    const auto text = [&query](const char *field) { return query.fieldByName(QString::fromLatin1(field)).asString(); };
    for (query.first(); !query.eof() && !query.isEmpty(); query.next()) {
        Column column{text("COLUMN_NAME"),
                      GetFieldTypeLabel(text("DATA_TYPE"), text("DATA_PRECISION"), text("DATA_SCALE"),
                                        text("CHAR_COL_DECL_LENGTH"), text("DATA_LENGTH"), text("CHAR_USED"),
                                        text("CHAR_LENGTH")),
                      text("NULLABLE"), text("DATA_DEFAULT"), text("COMMENTS")};
        // Column defaults are stored as they were written, often with a trailing line break that
        // would tear the table row apart.
        while (!column.defaultValue.isEmpty() && column.defaultValue.back().isSpace())
            column.defaultValue.chop(1);
        nameWidth = std::max(nameWidth, int(column.name.size()));
        typeWidth = std::max(typeWidth, int(column.type.size()));
        defaultWidth = std::max(defaultWidth, int(column.defaultValue.size()));
        commentsWidth = std::max(commentsWidth, int(column.comments.size()));
        columns.append(column);
    }
    if (FHeading) {
        print(QStringLiteral("Name").leftJustified(nameWidth) + FColsep + QStringLiteral("Type").leftJustified(typeWidth)
              + FColsep + QStringLiteral("Nullable") + FColsep + QStringLiteral("Default").leftJustified(defaultWidth)
              + FColsep + QStringLiteral("Comments"));
        if (!FUnderline.isEmpty()) {
            QString line;
            // The 8 stands for Nullable, the one column that is not measured.
            for (int width : {nameWidth, typeWidth, 8, defaultWidth, commentsWidth})
                line += FUnderline.repeated(width) + FColsep;
            print(line);
        }
    }
    for (const Column &column : std::as_const(columns))
        print(column.name.leftJustified(nameWidth) + FColsep + column.type.leftJustified(typeWidth) + FColsep
              + column.nullable.leftJustified(8) + FColsep + column.defaultValue.leftJustified(defaultWidth) + FColsep
              + column.comments.leftJustified(8) + FColsep);
}

void TCmdEngine::execGet(const QString &rest)
{
    if (rest.isEmpty()) {
        printError(QStringLiteral("Illegal, or missing, entity name"));
        return;
    }
    const QString fileName = withDefaultSuffix(withoutEnclosingQuotes(rest), FSuffix);
    if (!QFileInfo(fileName).isFile()) {
        printError(QStringLiteral("Unable to open \"%1\"").arg(fileName));
        return;
    }
    try {
        // Loads and shows the text without running it. If reading throws, the buffer keeps its
        // former content.
        FSQLBuffer = LoadStringFromFile(fileName);
        print(FSQLBuffer);
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
}

void TCmdEngine::execObjectCommand(const QString &word, const QString &rest)
{
    if (rest.isEmpty()) {
        printError(QStringLiteral("Unsupported parametr ") + word + QStringLiteral(" <empty>"));
        return;
    }
    const ResolvedObject object = m_host.resolveObject(rest);
    // A dotted name asks for something inside a schema, so a user as the answer counts as not
    // found.
    if (object.type == wjUnknown || (object.type == wjUser && rest.contains(u'.'))) {
        printError(QStringLiteral("Unknown object: ") + rest);
        return;
    }
    if (!m_host.openObject(word, object))
        printError(QStringLiteral("Unsupport command '") + word + QStringLiteral("' for object: ") + rest);
}

void TCmdEngine::execHost(const QString &rest)
{
    if (rest.isEmpty()) {
        // HOST without a command opens a terminal that runs on by itself, apart from the engine
        // and from Break.
        const QString terminal = qEnvironmentVariable("TERMINAL", QStringLiteral("x-terminal-emulator"));
        if (!QProcess::startDetached(terminal, {}))
            printError(QStringLiteral("Cannot start the terminal program \"%1\"").arg(terminal));
        return;
    }
    // The user's command line goes to the shell, so pipes, redirections and built-ins work. The shell leads
    // a process group of its own, so Break ends the whole pipeline, not only the shell.
    QProcess process;
    // Errors and normal output arrive in one stream, in the order the command wrote them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), rest});
    if (!process.waitForStarted()) {
        printError(QStringLiteral("Cannot run \"%1\": %2").arg(rest, process.errorString()));
        return;
    }
    // Nothing will be typed to the command, so its input ends at once; a program that reads it
    // would otherwise wait forever.
    process.closeWriteChannel();
    // Waiting in steps of 100 ms lets the loop look for a break and pass output on while the
    // command still runs.
    while (!process.waitForFinished(100)) {
        // waitForFinished also returns false for a process that has already ended; without this
        // test the loop would never stop.
        if (process.state() == QProcess::NotRunning)
            break;
        if (IsBreakExecution()) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            // The killed shell is waited for, so that the process object is not destroyed while it
            // still runs.
            process.waitForFinished();
            break;
        }
        if (const QByteArray chunk = process.readAll(); !chunk.isEmpty())
            print(QString::fromLocal8Bit(chunk).trimmed());
    }
    // What came between the last look and the end of the command is still in the buffer.
    if (const QByteArray chunk = process.readAll(); !chunk.isEmpty())
        print(QString::fromLocal8Bit(chunk).trimmed());
    print(QString());
}

bool TCmdEngine::execSet(const QStringList &params, const QStringList &rawParams, const QString &rest)
{
    if (params.size() < 2) {
        printError(QStringLiteral("SET command requires an argument."));
        return true;
    }
    const QString option = params.at(1);
    // Both lists drop "set" and the option, so the same index names the same value in lower case
    // and as written.
    const QStringList values = params.mid(2);
    const QStringList rawValues = rawParams.mid(2);
    const auto fail = [this](const QString &message) {
        // True although the option failed: the command was recognised, and false would send it to
        // the server as SQL.
        printError(message);
        return true;
    };
    // Checks the one value before storing it, so a wrong word leaves the setting as it was.
    // `indicator` is for settings the window displays.
    const auto onOff = [&](bool &setting, const char *name, bool indicator) {
        if (!isOnOrOff(values))
            return fail(QStringLiteral("%1 must be set ON or OFF").arg(QLatin1StringView(name)));
        setting = isOn(values.first());
        if (indicator)
            m_host.settingsChanged();
        return true;
    };
    // UNDERLINE, BLOCKTERMINATOR and DEFINE: one character, ON for the default, OFF for none.
    const auto character = [&](const char *name, const QString &onValue) -> std::optional<QString> {
        if (values.isEmpty()) {
            fail(QStringLiteral("string expected but not found"));
            return std::nullopt;
        }
        if (values.size() > 1) {
            fail(QStringLiteral("%1 must be set only one value").arg(QLatin1StringView(name)));
            return std::nullopt;
        }
        // For UNDERLINE, "on" gives "-", "off" gives an empty text and "=" gives itself. Empty
        // means none, whereas nullopt means that an error was already printed.
        const QString value = values.first() == u"on" ? onValue : values.first() == u"off" ? QString() : rawValues.first();
        if (value.size() > 1) {
            fail(QStringLiteral("string \"%1\" is too long. maximum size is 1 character.").arg(value));
            return std::nullopt;
        }
        return value;
    };

    if (option == u"autot" || option == u"autotrace") {
        const QString usage
            = QStringLiteral("Usage: SET AUTOT[RACE] {OFF | ON | TRACE[ONLY]} [EXP[LAIN]] [STAT[ISTICS]]");
        static const QStringList modes = {QStringLiteral("off"), QStringLiteral("on"), QStringLiteral("trace"),
                                          QStringLiteral("traceonly")};
        static const QStringList parts = {QStringLiteral("exp"), QStringLiteral("explain"), QStringLiteral("stat"),
                                          QStringLiteral("statistics")};
        if (values.isEmpty() || values.size() > 3 || !modes.contains(values.first()))
            return fail(usage);
        const QStringList further = values.mid(1);
        if (std::any_of(further.begin(), further.end(), [](const QString &w) { return !parts.contains(w); })
            || (values.first() == u"off" && !further.isEmpty()))
            return fail(usage);
        // Filled apart and assigned in one go after the checks, so a mistyped command leaves the
        // running trace alone.
        TCmdAutotrace trace;
        trace.Enabled = values.first() != u"off";
        trace.TraceOnly = values.first().startsWith(u"trace");
        if (trace.Enabled) {
            const auto names = [&further](const char *prefix) {
                return std::any_of(further.begin(), further.end(),
                                   [prefix](const QString &w) { return w.startsWith(QLatin1StringView(prefix)); });
            };
            // Without further words both parts are shown; "on exp" shows only the plan. Testing
            // the prefix covers the short and the long form at once.
            trace.Explain = further.isEmpty() || names("exp");
            trace.Statistics = further.isEmpty() || names("stat");
        }
        AutotraceCmd = trace;
        // A script that switches statistics on reports them for its next query already.
        if (trace.Enabled && trace.Statistics)
            takeStatisticsSnapshot();
    } else if (option == u"array" || option == u"arraysize") {
        if (values.size() != 1)
            return fail(QStringLiteral("arraysize option 0 out of range (1 through 5000)"));
        const std::optional<qint64> size = integerIn(values.first(), 0, 5000);
        if (!size)
            return fail(QStringLiteral("arraysize option not a valid number"));
        FArraySize = int(*size);
        // Handed to the query at once, so the next statement already fetches pages of this size.
        OraQueryCmdWnd.setFetchRows(FArraySize);
    } else if (option == u"auto" || option == u"autocommit") {
        // A new rule starts counting afresh, so statements run under the old one do not bring the
        // next commit forward.
        FAutoCommitCounter = 0;
        if (values.size() != 1)
            return fail(QStringLiteral(
                "Usage: SET AUTOCOMMIT [ON | OFF | IMM[EDIATE] | number between 0 and 2000000000]"));
        const QString value = values.first();
        if (value == u"on" || value == u"imm" || value == u"immediate") {
            // Stored as commitAndPrintResult reads them: 0 commits after each statement, -1 never.
            FAutoCommit = 0;
        } else if (value == u"off") {
            FAutoCommit = -1;
        } else if (const std::optional<qint64> every = integerIn(value, 0, 2000000000)) {
            FAutoCommit = *every;
        } else {
            return fail(QStringLiteral("autocommit option not a valid"));
        }
    } else if (option == u"colsep") {
        if (values.size() != 1)
            return fail(QStringLiteral("Usage: SET COLSEP { \" \" | text}"));
        // Quotes keep blanks that would otherwise be lost, as in " | ", and are taken off before
        // use.
        FColsep = values.first() == u"off" ? QString() : withoutEnclosingQuotes(rawValues.first());
        // COLSEP and SPACE set the same separator, and the one given last wins; -1 says that it no
        // longer comes from a number of blanks.
        FSpaceCount = -1;
    } else if (option == u"echo") {
        return onOff(FEcho, "echo", true);
    } else if (option == u"timi" || option == u"timing") {
        return onOff(FTiming, "timing", true);
    } else if (option == u"term" || option == u"termout") {
        bool on = m_output.termOut;
        onOff(on, "termout", true);
        m_output.termOut = on;
    } else if (option == u"hea" || option == u"heading") {
        return onOff(FHeading, "heading", true);
    } else if (option == u"feed" || option == u"feedback") {
        const QString message = QStringLiteral("feedback must be set ON or OFF or number between 0 and 50000");
        if (values.size() != 1)
            return fail(message);
        // ON is the threshold 1, so one row is enough for the count to be told; OFF is -1, which
        // printQueryResult tests for separately.
        if (values.first() == u"on")
            FFeedBack = 1;
        else if (values.first() == u"off")
            FFeedBack = -1;
        else if (const std::optional<qint64> rows = integerIn(values.first(), 0, 50000))
            FFeedBack = int(*rows);
        else
            return fail(message);
    } else if (option == u"autop" || option == u"autoprint") {
        return onOff(FAutoPrint, "autoprint", false);
    } else if (option == u"null") {
        if (values.size() != 1)
            return fail(QStringLiteral("null must be set only one value"));
        FNullStr = withoutEnclosingQuotes(rawValues.first());
    } else if (option == u"serverout" || option == u"serveroutput") {
        const QString message = QStringLiteral("serveroutput must be set [ON | OFF] [SIZE n | unlimited]");
        // One value is ON or OFF alone, three are ON or OFF with SIZE and a number. Two cannot be
        // complete and are refused.
        if ((values.size() != 1 && values.size() != 3) || !isOnOrOff(values.mid(0, 1)))
            return fail(message);
        int size = FServerOutputSize;
        if (values.size() == 3) {
            if (values.at(1) != u"size")
                return fail(message);
            if (values.at(2) == u"unlimited") {
                size = -1;
            } else if (const std::optional<qint64> bytes = integerIn(values.at(2), 0, std::numeric_limits<int>::max())) {
                size = int(*bytes);
            } else {
                return fail(message);
            }
        }
        // Stored only after the size has passed its checks. Without SIZE the earlier size stays,
        // and -1 stands for unlimited.
        FServerOutput = isOn(values.first());
        FServerOutputSize = size;
        if (FServerOutput)
            enableServerOutput();
    } else if (option == u"suf" || option == u"suffix") {
        if (values.size() != 1)
            return fail(QStringLiteral("suffix must be set only one value"));
        FSuffix = rawValues.first();
    } else if (option == u"und" || option == u"underline") {
        if (const std::optional<QString> value = character("underline", QStringLiteral("-")))
            FUnderline = *value;
    } else if (option == u"blo" || option == u"blockterminator") {
        const std::optional<QString> value = character("blockterminator", QStringLiteral("."));
        if (!value)
            return true;
        static const QString allowed = QStringLiteral("!#$%&()*+,-./:;<=>?@[\\]^_{|}~\"`") + QChar(185);
        // An empty value comes from OFF and is allowed; front() may be read only when there is a
        // character.
        if (!value->isEmpty() && !allowed.contains(value->front()))
            return fail(QStringLiteral("blockterminator character cannot be alphanumeric or whitespace"));
        FBlockTerminator = *value;
    } else if (option == u"def" || option == u"define") {
        if (const std::optional<QString> value = character("define", QStringLiteral("&")))
            FDefine = *value;
    } else if (option == u"spa" || option == u"space") {
        if (values.size() > 1)
            return fail(QStringLiteral("space must be set only one value"));
        // SPACE without a value means no gap at all: the count is 0 and the separator empty. With
        // 3 the separator is three blanks.
        if (values.isEmpty()) {
            FSpaceCount = 0;
            FColsep.clear();
        } else if (const std::optional<qint64> count = integerIn(values.first(), 0, 10)) {
            FSpaceCount = int(*count);
            FColsep = QString(FSpaceCount, u' ');
        } else {
            return fail(QStringLiteral("space must be set number between 0 and 10"));
        }
    } else if (QStringList{QStringLiteral("lin"), QStringLiteral("linesize"), QStringLiteral("newp"),
                           QStringLiteral("newpage"), QStringLiteral("pages"), QStringLiteral("pagesize"),
                           QStringLiteral("pau"), QStringLiteral("pause"), QStringLiteral("scan"),
                           QStringLiteral("show"), QStringLiteral("showmode")}
                   .contains(option)) {
        // Accepted without effect: the console has no pages and no line wrapping.
    } else if (option == u"transaction") {
        // SET TRANSACTION is an SQL statement, so it is the one option that goes on to the server.
        return false;
    } else {
        return fail(QStringLiteral("Unknown SET option \"%1\"").arg(rest.trimmed()));
    }
    return true;
}

bool TCmdEngine::execShow(QString &cmd, const QString &rest)
{
    if (!isConnected()) {
        print(kNotLoggedOn);
        return true;
    }
    // "parameter  open" gives the option "parameter" and the argument "open": leading and repeated
    // blanks are skipped.
    const QString option = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString argument = rest.mid(option.size()).trimmed();
    if (rest == u"user") {
        print(QStringLiteral("USER is \"%1\"").arg(m_session.connectParams().userName.toUpper()));
    } else if (rest == u"parameters") {
        // The queries are not run here. They replace the command, and returning false lets them
        // print through the same layout and settings as the user's own.
        cmd = QStringLiteral("select name, type, value from v$parameter order by 1;");
        return false;
    } else if ((option == u"parameters" || option == u"parameter") && !argument.isEmpty()) {
        // The pattern is a value, never SQL text.
        cmd = QStringLiteral("select name, type, value from v$parameter where name like :p order by 1;");
        // "show parameter open" looks for %open%, so the word may stand anywhere in the name.
        // executeStatement binds the value, and ExecOneCmd clears it afterwards.
        m_pendingBinds.insert(QStringLiteral("p"), QString(u'%' + argument + u'%'));
        return false;
    } else if (rest == u"spool" || rest == u"spoo") {
        print(m_output.isSpooling() ? QStringLiteral("spool ON") : QStringLiteral("spool OFF"));
    } else if (rest == u"sqlcode") {
        print(QStringLiteral("sqlcode ") + QString::number(ShowLastErr));
    } else if (rest == u"sga") {
        cmd = QStringLiteral("SELECT * FROM v$sga;");
        return false;
    } else if (rest == u"recyclebin") {
        cmd = QStringLiteral("SELECT * FROM SYS.USER_RECYCLEBIN;");
        return false;
    } else if (option == u"err" || option == u"errors") {
        showErrors(argument);
    } else if (!rest.isEmpty()) {
        printError(QStringLiteral("Unsupported command \"%1\"").arg(rest));
    }
    return true;
}

void TCmdEngine::showErrors(const QString &rest)
{
    // Without an argument the unit of the last CREATE is meant, whether it compiled or not.
    QString type = m_lastUnitType;
    QString name = m_lastUnitName;
    if (!rest.isEmpty()) {
        static const QRegularExpression typed(QStringLiteral("^(package\\s+body|type\\s+body|\\w+)\\s+(\\S+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = typed.match(rest);
        if (!match.hasMatch()) {
            printError(QStringLiteral("Usage: SHOW ERRORS [{ FUNCTION | PROCEDURE | PACKAGE | PACKAGE BODY | TRIGGER | "
                                      "VIEW | TYPE | TYPE BODY } [schema.]name]"));
            return;
        }
        type = match.captured(1).toUpper().simplified();
        // The name is looked up in upper case, as the dictionary stores unquoted names.
        name = match.captured(2).toUpper();
    }
    if (name.isEmpty()) {
        print(QStringLiteral("No errors."));
        return;
    }
    QString owner;
    // "HR.PKG" is split into the owner HR and the name PKG. A dot at the very start is not taken
    // as a separator.
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0) {
        owner = name.left(dot);
        name = name.mid(dot + 1);
    }
    OracleQuery query(&m_session);
    query.setSql(QStringLiteral("select line, position, text from all_errors where owner = nvl(:o, user) and "
                                "name = :n and type = :t order by sequence"));
    for (const auto &[bind, value] : {std::pair{QStringLiteral("o"), owner}, std::pair{QStringLiteral("n"), name},
                                      std::pair{QStringLiteral("t"), type}}) {
        BindValue &param = query.paramByName(bind);
        param.type = OracleType::String;
        // An owner that was not given is bound as NULL, which nvl in the query turns into the
        // current user.
        param.value = value.isEmpty() ? QVariant() : QVariant(value);
    }
    query.setFetchAll(true);
    query.open();
    if (query.isEmpty()) {
        print(QStringLiteral("No errors."));
        return;
    }
    print(QStringLiteral("Errors for %1 %2:").arg(type, name));
    print(QString());
    print(QStringLiteral("LINE/COL ERROR"));
    print(QStringLiteral("-------- ") + QString(65, u'-'));
    for (query.first(); !query.eof(); query.next()) {
        const QString place = query.field(0).asString() + u'/' + query.field(1).asString();
        // Further lines of a message are indented by 9 blanks, 8 for the place and one for the
        // gap, so they start under the first line's text: "12/5" is padded to 8 and followed by a
        // blank.
        const QStringList lines = query.field(2).asString().trimmed().split(u'\n');
        print(place.leftJustified(8) + u' ' + lines.join(QStringLiteral("\n         ")));
    }
}
