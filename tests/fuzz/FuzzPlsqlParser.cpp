// The PL/SQL compiler's front: conditional compilation, then the parser, reading the input as an
// anonymous block, a package specification and a standalone routine.
#include "FuzzSupport.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/CallScope.h"
#include "platform/oracle/emulator/plsql/PlsqlConditional.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

#include <functional>

namespace {

using ParseAs = std::function<std::unique_ptr<plsql::ParsedUnit>(plsql::Parser &)>;

EmulatorSession &fuzzSession()
{
    static const std::shared_ptr<EmulatorDatabase> database = [] {
        auto created = EmulatorDatabase::createInMemory();
        created->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        return created;
    }();
    static EmulatorSession session(database, QStringLiteral("SCOTT"), QStringLiteral("fuzz"));
    return session;
}

// Parsing ends with a unit or with the compiler's error; anything else escaping is a finding.
void parse(EmulatorSession &session, const QString &text, const ParseAs &parseAs)
{
    try {
        const QString source = plsql::preprocessedSource(text, {QString(), QString(), QStringLiteral("FUZZ"), QString()});
        plsql::Parser parser(session, source, significantTokens(tokenizeSql(source)));
        plsql::StoredUnitResolver resolver(session, QString());
        parser.setResolver(&resolver);
        const std::unique_ptr<plsql::ParsedUnit> unit = parseAs(parser);
        FUZZ_CHECK(unit != nullptr);
    } catch (const OracleError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    EmulatorSession &session = fuzzSession();
    const QString text = fuzzText(data, size);
    CallScope call(session);
    call.lock();
    const QString owner = QStringLiteral("SCOTT");
    parse(session, text, [](plsql::Parser &parser) { return parser.parseAnonymousBlock(); });
    parse(session, text, [&](plsql::Parser &parser) { return parser.parsePackageSpec(owner); });
    parse(session, text, [&](plsql::Parser &parser) { return parser.parseRoutineUnit(owner); });
    return 0;
}
