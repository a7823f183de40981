/*
 * Answers requests by running their pass repeatedly, fetching one missing dictionary read on a
 * worker between runs. submit runs the first pass; a missing read goes through startRead to the
 * worker, and readDone adds the answer and runs the pass again. m_inFlight marks the single read
 * under way, m_queued holds at most one waiting request, and the generation number tells whether a
 * returning request is still the newest. All of this state belongs to the GUI thread; the worker
 * shares only the session and the give-up flag.
 */
#include "codeassist/reads/BackgroundReads.h"

#include "platform/tasks/WorkerThreads.h"

#include <QThread>

namespace {

// A pass that keeps asking for more is answered with what it has.
constexpr int kMaxReadsPerRequest = 64;
// Also roughly how long a raised give-up flag can go unnoticed while another thread holds the
// session.
constexpr int kSessionPollMs = 10;

// Runs the read once the session is free; polls rather than blocks so that a read whose request
// is gone need not wait for another thread's long call.
DictionaryAnswer readWhenFree(OracleSession &session, const DictionaryWork &work, const std::atomic<bool> &giveUp)
{
    // The flag is looked at only after a failed try, so a free session still runs the read. The
    // empty answer on giving up holds neither value nor error and must not reach a pass; the
    // destructor, which raises the flag, disconnects readDone first.
    for (;;) {
        {
            const OracleSession::TryHold hold(session);
            if (hold.held())
                return RunDictionaryWork(work, session);
        }
        if (giveUp)
            return {};
        QThread::msleep(kSessionPollMs);
    }
}

// The type of a stored exception can be learned only by throwing it again. Any other error counts
// as an ordinary answer, which the pass will meet when it asks for that read.
bool lostConnection(const DictionaryAnswer &answer)
{
    if (!answer.failure)
        return false;
    try {
        std::rethrow_exception(answer.failure);
    } catch (const OracleError &error) {
        return error.isConnectionLoss();
    } catch (...) {
        return false;
    }
}

} // namespace

BackgroundReads::BackgroundReads(OracleSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &BackgroundReads::readDone);
}

BackgroundReads::~BackgroundReads()
{
    // Disconnecting comes first so that readDone cannot run on a half-destroyed object. The wait
    // must follow because the worker uses the session by reference. m_giveUp is null until a first
    // read has started.
    m_watcher.disconnect(this);
    if (m_giveUp)
        m_giveUp->store(true);
    m_watcher.waitForFinished();
}

void BackgroundReads::submit(Pass pass, Answered answered)
{
    // Raising the generation makes the request in flight outdated, even if this one is answered at
    // once.
    Request request{std::move(pass), std::move(answered), {}, ++m_generation};
    m_queued.reset();
    answerOrRead(std::move(request), true);
}

// The limit is tested after the pass: with 63 answers one more read may start, with 64 the missing
// one is dropped and the request counts as answered.
std::optional<PendingRead> BackgroundReads::runPass(const Request &request, bool mayRead) const
{
    PrefetchedReads reads(request.answers, mayRead && m_session.isConnected());
    request.pass(reads);
    if (request.answers.size() >= kMaxReadsPerRequest)
        return std::nullopt;
    return reads.missing();
}

void BackgroundReads::answerOrRead(Request request, bool mayRead)
{
    std::optional<PendingRead> read = runPass(request, mayRead);
    if (!read) {
        request.answered();
        return;
    }
    if (m_inFlight)
        m_queued.emplace(std::move(request), std::move(*read));
    else
        startRead(std::move(request), std::move(*read));
}

void BackgroundReads::startRead(Request request, PendingRead read)
{
    // Each read gets a fresh flag, shared with the worker.
    m_inFlight = std::move(request);
    m_inFlightKey = read.key;
    m_giveUp = std::make_shared<std::atomic<bool>>(false);
    m_watcher.setFuture(runOnWorker([&session = m_session, work = std::move(read.work), giveUp = m_giveUp] {
        return readWhenFree(session, work, *giveUp);
    }));
}

void BackgroundReads::readDone()
{
    // The slot is emptied before the pass runs again, so that the request's next read starts
    // directly instead of queueing behind itself.
    Request request = std::move(*m_inFlight);
    m_inFlight.reset();
    // A queued request is always newer than the one in flight, so when the generations match
    // nothing is queued and returning early loses nothing.
    if (request.generation == m_generation) {
        const DictionaryAnswer answer = m_watcher.result();
        // After a lost connection the pass meets the loss once and answers from what it has.
        const bool mayRead = !lostConnection(answer);
        request.answers.insert(m_inFlightKey, answer);
        answerOrRead(std::move(request), mayRead);
        return;
    }
    if (m_queued) {
        auto [queued, read] = std::move(*m_queued);
        m_queued.reset();
        startRead(std::move(queued), std::move(read));
    }
}
