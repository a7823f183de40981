#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/TableTriggers.h"

#include <map>
#include <memory>
#include <vector>

class EmulatorSession;

namespace plsql {

struct ParsedUnit;

// A trigger's body and WHEN condition as one session compiled them.
class CompiledTrigger
{
public:
    // Raises the compiler's error (ORA-06550) when the body does not compile.
    CompiledTrigger(EmulatorSession &session, const TableTrigger &trigger, const QStringList &columns);
    ~CompiledTrigger();

    // Whether the WHEN condition holds for the rows in `binds` (always, without one).
    bool applies(EmulatorSession &session, std::vector<BindValue> &binds) const;
    // Runs the body with its rows and event in `binds`; an error leaves with Oracle's ORA-04088 line.
    void run(EmulatorSession &session, std::vector<BindValue> &binds) const;

private:
    QString m_name; // OWNER.NAME
    std::unique_ptr<ParsedUnit> m_body;
    std::unique_ptr<ParsedUnit> m_when;
};

// The triggers one session compiled, compiled again after DDL.
class SessionTriggers
{
public:
    explicit SessionTriggers(EmulatorSession &session) : m_session(session) {}
    ~SessionTriggers();

    std::shared_ptr<const CompiledTrigger> compiled(const TableTrigger &trigger, const QStringList &columns);

private:
    EmulatorSession &m_session;
    quint64 m_generation = 0;
    std::map<QString, std::shared_ptr<const CompiledTrigger>> m_compiled;
};

// Fires `triggers` of a table with `columns` for one change: each compiled in the session (an
// invalid one compiled again first), its WHEN tested and its body run with the rows as :OLD and
// :NEW; BEFORE triggers' changes to :NEW come back in `newRow`.
void fireTriggers(EmulatorSession &session, const std::vector<const TableTrigger *> &triggers, const QStringList &columns,
                  DmlEvent event, const QStringList &setColumns, const QVariantList *oldRow, QVariantList *newRow);

} // namespace plsql
