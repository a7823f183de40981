#pragma once

#include "objects/find/FindOptions.h"
#include "objects/find/FindStatements.h"
#include "platform/oracle/query/OracleQuery.h"

#include <atomic>
#include <functional>

class FoundRows;
class OracleSession;

// Runs the enabled kinds of an object search one after another on a session and collects their hits.
// Meant for a worker thread: it touches no widget, and breakExec may come from any thread.
class ObjectSearch
{
public:
    explicit ObjectSearch(OracleSession *session);

    // Runs the search into `rows`; `kindDone` is called after each kind. Stops after the current kind
    // (or row) once `stop` is set. A failing query ends the run with its error.
    void run(const FindOptions &options, FoundRows &rows, const std::function<void()> &kindDone,
             const std::atomic<bool> &stop);
    // Ends the running call with ORA-01013; errors of the break itself are ignored.
    void breakExec();

    // Whether the last run found the DBA source view unreadable and read all_source instead.
    bool dbaSourceFailed() const { return m_dbaSourceFailed; }

    OracleQuery &query() { return m_query; }

private:
    void runKind(FindKind kind, FoundRows &rows);
    void open(const FindStatement &statement);
    QString text(int field) const;

    void findInObjectNames(FoundRows &rows);
    void findInSources(FoundRows &rows);
    void findInViewTexts(FoundRows &rows, const QString &type);
    void findInTableParts(FindKind kind, FoundRows &rows);
    void findInSchedulers(FoundRows &rows);
    bool passes(const QString &value, bool mustContain = false) const;

    OracleQuery m_query;
    const FindOptions *m_options = nullptr;
    const std::atomic<bool> *m_stop = nullptr;
    QString m_text;
    bool m_dbaSourceFailed = false;
};
