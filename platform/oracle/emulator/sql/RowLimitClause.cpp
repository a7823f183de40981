#include "platform/oracle/emulator/sql/RowLimitClause.h"

#include "platform/oracle/driver/OracleError.h"

namespace {

bool wordAt(const SqlTokens &tokens, int pos, const char *word)
{
    return pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(word));
}

bool isCount(const SqlTokens &tokens, int pos)
{
    return pos < tokens.size() && (tokens.at(pos).kind == SqlToken::Number || tokens.at(pos).kind == SqlToken::Bind);
}

QString countText(const SqlToken &token)
{
    return token.kind == SqlToken::Bind ? token.text.toUpper() : token.text;
}

} // namespace

bool RowLimitClause::startsAt(const SqlTokens &tokens, int pos)
{
    if (wordAt(tokens, pos, "OFFSET"))
        return isCount(tokens, pos + 1) && (wordAt(tokens, pos + 2, "ROW") || wordAt(tokens, pos + 2, "ROWS"));
    return wordAt(tokens, pos, "FETCH") && (wordAt(tokens, pos + 1, "FIRST") || wordAt(tokens, pos + 1, "NEXT"));
}

QString RowLimitClause::sqlite(const SqlTokens &tokens, int pos, int &end)
{
    QString offset;
    QString limit = QStringLiteral("-1");
    if (wordAt(tokens, pos, "OFFSET")) {
        offset = countText(tokens.at(pos + 1));
        pos += 3;
    }
    if (wordAt(tokens, pos, "FETCH")) {
        pos += 2;
        limit = QStringLiteral("1");
        if (isCount(tokens, pos))
            limit = countText(tokens.at(pos++));
        if (wordAt(tokens, pos, "PERCENT"))
            throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: FETCH ... PERCENT"), tokens.at(pos).offset);
        if (wordAt(tokens, pos, "ROW") || wordAt(tokens, pos, "ROWS"))
            ++pos;
        if (wordAt(tokens, pos, "WITH"))
            throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: FETCH ... WITH TIES"), tokens.at(pos).offset);
        if (!wordAt(tokens, pos, "ONLY"))
            throw OracleError::fromCode(905, QStringLiteral("missing keyword"), pos < tokens.size() ? tokens.at(pos).offset : -1);
        ++pos;
    }
    end = pos;
    return offset.isEmpty() ? QStringLiteral("LIMIT %1").arg(limit) : QStringLiteral("LIMIT %1 OFFSET %2").arg(limit, offset);
}
