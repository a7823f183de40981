#pragma once

#include <QByteArray>
#include <QSet>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;
class ExternalTableNames;
class RewrittenSql;

// Keeps the emulator's own tables (emu_*) and SQLite's (sqlite_*, the pragma tables) out of reach of
// the user's SQL: while a user's statement compiles, an authorizer on the connection refuses them,
// except where a dictionary view reads them. Every text that came from the user compiles through
// prepareUserSql or runUserSql; the emulator's own statements compile unguarded. A user's statement that
// reads or writes an external table fails to compile too, with the error Oracle gives when it runs.
class CatalogGuard
{
public:
    CatalogGuard(sqlite3 *db, const ExternalTableNames *externalTables);
    ~CatalogGuard();
    CatalogGuard(const CatalogGuard &) = delete;
    CatalogGuard &operator=(const CatalogGuard &) = delete;

    // Reads the views through which the user reads the catalog (the temporary views made on open) and
    // the catalog's tables as the connection holds them.
    void readSchema();
    bool isDictionaryView(const char *name) const { return m_dictionaryViews.contains(QByteArray(name)); }
    // Whether SQLite text names a dictionary view (as the rewriter writes it, quoted).
    bool namesDictionaryView(const char *text) const;
    // Whether `name`, in any letter case, is a table of the catalog or of SQLite.
    bool isInternalTable(const char *name) const;
    bool isExternalTable(const char *name) const;

private:
    sqlite3 *m_db;
    const ExternalTableNames *m_externalTables;
    QSet<QByteArray> m_dictionaryViews;
    QSet<QByteArray> m_internalTables; // lower case
};

// Whether `name` is named like a table of the emulator (emu_*) or of SQLite itself, in any letter case.
bool isInternalTableName(const char *name);

// Compiles one rewritten statement of the user's under the guard; raises OracleError as SQLite's failure
// reads in Oracle's words (ORA-00942 for a table out of reach, ORA-00911 for text after the statement).
// Null for a text without a statement.
// `prepare`, when given, compiles in place of sqlite3_prepare_v2, with its arguments.
using SqlitePrepare = std::function<int(sqlite3 *db, const char *text, int size, sqlite3_stmt **statement, const char **tail)>;
sqlite3_stmt *prepareUserSql(sqlite3 *db, const RewrittenSql &sql, const SqlitePrepare &prepare = {});
// Compiles the user's statements of `sql` under the guard and runs each to its end.
void runUserSql(sqlite3 *db, const RewrittenSql &sql);
