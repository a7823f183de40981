#include "plsql/debug/DebugServerCalls.h"

#include "core/errors/Error.h"

#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/debug/DebugTexts.h"

namespace {

void setParam(OracleSql &statement, const char *name, const QVariant &value)
{
    statement.paramByName(QString::fromLatin1(name)).value = value;
}

QVariant paramValue(OracleSql &statement, const char *name)
{
    return statement.paramByName(QString::fromLatin1(name)).value;
}

void bindUnit(OracleSql &statement, const DebugUnitRef &unit)
{
    setParam(statement, "o", unit.owner);
    setParam(statement, "n", unit.name);
    setParam(statement, "ns", unit.nameSpace);
}

} // namespace

QString DebugServerCalls::debugOn(int serverMajorVersion) const
{
    OracleSql statement(&m_session);
    DebugTexts::debugOn().applyTo(statement);
    statement.command().setMacro(QStringLiteral("up_ver_10"), DebugTexts::upVer10(serverMajorVersion));
    statement.execute();
    return paramValue(statement, "id").toString();
}

void DebugServerCalls::execute(const QString &sql) const
{
    OracleSql statement(&m_session);
    statement.setSql(sql);
    statement.execute();
}

void DebugServerCalls::attach(const QString &debugSessionId) const
{
    OracleSql statement(&m_session);
    DebugTexts::attachSession().applyTo(statement);
    setParam(statement, "debug_session_id", debugSessionId);
    statement.execute();
}

void DebugServerCalls::detach() const
{
    OracleSql statement(&m_session);
    DebugTexts::detachSession().applyTo(statement);
    statement.execute();
}

void DebugServerCalls::synchContinue(DebugRuntimeInfo &info, int breakflags, bool sync) const
{
    OracleSql statement(&m_session);
    DebugTexts::synchContinue().applyTo(statement);
    setParam(statement, "program_namespace", info.programNamespace);
    setParam(statement, "program_name", info.programName);
    setParam(statement, "program_owner", info.programOwner);
    setParam(statement, "program_dblink", info.programDblink);
    setParam(statement, "line", info.line);
    setParam(statement, "terminated", info.terminated);
    setParam(statement, "breakpoint", info.breakpoint);
    setParam(statement, "stackdepth", info.stackdepth);
    setParam(statement, "interpreterdepth", info.interpreterdepth);
    setParam(statement, "reason", info.reason);
    setParam(statement, "cont_result", info.contResult);
    setParam(statement, "breakflags", breakflags);
    setParam(statement, "do_sync", sync ? 1 : 0);
    statement.execute();
    info.programNamespace = paramValue(statement, "program_namespace");
    info.programName = paramValue(statement, "program_name").toString();
    info.programOwner = paramValue(statement, "program_owner").toString();
    info.programDblink = paramValue(statement, "program_dblink").toString();
    info.line = paramValue(statement, "line");
    info.terminated = paramValue(statement, "terminated");
    info.breakpoint = paramValue(statement, "breakpoint");
    info.stackdepth = paramValue(statement, "stackdepth");
    info.interpreterdepth = paramValue(statement, "interpreterdepth");
    info.reason = paramValue(statement, "reason");
    info.contResult = paramValue(statement, "cont_result");
}

int DebugServerCalls::setBreakpoint(int nameSpace, const QString &owner, const QString &name, int line) const
{
    OracleSql statement(&m_session);
    DebugTexts::addBreakPoint().applyTo(statement);
    setParam(statement, "ns", nameSpace);
    setParam(statement, "o", owner);
    setParam(statement, "n", name);
    setParam(statement, "d", QString());
    setParam(statement, "l", line);
    setParam(statement, "b", -1);
    setParam(statement, "r", 0);
    statement.execute();
    return paramValue(statement, "b").toInt();
}

void DebugServerCalls::deleteBreakpoint(int number) const
{
    OracleSql statement(&m_session);
    DebugTexts::delBreakPoint().applyTo(statement);
    setParam(statement, "b", number);
    statement.execute();
}

void DebugServerCalls::enableBreakpoint(int number, bool enable) const
{
    OracleSql statement(&m_session);
    DebugTexts::enDisBreakpoint(enable).applyTo(statement);
    setParam(statement, "b", number);
    statement.execute();
}

QString DebugServerCalls::allBreakpoints() const
{
    OracleSql statement(&m_session);
    DebugTexts::allBreakPoints().applyTo(statement);
    statement.execute();
    return paramValue(statement, "o").toString();
}

std::pair<QString, QString> DebugServerCalls::callStack() const
{
    OracleSql statement(&m_session);
    DebugTexts::callStack().applyTo(statement);
    statement.execute();
    return {paramValue(statement, "l").toString(), paramValue(statement, "o").toString()};
}

DebugValuesAnswer DebugServerCalls::getValues(const QString &entries, const DebugUnitRef *unit) const
{
    OracleSql statement(&m_session);
    (unit ? DebugTexts::getValues2() : DebugTexts::getValues()).applyTo(statement);
    if (unit)
        bindUnit(statement, *unit);
    setParam(statement, "vn", entries);
    statement.execute();
    return {paramValue(statement, "rv").toString(), paramValue(statement, "vl").toString()};
}

std::pair<int, QString> DebugServerCalls::getIndexes(const QString &name, const DebugUnitRef *unit) const
{
    OracleSql statement(&m_session);
    (unit ? DebugTexts::getIndexes2() : DebugTexts::getIndexes()).applyTo(statement);
    if (unit)
        bindUnit(statement, *unit);
    setParam(statement, "vn", name);
    statement.execute();
    return {paramValue(statement, "r").toInt(), paramValue(statement, "v").toString()};
}

int DebugServerCalls::setValue(const QString &assignment) const
{
    OracleSql statement(&m_session);
    DebugTexts::setValue().applyTo(statement);
    setParam(statement, "r", 0);
    setParam(statement, "fr", 0);
    setParam(statement, "ast", assignment);
    statement.execute();
    return paramValue(statement, "r").toInt();
}

QList<ColumnInfo> DebugServerCalls::describe(const QString &query) const
{
    OracleQuery described;
    described.setSession(&m_session);
    described.setSql(query);
    described.setDescribeOnly(true);
    described.open();
    const QList<ColumnInfo> columns = described.columns();
    described.close();
    return columns;
}

void DebugServerCalls::requireSendableToTarget(const QString &sql)
{
    if (sql.size() > kMaxTargetStatementLength)
        throw Error(QStringLiteral("The statement is %1 characters long; the debugged session takes at most %2 characters.")
                        .arg(sql.size())
                        .arg(kMaxTargetStatementLength));
}

DebugSqlAnswer DebugServerCalls::executeInTarget(const QString &sql) const
{
    requireSendableToTarget(sql);
    OracleSql statement(&m_session);
    DebugTexts::executeInTarget().applyTo(statement);
    setParam(statement, "sql", sql);
    statement.execute();
    return {paramValue(statement, "errm").toString(), {}, {}};
}

DebugSqlAnswer DebugServerCalls::queryInTarget(const QString &block) const
{
    requireSendableToTarget(block);
    OracleSql statement(&m_session);
    DebugTexts::queryInTarget().applyTo(statement);
    setParam(statement, "sql", block);
    statement.execute();
    return {paramValue(statement, "errm").toString(), paramValue(statement, "rl").toString(), paramValue(statement, "vl").toString()};
}
