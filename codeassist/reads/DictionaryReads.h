#pragma once

#include "platform/oracle/session/OracleSession.h"

#include <QHash>
#include <QString>
#include <any>
#include <exception>
#include <functional>
#include <optional>

// One read of the dictionary. It makes statements of its own on the session it is given and
// touches nothing else of the program, so that it may run on a worker thread.
using DictionaryWork = std::function<std::any(OracleSession &session)>;

// What a read gave: its value, or the error it raised.
struct DictionaryAnswer
{
    std::any value;
    std::exception_ptr failure;
};

using DictionaryAnswers = QHash<QString, DictionaryAnswer>;

// Runs a read and keeps what it gave or raised.
DictionaryAnswer RunDictionaryWork(const DictionaryWork &work, OracleSession &session);

// A read that was asked for and not yet made, under the key that names it completely.
struct PendingRead
{
    QString key;
    DictionaryWork work;
};

// The dictionary as code assistance reads it: each read is asked for under a key that names it
// completely (statement text and values) and is answered at once or not at all.
class DictionaryReads
{
public:
    virtual ~DictionaryReads() = default;

    // The read's value, or nullopt when it cannot be had now; raises the read's error.
    template<class T>
    std::optional<T> read(const QString &key, std::function<T(OracleSession &)> work)
    {
        const DictionaryAnswer *answer =
            answerOf(key, [work = std::move(work)](OracleSession &session) { return std::any(work(session)); });
        if (!answer) {
            m_complete = false;
            return std::nullopt;
        }
        if (answer->failure)
            std::rethrow_exception(answer->failure);
        return std::any_cast<T>(answer->value);
    }

    // Every read asked for so far was answered: what was made of them is whole and may be kept.
    bool complete() const { return m_complete; }
    // Reads run on the spot, so lists the data module keeps for the connection may be loaded now.
    virtual bool readsNow() const = 0;

protected:
    virtual const DictionaryAnswer *answerOf(const QString &key, const DictionaryWork &work) = 0;

private:
    bool m_complete = true;
};

// Reads on the spot, on a session the calling thread took without waiting; while another
// thread's call holds the session nothing is read (the answers come from the text and the cache).
class LiveReads : public DictionaryReads
{
public:
    explicit LiveReads(OracleSession &session);

    bool readsNow() const override { return m_readsNow; }

protected:
    const DictionaryAnswer *answerOf(const QString &key, const DictionaryWork &work) override;

private:
    OracleSession &m_session;
    const OracleSession::TryHold m_hold;
    const bool m_readsNow;
    DictionaryAnswer m_last;
};

// Answers from reads a worker made before; the first read it lacks is kept for the worker (later
// ones may depend on it). Without a connected session nothing is kept: there is nothing to wait for.
class PrefetchedReads : public DictionaryReads
{
public:
    PrefetchedReads(const DictionaryAnswers &answers, bool sessionConnected);

    bool readsNow() const override { return false; }
    const std::optional<PendingRead> &missing() const { return m_missing; }

protected:
    const DictionaryAnswer *answerOf(const QString &key, const DictionaryWork &work) override;

private:
    const DictionaryAnswers &m_answers;
    const bool m_sessionConnected;
    std::optional<PendingRead> m_missing;
};
