#pragma once

#include <QString>

class OracleSql;

// Runs a statement on a worker thread while the GUI thread keeps processing events, so that the
// window stays usable and Break reaches the call. Only the worker touches the statement and its
// session until the run returns.
class StatementWorker
{
public:
    // How one run ended: the error's message (empty on success), and for a success with the
    // compilation warning ORA-24344 that warning's text.
    struct Outcome
    {
        QString error;
        QString warning;
        bool failed() const { return !error.isEmpty() || !warning.isEmpty(); }
    };

    explicit StatementWorker(OracleSql &statement)
        : m_statement(statement)
    {
    }

    // Executes the statement and returns when it ended; the events in between are processed.
    Outcome run();
    bool isRunning() const { return m_running; }
    // Ends a running call with ORA-01013; callable any time.
    void breakRun();

private:
    OracleSql &m_statement;
    bool m_running = false;
};
