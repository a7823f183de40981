#include "platform/oracle/emulator/sql/ReadableStatement.h"

#include "platform/oracle/driver/OracleError.h"

namespace {

void checkTerminated(const SqlToken &token)
{
    if (token.terminated)
        return;
    switch (token.kind) {
    case SqlToken::String: throw OracleError::fromCode(1756, QStringLiteral("quoted string not properly terminated"), token.offset);
    case SqlToken::QuotedName: throw OracleError::fromCode(1740, QStringLiteral("missing double quote in identifier"), token.offset);
    default: throw OracleError::fromCode(1742, QStringLiteral("comment not properly terminated"), token.offset);
    }
}

bool isPlsql(const StatementKind &kind)
{
    static const QStringList units = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                      QStringLiteral("PACKAGE BODY"), QStringLiteral("TRIGGER"), QStringLiteral("TYPE"),
                                      QStringLiteral("TYPE BODY")};
    return kind.family == StatementKind::Plsql || (kind.family == StatementKind::Ddl && units.contains(kind.objectType));
}

} // namespace

void checkReadable(const QString &sql, const SqlTokens &tokens, const StatementKind &kind)
{
    if (const qsizetype nul = sql.indexOf(QChar(0)); nul >= 0)
        throw OracleError::fromCode(911, QStringLiteral("invalid character"), int(nul));
    int depth = 0;
    for (const SqlToken &token : tokens) {
        checkTerminated(token);
        if (token.isOperator(QLatin1StringView("(")))
            ++depth;
        else if (token.isOperator(QLatin1StringView(")")) && --depth < 0 && !isPlsql(kind))
            throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), token.offset);
    }
    if (depth > 0 && !isPlsql(kind))
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), int(sql.size()));
}
