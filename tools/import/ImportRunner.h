#pragma once

#include "tools/import/ImportScript.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ImportSource;
class OracleScript;
class OracleSession;

// What a run does and with what.
struct ImportRunRequest
{
    QString initializingScript;
    QString finalizingScript;
    ImportScriptOptions options;
    int arraySize = 5000;
    bool breakOnFirstError = true;
};

struct ImportRunResult
{
    int statements = 0; // run in the three scripts (an array execute counts as one)
    int errors = 0;
    QString log;        // an entry per error, when the run went on after errors
    // The error that ended the run, as it is shown; a run that stops early shows no summary.
    std::optional<QString> failure;
    bool broken = false; // ended by Break
    qint64 rows = 0;     // source rows sent
};

// Runs an import on a session: the initializing script, the rows (an INSERT script, or one array
// INSERT in batches with a commit after each), the finalizing script; then rolls back what is left
// uncommitted. It refuses to start while the session holds a transaction of other work, which its
// commits would take along. Runs on the calling thread (a worker): the source is only read.
class ImportRunner
{
public:
    using Progress = std::function<void(qint64 rows)>;

    ImportRunner(OracleSession &session, const ImportInsert &insert, const ImportSource &source, ImportRunRequest request);

    ~ImportRunner();

    ImportRunResult run(const Progress &progress = {});
    // Ends the run at its next statement or batch; callable from any thread.
    void breakRun();

    // Whether the session holds uncommitted work.
    static bool transactionOpen(OracleSession &session);

private:
    // False when the run is to stop. A script that `continues` the one before counts its statements on.
    bool runScript(const QString &script, bool continues = false);
    bool runArray(const Progress &progress);
    bool runInsertScript(const Progress &progress);
    void logError(const QString &where, const QString &statement, const QString &message);
    bool stopRequested() const { return m_stop.load(); }

    OracleSession &m_session;
    const ImportInsert &m_insert;
    const ImportSource &m_source;
    const ImportRunRequest m_request;
    ImportRunResult m_result;
    std::atomic<bool> m_stop = false;
    int m_scriptIndex = 0; // statements of the script under way, for the error log
    // One script object for the three scripts, so that Break reaches whichever runs.
    const std::unique_ptr<OracleScript> m_script;
};
