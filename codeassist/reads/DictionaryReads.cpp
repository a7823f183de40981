/*
 * Supplies the two ways of answering a dictionary read: LiveReads runs it immediately on a session
 * it holds, PrefetchedReads looks it up among earlier answers and notes the first one lacking.
 * Both return a pointer that DictionaryReads::read uses at once, or null when there is no answer.
 */
#include "codeassist/reads/DictionaryReads.h"

// Catching everything lets an error travel from a worker as data; read raises it again in the
// thread that asked.
DictionaryAnswer RunDictionaryWork(const DictionaryWork &work, OracleSession &session)
{
    DictionaryAnswer answer;
    try {
        answer.value = work(session);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    return answer;
}

// The hold lasts as long as this object. m_readsNow is computed from m_hold, so m_hold must stay
// declared before it.
LiveReads::LiveReads(OracleSession &session)
    : m_session(session)
    , m_hold(session)
    , m_readsNow(m_hold.held() && session.isConnected())
{
}

// The key is ignored and nothing is reused: asking twice runs the work twice. The pointer is valid
// only until the next call overwrites m_last.
const DictionaryAnswer *LiveReads::answerOf(const QString &, const DictionaryWork &work)
{
    if (!m_readsNow)
        return nullptr;
    m_last = RunDictionaryWork(work, m_session);
    return &m_last;
}

// The answers are kept by reference and must outlive this object unchanged.
PrefetchedReads::PrefetchedReads(const DictionaryAnswers &answers, bool sessionConnected)
    : m_answers(answers)
    , m_sessionConnected(sessionConnected)
{
}

const DictionaryAnswer *PrefetchedReads::answerOf(const QString &key, const DictionaryWork &work)
{
    const auto found = m_answers.constFind(key);
    if (found != m_answers.cend())
        return &*found;
    if (m_sessionConnected && !m_missing)
        m_missing = PendingRead{key, work};
    return nullptr;
}
