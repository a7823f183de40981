#include "sqlwindows/SqlTextHistory.h"

void SqlTextHistory::append(const QString &text)
{
    m_entries.append(text);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeFirst();
    m_index = int(m_entries.size()) - 1;
}

void SqlTextHistory::addRunText(const QString &editorText)
{
    if (m_entries.isEmpty()) {
        m_entries.append(editorText);
        m_index = 0;
        return;
    }
    if (m_entries.constLast() == editorText)
        return;
    append(editorText);
    m_canPrevious = true;
    m_canNext = false;
}

QString SqlTextHistory::previous(const QString &editorText)
{
    if (m_entries.isEmpty())
        return editorText;
    if (m_index == m_entries.size() - 1 && m_entries.at(m_index) != editorText)
        append(editorText);
    if (m_index > 0)
        --m_index;
    m_canNext = true;
    m_canPrevious = m_index > 0;
    return m_entries.at(m_index);
}

QString SqlTextHistory::next()
{
    if (m_entries.isEmpty())
        return {};
    if (m_index < m_entries.size() - 1)
        ++m_index;
    m_canNext = m_index < m_entries.size() - 1;
    m_canPrevious = true;
    return m_entries.at(m_index);
}
