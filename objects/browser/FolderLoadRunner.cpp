#include "objects/browser/FolderLoadRunner.h"

#include "core/errors/Error.h"
#include "platform/data/DataError.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"

namespace {

FolderRows readRows(OracleSession &session, const FolderQuery &statement)
{
    OracleQuery query(&session);
    query.setSql(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.paramByName(it.key()).value = it.value();
    query.setFetchAll(true);
    query.open();
    FolderRows rows;
    for (const ColumnInfo &column : query.columns())
        rows.columns.append(column.name.toUpper());
    rows.rows.reserve(query.recordCount());
    for (int row = 0; row < query.recordCount(); ++row)
        rows.rows.append(query.valuesAt(row));
    return rows;
}

// The error text of a failed statement, or an empty string when it ran.
template<class Read>
QString attempt(Read &&read)
{
    try {
        read();
        return {};
    } catch (const OracleError &error) {
        return error.message();
    } catch (const Error &error) {
        return error.message();
    } catch (const DataError &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

bool fallbackApplies(FolderFallback rule, const QString &error)
{
    switch (rule) {
    case FolderFallback::None: return false;
    case FolderFallback::UsersWithoutDba: return error.contains(QLatin1String("ORA-00942"));
    // A DBA view is given up only when the user may not read it; a break or a lost connection is no
    // reason to stop using it.
    case FolderFallback::DbaObjects:
    case FolderFallback::DbaJobs:
        return error.contains(QLatin1String("ORA-00942")) || error.contains(QLatin1String("ORA-01031"));
    case FolderFallback::UserRecycleBin: return true;
    }
    return false;
}

} // namespace

FolderLoadResult runFolderLoad(OracleSession &session, const FolderLoad &load)
{
    FolderLoadResult result;
    for (const FolderStep &step : load.steps) {
        FolderRows rows;
        bool usedFallback = false;
        QString error = attempt([&] { rows = readRows(session, step.query); });
        QString failedSql = step.query.sql;
        if (!error.isEmpty() && step.fallback && fallbackApplies(step.rule, error)) {
            usedFallback = true;
            failedSql = step.fallback->sql;
            error = attempt([&] { rows = readRows(session, *step.fallback); });
        }
        if (!error.isEmpty() && step.optional)
            error.clear();
        if (!error.isEmpty()) {
            result.error = step.errorShowsStatement ? error + QLatin1Char('\n') + failedSql : error;
            return result;
        }
        result.results.append(std::move(rows));
        result.usedFallback.append(usedFallback);
    }
    return result;
}
