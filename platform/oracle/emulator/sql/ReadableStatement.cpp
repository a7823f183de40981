#include "platform/oracle/emulator/sql/ReadableStatement.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <vector>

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
    // The lists of expressions after IN, innermost last: where each opened, how many it holds so far.
    struct ExpressionList
    {
        const SqlToken *open;
        int depth;
        int expressions;
    };
    std::vector<ExpressionList> lists;
    const SqlToken *previous = nullptr;
    int depth = 0;
    const bool plsql = isPlsql(kind);
    for (const SqlToken &token : tokens) {
        WorkCheckpoint::pass();
        checkTerminated(token);
        if (token.kind == SqlToken::Space)
            continue;
        if (token.isName() && !plsql)
            checkedIdentifier(token);
        if (token.kind == SqlToken::String && !plsql && token.stringValue().toUtf8().size() > MaxSqlLiteralBytes)
            throw OracleError::fromCode(1704, QStringLiteral("string literal too long"), token.offset);
        // Rows of a subquery or tuples are no list of expressions.
        if (!lists.empty() && previous == lists.back().open && (token.isOperator(QLatin1StringView("(")) || token.isAnyWord({"SELECT", "WITH"})))
            lists.pop_back();
        if (token.isOperator(QLatin1StringView("("))) {
            ++depth;
            if (previous && previous->isWord(QLatin1StringView("IN")))
                lists.push_back({&token, depth, 1});
        } else if (token.isOperator(QLatin1StringView(")"))) {
            if (!lists.empty() && lists.back().depth == depth)
                lists.pop_back();
            if (--depth < 0 && !plsql)
                throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), token.offset);
        } else if (token.isOperator(QLatin1StringView(",")) && !lists.empty() && lists.back().depth == depth
                   && ++lists.back().expressions > MaxListExpressions && !plsql) {
            throw OracleError::fromCode(1795, QStringLiteral("maximum number of expressions in a list is %1").arg(MaxListExpressions),
                                        token.offset);
        }
        previous = &token;
    }
    if (depth > 0 && !plsql)
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), int(sql.size()));
}

OracleError nestingTooDeep(int offset)
{
    return OracleError::fromCode(3001, QStringLiteral("unimplemented feature: expressions nested more than about 90 parentheses deep on the Demo database"),
                                 offset);
}

QString checkedIdentifier(const SqlToken &token)
{
    const QString name = token.name();
    if (name.isEmpty())
        throw OracleError::fromCode(1741, QStringLiteral("illegal zero-length identifier"), token.offset);
    if (name.toUtf8().size() > 128)
        throw OracleError::fromCode(972, QStringLiteral("identifier is too long"), token.offset);
    return name;
}
