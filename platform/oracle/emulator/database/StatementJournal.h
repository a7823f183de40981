#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <deque>

// One statement a session sent to the emulator.
struct JournalEntry
{
    int sessionId = 0;
    QString userName;
    QString sql;                  // as the session sent it
    QMap<QString, QVariant> binds; // in values by upper-case name
    int sqlFunctionCode = 0;
    int errorCode = 0;            // 0 when it succeeded
    QDateTime time;
};

// The newest statements executed on one emulated database, in order; for tests that check what the
// program sent and for the monitor report. It keeps the newest `kept`: the journal lives as long as
// the database does, through however long a session. Thread-safe.
class StatementJournal
{
public:
    explicit StatementJournal(qsizetype kept = 100'000);

    void record(const JournalEntry &entry);
    QList<JournalEntry> entries() const;
    // The texts alone, oldest first.
    QStringList statements() const;
    void clear();

private:
    const qsizetype m_kept;
    mutable QMutex m_mutex;
    // Grows and drops its oldest in blocks: no statement is ever moved, so recording one costs
    // the same however many came before.
    std::deque<JournalEntry> m_entries;
};
