/*
 * Builds closures that run dictionary statements on the main session and return their rows.
 * Session address and statement are captured while the closure is being made, so DM, and DM_SPR
 * where a shared query is used, must exist by then. The session is held by bare pointer and has to
 * outlive the read.
 */
#include "editors/framework/PickListReads.h"

#include "core/texts/BuiltInTexts.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

namespace PickListReads {

namespace {

OracleSession &mainSession()
{
    return DM->OraSessionMain;
}

// A copy of the shared query's statement, read on the worker.
Read readOf(const OracleQuery &shared)
{
    return [session = &mainSession(), command = shared.command()] { return ReadRows(*session, command); };
}

} // namespace

Read roles()
{
    return [session = &mainSession(), sql = BuiltInTexts().GetMinSQL(QStringLiteral("GetRoles"))] {
        try {
            return ReadRows(*session, sql);
        } catch (const OracleError &error) {
            // ORA-00942, table or view does not exist, is also what Oracle reports for a view the
            // user has no right to see; other errors go on to the caller.
            if (error.code() != 942)
                throw;
            return ReadRows(*session, TDM_SPR::GrantedRolesSql());
        }
    };
}

Read users()
{
    return readOf(DM_SPR->QUsers);
}

Read systemPrivileges()
{
    return readOf(DM_SPR->Qsystem_privilege_map);
}

Read tablespaces()
{
    return [session = &mainSession()] { return ReadRows(*session, TDM_SPR::TablespacesSql()); };
}

Read directories()
{
    return readOf(DM_SPR->QDirectories);
}

Read tablesForForeignKeys()
{
    return readOf(DM_SPR->QTablesForFK);
}

Read keyColumns(const QString &owner, const QString &table)
{
    // Owner and table are copied into the closure and passed as bind values, not pasted into the
    // statement.
    return [session = &mainSession(), sql = DM_SPR->QColumnsForTable.sql(), owner, table] {
        return ReadRows(*session, sql, {QStringLiteral("o"), QStringLiteral("n")}, {owner, table});
    };
}

QStringList firstColumn(const DictionaryRows &rows)
{
    QStringList values;
    values.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows)
        values.append(row.value(0).toString());
    return values;
}

} // namespace PickListReads
