/*
 * Runs an import in three steps, each started only when the one before lets the run go on:
 * initializing script, rows, finalizing script. The rows go either as generated INSERT scripts
 * through the shared script object or as batches on a prepared cursor. Both ways record counts and
 * the ending error in one result, and a set failure or a requested stop keeps later steps from
 * starting. Whatever the outcome, a run that got past the transaction check ends with a rollback,
 * so only committed work stays.
 */
#include "tools/import/ImportRunner.h"

#include "core/errors/Error.h"
#include "platform/data/DataError.h"
#include "platform/oracle/driver/ArrayBind.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/session/OracleSession.h"
#include "tools/import/ImportSource.h"

ImportRunner::ImportRunner(OracleSession &session, const ImportInsert &insert, const ImportSource &source,
                           ImportRunRequest request)
    : m_session(session)
    , m_insert(insert)
    , m_source(source)
    , m_request(std::move(request))
    , m_script(std::make_unique<OracleScript>(&session))
{
}

// Oracle gives a null transaction id while the session has no transaction, and that reads here as
// an empty string.
bool ImportRunner::transactionOpen(OracleSession &session)
{
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select sys.dbms_transaction.local_transaction_id from dual"));
    query.open();
    return !query.isEmpty() && !query.valueAt(0, 0).toString().isEmpty();
}

ImportRunner::~ImportRunner() = default;

ImportRunResult ImportRunner::run(const Progress &progress)
{
    m_result = {};
    try {
        if (transactionOpen(m_session)) {
            // Returning here also skips the closing rollback, which would otherwise undo the
            // user's own open work.
            m_result.failure = QStringLiteral("Commit or roll back the open transaction first");
            return m_result;
        }
        if (runScript(m_request.initializingScript)) {
            // Script errors that were only logged still count as success, so the rows follow even
            // after a partly failed initializing script.
            const bool imported = m_request.options.arrayDml ? runArray(progress) : runInsertScript(progress);
            if (imported)
                runScript(m_request.finalizingScript);
        }
    } catch (const OracleError &error) {
        m_result.failure = error.message();
    } catch (const DataError &error) { // a source that cannot give its values
        m_result.failure = error.message();
    } catch (const Error &error) {
        m_result.failure = error.message();
    }
    // Breaking a running statement can itself surface as an error. A requested stop therefore
    // wins, and the failure is cleared so that the run is reported as broken and not as failed.
    m_result.broken = stopRequested();
    if (m_result.broken)
        m_result.failure.reset();
    try {
        m_session.rollback();
    } catch (const OracleError &) {
        // A lost session has nothing left to roll back.
    }
    return m_result;
}

void ImportRunner::breakRun()
{
    // The flag is set before the statement is interrupted, so that the error handler already sees
    // it and aborts instead of recording the interruption as an import error.
    m_stop = true;
    m_script->breakExec();
}

// An entry holds four lines and a blank one, such as "Error 2", "Statement 15", the statement's
// text and the message. The number is the run's error count, not the statement's position.
void ImportRunner::logError(const QString &where, const QString &statement, const QString &message)
{
    ++m_result.errors;
    m_result.log += QStringLiteral("Error ") + QString::number(m_result.errors) + QLatin1Char('\n') + where +
                    QLatin1Char('\n') + statement + QLatin1Char('\n') + message + QStringLiteral("\n\n");
}

bool ImportRunner::runScript(const QString &text, bool continues)
{
    if (stopRequested() || m_result.failure)
        return false;
    OracleScript &script = *m_script;
    script.setSql(text);
    // A reference to the member, so that the count outlives this call and the next part of the
    // same script goes on from it.
    int &index = m_scriptIndex;
    if (!continues)
        index = 0;
    bool failed = false;
    // Both handlers hold references to this call's locals, so they are set anew before each
    // execute.
    script.setAfterExecute([&](const ScriptStatement &) {
        ++index;
        ++m_result.statements;
    });
    script.setErrorHandler([&](const ScriptStatement &statement, const OracleError &error) {
        ++index;
        ++m_result.statements;
        if (stopRequested())
            return ScriptErrorAction::Abort;
        // The first error becomes the failure and is not logged; without this option it goes to
        // the log and the script carries on.
        if (m_request.breakOnFirstError) {
            m_result.failure = statement.text(text) + QStringLiteral("\n\n") + error.message();
            failed = true;
            return ScriptErrorAction::Abort;
        }
        logError(QStringLiteral("Statement ") + QString::number(index), statement.text(text), error.message());
        return ScriptErrorAction::Continue;
    });
    script.execute();
    return !failed && !stopRequested();
}

bool ImportRunner::runInsertScript(const Progress &progress)
{
    // Made and sent a part at a time: the whole script of a large source is never held.
    constexpr int partRows = 1000;
    const int rows = m_source.rowCount();
    m_scriptIndex = 0;
    // The end is tested after the part, so an empty source still sends one part, holding just the
    // closing commit. With 2500 rows the parts start at 0, 1000 and 2000, and progress reports
    // 1000, 2000 and 2500.
    for (int first = 0;; first += partRows) {
        if (!runScript(importScriptRows(m_insert, first, partRows, rows, m_request.options), true))
            return false;
        m_result.rows = std::min(first + partRows, rows);
        if (progress)
            progress(m_result.rows);
        if (first + partRows >= rows)
            return true;
    }
}

bool ImportRunner::runArray(const Progress &progress)
{
    // The size is also the loop's step: with 0 the loop below would never move on.
    if (m_request.arraySize <= 0) {
        m_result.failure = QStringLiteral("DML Array Size should be more than 0");
        return false;
    }
    const QString sql = m_insert.arrayStatement();
    std::unique_ptr<DriverCursor> cursor;
    // Prepared once; each batch then executes the same cursor with new values.
    m_session.call(clExecute, [&](DriverConnection &connection) {
        cursor = connection.createCursor();
        cursor->prepare(sql);
    });
    const int rows = m_source.rowCount();
    std::vector<ArrayBind> binds;
    // Same order as the insert's own binds, since the loop below pairs the two lists by index.
    // Values go as strings, and Oracle converts them to the column types.
    for (const ImportInsert::Bind &bind : m_insert.binds())
        binds.push_back({bind.name, OracleType::String, {}});
    for (int first = 0; first < rows; first += m_request.arraySize) {
        if (stopRequested())
            return false;
        // The last batch may be shorter: 12000 rows at size 5000 go as 5000, 5000 and 2000.
        const int count = std::min(m_request.arraySize, rows - first);
        for (size_t b = 0; b < binds.size(); ++b) {
            QVariantList &values = binds[b].values;
            values.clear();
            values.reserve(count);
            const int field = m_insert.binds()[b].sourceField;
            for (int row = first; row < first + count; ++row) {
                // A bind without a source field and an empty text are both sent as null.
                const QString text = field >= 0 ? m_source.text(row, field) : QString();
                values.append(text.isEmpty() ? QVariant() : QVariant(text));
            }
        }
        const ArrayExecuteResult result =
            m_session.call(clExecute, [&](DriverConnection &) { return cursor->executeArray(binds); });
        ++m_result.statements;
        if (!result.errors.empty()) {
            // A batch is one execution: it fails whole, whatever "Break on first error" says. The batches
            // committed before stay; the closing rollback takes this one.
            m_result.failure = result.errors.front().error.message();
            return false;
        }
        m_session.commit();
        // Set after the commit, so in array mode this counts committed rows: if the third batch of
        // 5000 fails, it stays at 10000.
        m_result.rows = first + count;
        if (progress)
            progress(m_result.rows);
    }
    return true;
}
