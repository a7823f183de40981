#include "platform/oracle/emulator/TablePartConverter.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/IdentityColumn.h"
#include "platform/oracle/emulator/UnsupportedConstruct.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QList>

namespace {

// Words that end the attributes of a USING INDEX clause: the next constraint or state.
bool endsIndexClause(const SqlToken &token)
{
    return token.kind == SqlToken::Operator
        ? token.text == u","
        : token.isAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES", "NOT", "NULL", "DEFAULT", "ENABLE",
                            "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "DEFERRABLE", "INITIALLY", "EXCEPTIONS"});
}

bool isTableConstraint(const SqlTokens &tokens)
{
    return !tokens.isEmpty() && tokens.first().isAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"});
}

// The index after the parenthesised group that starts at `pos`.
int skipGroup(const SqlTokens &tokens, int pos)
{
    int depth = 0;
    for (; pos < tokens.size(); ++pos) {
        if (tokens.at(pos).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(pos).isOperator(QLatin1StringView(")")) && --depth == 0)
            return pos + 1;
    }
    return pos;
}

struct Edit
{
    int from; // token indexes, [from, to)
    int to;
    QString replacement;
};

} // namespace

TablePartConverter::TablePartConverter(EmulatorSession &session, const QString &owner)
    : m_session(session)
    , m_owner(owner)
{
}

bool TablePartConverter::disables(const QString &part)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(part));
    if (!isTableConstraint(tokens))
        return false;
    for (const SqlToken &token : tokens)
        if (token.isWord(QLatin1StringView("DISABLE")))
            return true;
    return false;
}

QString TablePartConverter::convert(const QString &part) const
{
    const SqlTokens tokens = significantTokens(tokenizeSql(part));
    const bool tableConstraint = isTableConstraint(tokens);
    QList<Edit> edits;
    for (int pos = 0; pos < tokens.size();) {
        const SqlToken &token = tokens.at(pos);
        int end = pos + 1;
        if (const auto identity = IdentityColumn::read(tokens, pos, end)) {
            edits.append({pos, end, identity->create(m_session, m_owner)});
        } else if (token.isWord(QLatin1StringView("USING")) && pos + 1 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("INDEX"))) {
            end = pos + 2;
            if (end < tokens.size() && tokens.at(end).isOperator(QLatin1StringView("(")))
                end = skipGroup(tokens, end);
            while (end < tokens.size() && !endsIndexClause(tokens.at(end)))
                end = tokens.at(end).isOperator(QLatin1StringView("(")) ? skipGroup(tokens, end) : end + 1;
            edits.append({pos, end, {}});
        } else if (token.isWord(QLatin1StringView("DISABLE")) && !tableConstraint) {
            // A table constraint's state is the caller's (disables()); a column's own is not kept.
            throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("disabled column constraints")), token.offset);
        } else if (token.isAnyWord({"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE", "RELY", "NORELY", "VISIBLE", "INVISIBLE", "SORT"})) {
            edits.append({pos, end, {}});
        } else if (token.isWord(QLatin1StringView("NOT")) && pos + 1 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("DEFERRABLE"))) {
            edits.append({pos, end = pos + 2, {}});
        } else if (token.isWord(QLatin1StringView("DEFERRABLE"))) {
            edits.append({pos, end, {}});
        } else if (token.isWord(QLatin1StringView("INITIALLY")) && pos + 1 < tokens.size()) {
            edits.append({pos, end = pos + 2, {}});
        } else if (token.isWord(QLatin1StringView("DEFAULT")) && pos + 2 < tokens.size()
                   && tokens.at(pos + 1).isWord(QLatin1StringView("ON")) && tokens.at(pos + 2).isWord(QLatin1StringView("NULL"))) {
            edits.append({pos + 1, end = pos + 3, {}});
        }
        pos = end;
    }
    QString text = part;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        const int from = tokens.at(edit->from).offset;
        const int to = edit->to < tokens.size() ? tokens.at(edit->to).offset : int(part.size());
        text.replace(from, to - from, edit->replacement.isEmpty() ? QString() : edit->replacement + u' ');
    }
    return text.trimmed();
}
