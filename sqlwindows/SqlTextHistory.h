#pragma once

#include <QString>
#include <QStringList>

// The SQL window's own history of the texts it ran, stepped through with Previous SQL and Next SQL.
// Holds at most kMaxEntries texts; edits made to an older entry on show are not kept.
class SqlTextHistory
{
public:
    static constexpr int kMaxEntries = 50;

    // At the end of a run: the editor text becomes the newest entry unless it equals it.
    void addRunText(const QString &editorText);
    // Steps back; the current editor text is kept first when the newest entry is on show and differs.
    // Returns the text to show.
    QString previous(const QString &editorText);
    // Steps forward; returns the text to show.
    QString next();

    bool canPrevious() const { return m_canPrevious; }
    bool canNext() const { return m_canNext; }
    const QStringList &entries() const { return m_entries; }
    int index() const { return m_index; }

private:
    void append(const QString &text);

    QStringList m_entries;
    int m_index = -1;
    bool m_canPrevious = false;
    bool m_canNext = false;
};
