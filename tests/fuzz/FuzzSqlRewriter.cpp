// The rewriter of Oracle SQL into SQLite's, with a database that knows every table and no routine.
#include "FuzzSupport.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementKind.h"

namespace {

RewriteContext fuzzContext()
{
    RewriteContext context;
    context.currentSchema = QStringLiteral("SCOTT");
    context.resolveTable = [](const QString &schema, const QString &name) -> std::optional<QualifiedName> {
        return QualifiedName{schema.isEmpty() ? QStringLiteral("SCOTT") : schema, name};
    };
    context.isFunction = [](const QString &) { return false; };
    context.routineParameters = [](const QString &) -> std::optional<QStringList> { return std::nullopt; };
    context.queryColumns = [](const QString &) { return QStringList{QStringLiteral("A"), QStringLiteral("B")}; };
    return context;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    static const RewriteContext context = fuzzContext();
    const QString sql = fuzzText(data, size);
    try {
        const SqlTokens tokens = tokenizeSql(sql);
        checkReadable(sql, tokens, classifyStatement(significantTokens(tokens)));
        // The rewriter ends with SQLite's text or Oracle's error; nothing else may leave it.
        rewriteOracleSql(sql, context);
    } catch (const OracleError &) {
    }
    return 0;
}
