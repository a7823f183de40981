#include "platform/oracle/emulator/StatementJournal.h"

#include <algorithm>

StatementJournal::StatementJournal(qsizetype kept)
    : m_kept(std::max<qsizetype>(kept, 1))
{
}

void StatementJournal::record(const JournalEntry &entry)
{
    const QMutexLocker lock(&m_mutex);
    // The oldest go an eighth at a time, so that dropping them costs little per statement.
    if (m_entries.size() >= m_kept + m_kept / 8)
        m_entries.remove(0, m_entries.size() - m_kept + 1);
    m_entries.append(entry);
}

QList<JournalEntry> StatementJournal::entries() const
{
    const QMutexLocker lock(&m_mutex);
    return m_entries;
}

QStringList StatementJournal::statements() const
{
    const QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (const JournalEntry &entry : m_entries)
        texts.append(entry.sql);
    return texts;
}

void StatementJournal::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_entries.clear();
}
