/*
 * Carries one explain from connecting to cleaning up on a single borrowed query and collects the
 * results in an outcome. Old rows under the statement id are cleared, the statement is explained
 * and repaired until the server accepts it or no repair helps, the plan is read as rows or text,
 * and the rows are cleared again. Driver errors are caught within the steps and become text in the
 * outcome, whose fields decide whether the run goes on. The steps share the query, so it is closed
 * before it gets new SQL.
 */
#include "sqlwindows/explain/TExpPlnExecThread.h"

#include "platform/data/Field.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"
#include "sqlwindows/explain/ExplainStatement.h"

#include <QMutex>
#include <QWaitCondition>
#include <memory>

namespace {

void runStatement(OracleQuery &query, const QString &sql, const QString &statementId)
{
    query.close();
    query.setSql(sql);
    // A null id means that the SQL has no :s parameter; the explain command carries its id in the
    // text itself.
    if (!statementId.isNull())
        query.paramByName(QStringLiteral("s")).value = statementId;
    query.execute();
}

QVariant planValue(const Field &field)
{
    // An empty variant marks the null, which PlanTree needs to tell a missing PARENT_ID from 0.
    if (field.isNull())
        return {};
    switch (valueClassOf(field.kind())) {
    case ValueClass::Integer:
    case ValueClass::Real:
    case ValueClass::Decimal:
        return field.asFloat();
    case ValueClass::Date:
    case ValueClass::DateTime:
        return field.asDateTime();
    default:
        return field.asString();
    }
}

} // namespace

QString ClearPlanTable(const QString &statementId, OracleQuery &query)
{
    try {
        runStatement(query, QStringLiteral("delete plan_table where statement_id = :s"), statementId);
        query.close();
        return {};
    } catch (const OracleError &error) {
        query.close();
        return error.message();
    }
}

TExpPlnExecThread::TExpPlnExecThread(OracleQuery &query, ExplainRunRequest request, QObject *guiContext,
                                     ExplainRepairs::ConstantLookup constants)
    : FOraQuery1(query)
    , m_request(std::move(request))
    , m_guiContext(guiContext)
    , m_constants(std::move(constants))
{
}

ExplainRunOutcome TExpPlnExecThread::Execute()
{
    ExplainRunOutcome outcome;
    outcome.cmd = m_request.cmd;
    if (!connectSession(outcome))
        return outcome;
    if (m_request.readOptimizerGoal)
        readOptimizerMode(outcome);
    const QString cleared = ClearPlanTable(m_request.statementId, FOraQuery1);
    // The first clearing doubles as the test for PLAN_TABLE: ORA-00942 says that the table does
    // not exist, which the caller learns through a flag instead of an error text.
    if (cleared.contains(QLatin1StringView("ORA-00942"))) {
        outcome.planTableMissing = true;
        return outcome;
    }
    if (!cleared.isEmpty()) {
        outcome.ErrMsg = cleared;
        return outcome;
    }
    explainRepairing(outcome);
    if (outcome.ErrMsg.isEmpty() && !outcome.terminated)
        readPlan(outcome);
    // Runs after a refused or terminated explain too. Its error has a field of its own and so does
    // not hide the run's error.
    outcome.cleanupError = ClearPlanTable(m_request.statementId, FOraQuery1);
    return outcome;
}

bool TExpPlnExecThread::connectSession(ExplainRunOutcome &outcome)
{
    OracleSession *session = FOraQuery1.session();
    try {
        // Without a session there is nothing to connect, and the run goes on to the first
        // statement.
        if (session && !session->isConnected())
            session->connect();
        return true;
    } catch (const OracleError &error) {
        outcome.ErrMsg = error.message();
        return false;
    }
}

void TExpPlnExecThread::readOptimizerMode(ExplainRunOutcome &outcome)
{
    // Set beforehand, so that an error, an empty result or a null value leaves this default in
    // place.
    outcome.optimizerMode = QStringLiteral("ALL_ROWS");
    try {
        FOraQuery1.close();
        FOraQuery1.setSql(QStringLiteral("select value from v$parameter where name = 'optimizer_mode'"));
        FOraQuery1.open();
        if (!FOraQuery1.isEmpty() && !FOraQuery1.field(0).isNull())
            outcome.optimizerMode = FOraQuery1.field(0).asString();
    } catch (const OracleError &) {
        // Without the right to read v$parameter the goal shows the server's default.
    }
    FOraQuery1.close();
}

void TExpPlnExecThread::explainRepairing(ExplainRunOutcome &outcome)
{
    ExplainRepairs repairs(m_request.settings, [this](const QString &word, QString &value) {
        return constantOnGui(word, value);
    });
    const int statementOffset = ExplainStatementOffset(m_request.statementId);
    // Each repair changes the text; a server that keeps refusing ends the rounds all the same.
    constexpr int kMaxRounds = 100;
    for (int round = 0;; ++round) {
        if (m_terminated) {
            outcome.terminated = true;
            return;
        }
        try {
            runStatement(FOraQuery1, ExplainCommandText(m_request.statementId, outcome.cmd), QString());
            FOraQuery1.close();
            return;
        } catch (const OracleError &error) {
            FOraQuery1.close();
            // The server counts from the start of the sent text. If the statement begins at 60, an
            // error at 67 lies at 7 in cmd; one at 20 lies in the header and becomes -1, as does
            // an unknown position.
            const int offset = error.offset() < 0 ? -1 : std::max(error.offset() - statementOffset, -1);
            // Rounds 0 to 99 may repair; round 100 explains once more, and its error is final.
            if (round < kMaxRounds && repairs.repair(error, offset, outcome.cmd)) {
                outcome.bSQLChanged = true;
                continue;
            }
            outcome.ErrMsg = error.message();
            outcome.AErrorOffset = offset;
            return;
        }
    }
}

void TExpPlnExecThread::readPlan(ExplainRunOutcome &outcome)
{
    OracleQuery &query = FOraQuery1;
    const bool asText = m_request.bXPlain || m_request.bTMergeCompare;
    try {
        query.close();
        query.setSql(asText ? QStringLiteral("select * from table(dbms_xplan.display(statement_id => :s, format => :f))")
                            : QStringLiteral("select * from plan_table where statement_id = :s order by id"));
        query.paramByName(QStringLiteral("s")).value = m_request.statementId;
        if (asText)
            query.paramByName(QStringLiteral("f")).value = m_request.xplanFormat.toUpper();
        query.setFetchRows(1000);
        query.open();
        // Opening may take long, so a termination that came meanwhile is honoured before the rows
        // are fetched.
        if (m_terminated) {
            outcome.terminated = true;
            query.close();
            return;
        }
        query.fetchAll();
        for (query.first(); !query.eof(); query.next()) {
            if (asText) {
                outcome.xplanText += query.field(0).asString() + QStringLiteral("\r\n");
                continue;
            }
            QVariantMap row;
            // Upper-case keys are what PlanTree and PlanColumns() look up.
            for (int i = 0; i < query.fieldCount(); ++i)
                row.insert(query.field(i).name().toUpper(), planValue(query.field(i)));
            outcome.planRows.append(row);
        }
        // Set only after the last row, so after an error midway the rows gathered so far do not
        // count as a read plan.
        outcome.planRead = true;
    } catch (const OracleError &error) {
        outcome.ErrMsg = error.message();
    }
    query.close();
}

bool TExpPlnExecThread::constantOnGui(const QString &word, QString &value)
{
    struct Answer
    {
        QMutex mutex;
        QWaitCondition ready;
        bool done = false;
        bool found = false;
        QString value;
    };
    // Shared with the queued call, which may still run after a terminated wait has returned from
    // here; a local object would be gone by then.
    const auto answer = std::make_shared<Answer>();
    QObject *context = m_guiContext.data();
    if (!context || !m_constants)
        return false;
    // The call is answered by the event loop of the context's thread, so this method must not run
    // on that thread: it would wait for itself. The lookup is done before the mutex is taken,
    // which leaves the waiting side free to notice a termination.
    QMetaObject::invokeMethod(context, [answer, word, lookup = m_constants] {
        QString found;
        const bool isConstant = lookup(word, found);
        const QMutexLocker lock(&answer->mutex);
        answer->found = isConstant;
        answer->value = found;
        answer->done = true;
        answer->ready.wakeAll();
    }, Qt::QueuedConnection);
    // The window may close meanwhile: it terminates the run, which stops the wait.
    QMutexLocker lock(&answer->mutex);
    // terminate() only sets the flag and wakes nobody, so the wait ends every 50 ms to look at it.
    // Testing `done` first covers an answer that came before the wait began.
    while (!answer->done && !m_terminated)
        answer->ready.wait(&answer->mutex, 50);
    value = answer->value;
    return answer->done && answer->found;
}
