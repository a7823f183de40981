#include "platform/oracle/emulator/PlsqlBlock.h"

#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

void runPlsqlBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds)
{
    plsql::Parser parser(session, sql, tokens);
    plsql::StoredUnitResolver resolver(session);
    parser.setResolver(&resolver);
    const std::unique_ptr<plsql::ParsedUnit> unit = parser.parseAnonymousBlock();
    plsql::Runtime runtime(session, binds);
    runtime.runMain(*unit->main);
}
