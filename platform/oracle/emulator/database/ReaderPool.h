#pragma once

#include <QMutex>
#include <memory>
#include <vector>

class EmulatorSession;
class ReaderConnection;

// Prepared reader connections that ended sessions left behind, for the sessions that come next:
// preparing one reads the whole dictionary into a fresh connection, which a window opening its own
// session would otherwise wait for before its first query. Any thread may take and give.
class ReaderPool
{
public:
    ReaderPool();
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    // A kept connection now answering for `session`, or null when none is kept.
    std::unique_ptr<ReaderConnection> take(const EmulatorSession &session);
    // Keeps the connection of an ending session, up to the few the pool holds; the rest close.
    void give(std::unique_ptr<ReaderConnection> reader);
    // Closes the kept connections (before the database file goes).
    void clear();

private:
    QMutex m_mutex;
    std::vector<std::unique_ptr<ReaderConnection>> m_spare;
};
