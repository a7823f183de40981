#include "platform/oracle/emulator/plsql/TriggerBody.h"

#include "platform/oracle/emulator/EmulatorDatabase.h"
#include "platform/oracle/emulator/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

namespace plsql {

namespace {

QString whenBind()
{
    return QStringLiteral("EMU_TRIGGER_WHEN");
}

// The WHEN condition names the rows without colons: a block that sets a bind to whether it holds.
QString whenBlock(const TableTrigger &trigger)
{
    const SqlTokens tokens = tokenizeSql(trigger.when);
    QString condition;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        const bool row = token.kind == SqlToken::Word && (token.name() == trigger.newName || token.name() == trigger.oldName)
                      && i + 1 < tokens.size() && tokens.at(i + 1).isOperator(QLatin1StringView("."));
        condition += row ? u':' + token.text : token.text;
    }
    return QStringLiteral("BEGIN :%1 := CASE WHEN (%2) THEN 1 ELSE 0 END; END;").arg(whenBind(), condition);
}

} // namespace

CompiledTrigger::CompiledTrigger(EmulatorSession &session, const TableTrigger &trigger, const QStringList &columns)
    : m_name(trigger.displayName())
{
    const TriggerContext context{trigger.newName, trigger.oldName, columns};
    m_body = compile(session, trigger.name.owner, trigger.name.name, QStringLiteral("TRIGGER"), trigger.body, [&](Parser &parser) { return parser.parseTriggerBody(trigger.name.owner, trigger.name.name, context); });
    if (!trigger.when.isEmpty())
        m_when = compile(session, trigger.name.owner, trigger.name.name, QStringLiteral("TRIGGER"), whenBlock(trigger), [](Parser &parser) { return parser.parseAnonymousBlock(); });
}

CompiledTrigger::~CompiledTrigger() = default;

bool CompiledTrigger::applies(EmulatorSession &session, std::vector<BindValue> &binds) const
{
    if (!m_when)
        return true;
    BindValue result;
    result.name = whenBind();
    binds.push_back(result);
    Runtime runtime(session, binds);
    runtime.runMain(*m_when->main);
    const bool holds = binds.back().value.toInt() == 1;
    binds.pop_back();
    return holds;
}

void CompiledTrigger::run(EmulatorSession &session, std::vector<BindValue> &binds) const
{
    Runtime runtime(session, binds);
    try {
        runtime.runMain(*m_body->main);
    } catch (const OracleError &error) {
        if (error.isCancelled() || error.isConnectionLoss())
            throw;
        throw OracleError(error.code(), error.message() + QStringLiteral("\nORA-04088: error during execution of trigger '%1'").arg(m_name),
                          error.offset());
    }
}

SessionTriggers::~SessionTriggers() = default;

std::shared_ptr<const CompiledTrigger> SessionTriggers::compiled(const TableTrigger &trigger, const QStringList &columns)
{
    const quint64 generation = m_session.database().triggers().generation();
    if (generation != m_generation) {
        m_compiled.clear();
        m_generation = generation;
    }
    std::shared_ptr<const CompiledTrigger> &found = m_compiled[trigger.displayName()];
    if (!found)
        found = std::make_shared<CompiledTrigger>(m_session, trigger, columns);
    return found;
}

} // namespace plsql
