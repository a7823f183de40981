#include "platform/oracle/emulator/sqlite/ExternalTableNames.h"

#include <sqlite3.h>

void ExternalTableNames::reload(sqlite3 *db)
{
    QSet<QByteArray> names;
    sqlite3_stmt *tables = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT lower(OWNER || '.' || TABLE_NAME) FROM emu_external_tables", -1, &tables, nullptr) == SQLITE_OK) {
        while (sqlite3_step(tables) == SQLITE_ROW)
            names.insert(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0))));
    }
    sqlite3_finalize(tables);
    const QMutexLocker lock(&m_mutex);
    m_names = std::move(names);
    m_any = !m_names.isEmpty();
}

bool ExternalTableNames::contains(const char *name) const
{
    if (!m_any || !name)
        return false;
    const QMutexLocker lock(&m_mutex);
    return m_names.contains(QByteArray(name).toLower());
}
