#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <list>

// How a statement text is known in the SQL area: ids derived from the text alone, so the same text
// has the same ids in every session and every run.
struct SqlIdentity
{
    QString sqlId;          // 13 characters
    qint64 hashValue = 0;   // unsigned 32 bits
    QByteArray address;     // 8 bytes, shown as hex

    static SqlIdentity of(const QString &text);
};

// One statement text of the SQL area with what its executions did.
struct SqlAreaEntry
{
    QString text;
    SqlIdentity identity;
    int commandType = 0;
    QString parsingSchema;
    qint64 executions = 0;
    qint64 rowsProcessed = 0;
    qint64 elapsedMicros = 0;
    qint64 firstLoadMs = 0;  // since the epoch
    qint64 lastActiveMs = 0;
};

// The statements the database ran, the most recently used first, at most Capacity texts: the least
// recently used text goes when a new one comes. Any thread; each call is atomic.
class SqlArea
{
public:
    static constexpr int Capacity = 2000;

    // The text is in use now (its first use adds it): it becomes the newest.
    void use(const QString &text, int commandType, const QString &schema);
    // An execution of the text ended after `elapsedMicros`, having processed `rows`.
    void noteExecution(const QString &text, qint64 rows, qint64 elapsedMicros);
    // Rows fetched later from an execution of the text.
    void addRows(const QString &text, qint64 rows);
    // The entries, the newest first.
    QList<SqlAreaEntry> entries() const;

private:
    SqlAreaEntry *find(const QString &text);

    mutable QMutex m_mutex;
    std::list<SqlAreaEntry> m_entries; // newest first
    QHash<QString, std::list<SqlAreaEntry>::iterator> m_byText;
};
