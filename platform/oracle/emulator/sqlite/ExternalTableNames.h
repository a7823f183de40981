#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSet>

#include <atomic>

struct sqlite3;

// The SQLite names of the database's external tables, whose rows Demo cannot read or write: every
// connection's CatalogGuard asks while a user's statement compiles, the shared connection rereads them
// after table DDL.
class ExternalTableNames
{
public:
    // Reads the names from the catalog through `db`.
    void reload(sqlite3 *db);
    // Whether `name` (a table as SQLite names it, in any letter case) is one of them.
    bool contains(const char *name) const;

private:
    mutable QMutex m_mutex;
    QSet<QByteArray> m_names; // lower case
    std::atomic<bool> m_any{false};
};
