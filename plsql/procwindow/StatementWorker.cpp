#include "plsql/procwindow/StatementWorker.h"

#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/statement/OracleSql.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/ErrorText.h"

#include <QFutureWatcher>
#include <QScopeGuard>

namespace {

constexpr int kCompilationWarning = 24344;

StatementWorker::Outcome executeOnWorker(OracleSql &statement)
{
    StatementWorker::Outcome outcome;
    try {
        statement.execute();
        if (statement.warning() && statement.warning()->code() == kCompilationWarning)
            outcome.warning = statement.warning()->message();
    } catch (const std::exception &error) {
        outcome.error = errorMessage(error);
    }
    return outcome;
}

} // namespace

StatementWorker::Outcome StatementWorker::run()
{
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    QFutureWatcher<Outcome> watcher;
    SessionRunWait wait(m_statement.session());
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &wait, &SessionRunWait::finish);
    watcher.setFuture(runOnWorker([&statement = m_statement] { return executeOnWorker(statement); }));
    if (!watcher.isFinished())
        wait.exec();
    return watcher.result();
}

void StatementWorker::breakRun()
{
    if (m_running)
        m_statement.breakExec();
}
