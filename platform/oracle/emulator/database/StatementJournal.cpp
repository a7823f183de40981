#include "platform/oracle/emulator/database/StatementJournal.h"

#include <algorithm>

StatementJournal::StatementJournal(qsizetype kept)
    : m_kept(std::max<qsizetype>(kept, 1))
{
}

void StatementJournal::record(const JournalEntry &entry)
{
    const QMutexLocker lock(&m_mutex);
    if (qsizetype(m_entries.size()) >= m_kept)
        m_entries.pop_front();
    m_entries.push_back(entry);
}

QList<JournalEntry> StatementJournal::entries() const
{
    const QMutexLocker lock(&m_mutex);
    return {m_entries.cbegin(), m_entries.cend()};
}

QStringList StatementJournal::statements() const
{
    const QMutexLocker lock(&m_mutex);
    QStringList texts;
    texts.reserve(qsizetype(m_entries.size()));
    for (const JournalEntry &entry : m_entries)
        texts.append(entry.sql);
    return texts;
}

void StatementJournal::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_entries.clear();
}
