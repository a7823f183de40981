#pragma once

#include "codeassist/reads/DictionaryReads.h"

#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Answers the requests of typing-triggered code assistance without the GUI thread ever waiting
// for the session. A request is a pass over the text and the cache that asks for dictionary reads;
// each read it lacks runs on a worker with statements of its own on the session, then the pass
// runs again on the GUI thread with the answers so far, until it lacks none.
//
// One request at a time has a read on the worker; a newer request replaces a queued one, and a
// request overtaken by a newer one is dropped when its read comes back, unanswered.
class BackgroundReads : public QObject
{
    Q_OBJECT

public:
    // Runs on the GUI thread with the answers so far; handles its own errors.
    using Pass = std::function<void(DictionaryReads &reads)>;
    // Called on the GUI thread after a pass that lacked no read.
    using Answered = std::function<void()>;

    explicit BackgroundReads(OracleSession &session, QObject *parent = nullptr);
    // Gives up a read still waiting for the session; waits for one running on it.
    ~BackgroundReads() override;

    // Runs the request's first pass now: answered at once when the text and the cache suffice.
    void submit(Pass pass, Answered answered);
    // A read is on the worker.
    bool busy() const { return m_inFlight.has_value(); }

private:
    struct Request
    {
        Pass pass;
        Answered answered;
        DictionaryAnswers answers;
        quint64 generation = 0;
    };

    // Runs the pass; the read it lacks, if any (none unless mayRead).
    std::optional<PendingRead> runPass(const Request &request, bool mayRead) const;
    void answerOrRead(Request request, bool mayRead);
    void startRead(Request request, PendingRead read);
    void readDone();

    OracleSession &m_session;
    QFutureWatcher<DictionaryAnswer> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_giveUp;
    quint64 m_generation = 0;
    std::optional<Request> m_inFlight;
    QString m_inFlightKey;
    std::optional<std::pair<Request, PendingRead>> m_queued;
};
