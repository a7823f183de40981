// The emulator's composition root: the one file that includes the layers above the database, to
// install them in each database as it opens. Below it, each layer includes only those beneath.
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/ddl/TypedColumns.h"
#include "platform/oracle/emulator/packages/BuiltinRoutines.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlSqlFunctions.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QFileInfo>

std::shared_ptr<EmulatorDatabase> EmulatorDatabase::createInMemory()
{
    return withUpperLayers(openConnection(temporaryFile(), true, Storage::Temporary));
}

std::shared_ptr<EmulatorDatabase> EmulatorDatabase::openFile(const QString &path)
{
    const QFileInfo file(path);
    return withUpperLayers(openConnection(path, !file.exists() || file.size() == 0, Storage::File));
}

std::shared_ptr<EmulatorDatabase> EmulatorDatabase::withUpperLayers(std::shared_ptr<EmulatorDatabase> database)
{
    database->m_statements = &preparedStatementRunner();
    database->m_plsql = &plsql::interpreterEngine();
    registerBuiltinRoutines(*database);
    registerCatalogStoredFunctions(*database);
    // A file written before columns were typed gets its triggers, and its rows converted, once.
    SqliteSavepoint typing(database->handle(), "emu_typed_columns");
    TypedColumns::sync(database->handle());
    typing.keep();
    return database;
}
