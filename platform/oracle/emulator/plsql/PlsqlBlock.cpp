#include "platform/oracle/emulator/plsql/PlsqlBlock.h"

#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlConditional.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

void runPlsqlBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds)
{
    const QString source =
        plsql::preprocessedSource(sql, {QString(), QString(), QStringLiteral("ANONYMOUS BLOCK"), session.plsqlCcflags()});
    plsql::Parser parser(session, source, source == sql ? tokens : significantTokens(tokenizeSql(source)));
    plsql::StoredUnitResolver resolver(session, QString());
    parser.setResolver(&resolver);
    const std::unique_ptr<plsql::ParsedUnit> unit = parser.parseAnonymousBlock();
    plsql::Runtime runtime(session, binds);
    runtime.runMain(*unit->main);
}
