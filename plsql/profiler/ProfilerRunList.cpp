#include "plsql/profiler/ProfilerRunList.h"

#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/profiler/ProfilerTexts.h"

std::vector<ProfilerRunList::Run> ProfilerRunList::read(OracleSession &session)
{
    OracleQuery query(&session);
    query.setSql(ProfilerTexts::RunList);
    query.setFetchAll(true);
    query.open();
    std::vector<Run> runs;
    for (query.first(); !query.eof(); query.next())
        runs.push_back({query.fieldByName(QStringLiteral("RUNID")).value().toLongLong(),
                        query.fieldByName(QStringLiteral("RUN_COMMENT")).value().toString()});
    return runs;
}

void ProfilerRunList::setRuns(std::vector<Run> runs)
{
    m_runs = std::move(runs);
    m_opened = true;
    Q_EMIT refreshed();
}

namespace {

void runAutonomous(OracleSession &session, const QString &block, qint64 runId, const QString *comment)
{
    OracleSql statement(&session);
    statement.setSql(block);
    BindValue &run = statement.paramByName(QStringLiteral("n"));
    run.type = OracleType::Integer;
    run.value = runId;
    if (comment)
        statement.paramByName(QStringLiteral("c")).value = *comment;
    statement.execute();
}

} // namespace

void DeleteProfilerRun(OracleSession &session, qint64 runId)
{
    runAutonomous(session, ProfilerTexts::DeleteRun, runId, nullptr);
}

void RenameProfilerRun(OracleSession &session, qint64 runId, const QString &comment)
{
    runAutonomous(session, ProfilerTexts::RenameRun, runId, &comment);
}
