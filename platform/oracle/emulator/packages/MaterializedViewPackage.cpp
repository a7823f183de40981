#include "platform/oracle/emulator/packages/MaterializedViewPackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/ddl/MaterializedViews.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"

void registerMaterializedViewPackage(EmulatorDatabase &database)
{
    const QStringList parameters = QString::fromLatin1("LIST METHOD ROLLBACK_SEG PUSH_DEFERRED_RPC REFRESH_AFTER_ERRORS PURGE_OPTION "
                                                       "PARALLELISM HEAP_SIZE ATOMIC_REFRESH NESTED OUT_OF_PLACE")
                                       .split(u' ');
    const EmulatedRoutine refresh = emulatedProcedure(parameters, QList<bool>(parameters.size(), false), [](RoutineContext &c) {
        for (const QString &name : c.argument(0).toString().split(u',', Qt::SkipEmptyParts))
            refreshMaterializedView(c.session(), objectNameArgument(name, c.session().schema()));
    });
    database.registerRoutine(QStringLiteral("DBMS_MVIEW.REFRESH"), refresh);
    database.registerRoutine(QStringLiteral("DBMS_SNAPSHOT.REFRESH"), refresh);
}
