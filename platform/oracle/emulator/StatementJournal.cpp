#include "platform/oracle/emulator/StatementJournal.h"

void StatementJournal::record(const JournalEntry &entry)
{
    const QMutexLocker lock(&m_mutex);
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
