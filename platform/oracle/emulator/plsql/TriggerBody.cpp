#include "platform/oracle/emulator/plsql/TriggerBody.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/plsql/TriggerPredicate.h"

namespace plsql {

namespace {

// A trigger's run: a level of recursive SQL, counted as the session's trigger depth too until it
// ends either way.
class DepthGuard
{
public:
    explicit DepthGuard(EmulatorSession &session)
        : m_level(session)
        , m_session(session)
    {
        session.setTriggerDepth(session.triggerDepth() + 1);
    }
    ~DepthGuard() { m_session.setTriggerDepth(m_session.triggerDepth() - 1); }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    const RecursiveSqlLevel m_level;
    EmulatorSession &m_session;
};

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
    if (!trigger.when.isEmpty()) {
        m_when = compile(session, trigger.name.owner, trigger.name.name, QStringLiteral("TRIGGER"), whenBlock(trigger), [](Parser &parser) {
            std::unique_ptr<ParsedUnit> unit = parser.parseAnonymousBlock();
            unit->main->internal = true;
            return unit;
        });
    }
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

void fireTriggers(EmulatorSession &session, const std::vector<const TableTrigger *> &triggers, const QStringList &columns,
                  DmlEvent event, const QStringList &setColumns, const QVariantList *oldRow, QVariantList *newRow)
{
    const auto record = [&columns](const QVariantList *values) {
        return values ? QVariant::fromValue(PlsqlRecord{columns, *values, QString()}) : QVariant();
    };
    std::vector<BindValue> binds = {inBind(QString(), record(newRow)), inBind(QString(), record(oldRow)),
                                    inBind(triggerEventBind(), triggerEventName(event)),
                                    inBind(triggerColumnsBind(), QString(u',' + setColumns.join(u',') + u','))};
    for (const TableTrigger *trigger : triggers) {
        const OracleError invalid = OracleError::fromCode(4098, QStringLiteral("trigger '%1' is invalid and failed re-validation")
                                                                    .arg(trigger->displayName()));
        // An invalid trigger is compiled again when it fires, failing only when it still does not compile.
        if (!trigger->valid && !sessionUnits(session).revalidate(trigger->name.owner, trigger->name.name, QStringLiteral("TRIGGER")))
            throw invalid;
        std::shared_ptr<const CompiledTrigger> body;
        try {
            body = sessionTriggers(session).compiled(*trigger, columns);
        } catch (const OracleError &error) {
            if (error.code() == 6550)
                throw invalid;
            throw;
        }
        binds[0].name = trigger->newName;
        binds[1].name = trigger->oldName;
        const DepthGuard depth(session);
        if (body->applies(session, binds))
            body->run(session, binds);
    }
    if (const PlsqlRecord *changed = newRow ? recordOf(std::as_const(binds[0].value)) : nullptr)
        *newRow = changed->values;
}

} // namespace plsql
