#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

struct sqlite3;

// A table whose rows C++ hands out when a statement reads it: SQLite's eponymous virtual table
// `name`, read whole at each scan. The emulator's live state (sessions, the SQL area) is read
// through it, so keeping that state costs no SQLite write per call.
namespace CallbackTable {

using Rows = QList<QVariantList>;

// `columns` are "NAME TYPE" declarations; each row holds one value per column. The rows function
// runs while a statement steps, under the database lock.
void registerTable(sqlite3 *db, const char *name, const QStringList &columns, std::function<Rows()> rows);

} // namespace CallbackTable
