#pragma once

#include "objects/find/FindOptions.h"
#include "objects/find/FoundRows.h"
#include "platform/oracle/session/SessionRuns.h"

#include <QEvent>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>

class ObjectSearch;

// Posted to the window when a search run has ended (its number is the window message's). It names
// the run, so that the end of a run the window has already completed is not taken for the next one.
inline constexpr QEvent::Type FindExecThreadCompletionEvent = QEvent::Type(38208);
class FindRunEndEvent : public QEvent
{
public:
    explicit FindRunEndEvent(int runId) : QEvent(FindExecThreadCompletionEvent), runId(runId) {}
    const int runId;
};
// Posted when a kind has added or changed rows that the window has not taken yet.
QEvent::Type FindRowsBatchEvent();

// The worker of one search run: runs the search on the window's queries and hands the rows over in
// batches, one per kind. It shows nothing: a failure is kept in `s` (empty after a success or a
// break) for the window to report. Its last act is posting the completion event. Until then the
// session is marked as the run of the window named `holder`: other windows on it answer at once.
class TFindExecThread : public QThread
{
public:
    TFindExecThread(ObjectSearch &search, FindOptions options, QObject &window, const OracleSession *session,
                    const QString &holder);

    // Distinct for every worker of the process.
    const int runId;

    // GUI thread: asks the run to stop after the current row and breaks the running call.
    void breakRun();
    bool breakRequested() const { return m_stop; }

    // The rows found since the last call.
    std::vector<FoundRows::Batch> takeBatches();

    QString s;

protected:
    void run() override;

private:
    void publish();

    ObjectSearch &m_search;
    const FindOptions m_options;
    QObject &m_window;
    FoundRows m_rows;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<FoundRows::Batch> m_batches;
    std::optional<SessionRunScope> m_sessionRun;
};
