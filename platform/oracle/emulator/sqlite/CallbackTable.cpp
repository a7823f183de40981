#include "platform/oracle/emulator/sqlite/CallbackTable.h"

#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <sqlite3.h>

namespace {

struct TableSource
{
    QByteArray declaration;
    std::function<CallbackTable::Rows()> rows;
};

struct CallbackVtab : sqlite3_vtab
{
    const TableSource *source = nullptr;
};

struct CallbackCursor : sqlite3_vtab_cursor
{
    CallbackTable::Rows rows;
    qsizetype next = 0;
};

int connectTable(sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **table, char **)
{
    const auto *source = static_cast<const TableSource *>(aux);
    const int rc = sqlite3_declare_vtab(db, source->declaration.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto *vtab = new CallbackVtab{};
    vtab->source = source;
    *table = vtab;
    return SQLITE_OK;
}

int disconnectTable(sqlite3_vtab *table)
{
    delete static_cast<CallbackVtab *>(table);
    return SQLITE_OK;
}

// Every scan reads all rows; SQLite filters them itself.
int bestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    info->estimatedCost = 1000;
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = new CallbackCursor{};
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cursor)
{
    delete static_cast<CallbackCursor *>(cursor);
    return SQLITE_OK;
}

int filterRows(sqlite3_vtab_cursor *base, int, const char *, int, sqlite3_value **)
{
    auto *cursor = static_cast<CallbackCursor *>(base);
    try {
        cursor->rows = static_cast<CallbackVtab *>(base->pVtab)->source->rows();
    } catch (...) {
        sqlite3_free(base->pVtab->zErrMsg);
        base->pVtab->zErrMsg = sqlite3_mprintf("%s", oracleErrorOf(std::current_exception()).message().toUtf8().constData());
        return SQLITE_ERROR;
    }
    cursor->next = 0;
    return SQLITE_OK;
}

int nextRow(sqlite3_vtab_cursor *cursor)
{
    ++static_cast<CallbackCursor *>(cursor)->next;
    return SQLITE_OK;
}

int endOfRows(sqlite3_vtab_cursor *base)
{
    const auto *cursor = static_cast<CallbackCursor *>(base);
    return cursor->next >= cursor->rows.size();
}

int columnValue(sqlite3_vtab_cursor *base, sqlite3_context *context, int column)
{
    const auto *cursor = static_cast<CallbackCursor *>(base);
    const QVariantList &row = cursor->rows.at(cursor->next);
    guardedSqliteCall(context, [&] { resultFromVariant(context, column < row.size() ? row.at(column) : QVariant()); });
    return SQLITE_OK;
}

int rowId(sqlite3_vtab_cursor *base, sqlite3_int64 *id)
{
    *id = static_cast<CallbackCursor *>(base)->next + 1;
    return SQLITE_OK;
}

constexpr sqlite3_module callbackModule = {
    0,       nullptr,      connectTable, bestIndex, disconnectTable, disconnectTable, openCursor, closeCursor,
    filterRows, nextRow,   endOfRows,    columnValue, rowId,         nullptr,         nullptr,    nullptr,
    nullptr, nullptr,      nullptr,      nullptr,   nullptr,         nullptr,         nullptr,    nullptr,
};

void deleteSource(void *source)
{
    delete static_cast<TableSource *>(source);
}

} // namespace

namespace CallbackTable {

void registerTable(sqlite3 *db, const char *name, const QStringList &columns, std::function<Rows()> rows)
{
    auto *source = new TableSource{QByteArray("CREATE TABLE x (").append(columns.join(QLatin1StringView(", ")).toUtf8()).append(')'),
                                   std::move(rows)};
    sqlite3_create_module_v2(db, name, &callbackModule, source, deleteSource);
}

} // namespace CallbackTable
