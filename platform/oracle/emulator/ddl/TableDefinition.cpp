#include "platform/oracle/emulator/ddl/TableDefinition.h"

#include "platform/oracle/sql/SqlToken.h"

namespace {

bool startsTableConstraint(const SqlToken &token)
{
    for (const char *word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"})
        if (token.isWord(QLatin1StringView(word)))
            return true;
    return false;
}

// The offset of the list's opening parenthesis, -1 when the statement has none before AS.
int listStart(const SqlTokens &tokens)
{
    for (const SqlToken &token : tokens) {
        if (token.isWord(QLatin1StringView("AS")))
            return -1;
        if (token.isOperator(QLatin1StringView("(")))
            return token.offset;
    }
    return -1;
}

} // namespace

bool TableDefinition::hasPartList(const QString &createSql)
{
    return listStart(significantTokens(tokenizeSql(createSql))) >= 0;
}

TableDefinition::TableDefinition(const QString &createSql)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(createSql));
    const int open = listStart(tokens);
    if (open < 0) {
        m_head = createSql;
        return;
    }
    m_head = createSql.left(open);
    int depth = 0;
    int partStart = open + 1;
    for (const SqlToken &token : tokens) {
        if (token.offset < open)
            continue;
        if (token.isOperator(QLatin1StringView("("))) {
            ++depth;
        } else if (token.isOperator(QLatin1StringView(")")) && --depth == 0) {
            m_parts.append(partFromText(createSql.mid(partStart, token.offset - partStart)));
            m_tail = createSql.mid(token.offset + 1);
            return;
        } else if (depth == 1 && token.isOperator(QLatin1StringView(","))) {
            m_parts.append(partFromText(createSql.mid(partStart, token.offset - partStart)));
            partStart = token.offset + 1;
        }
    }
    m_parts.append(partFromText(createSql.mid(partStart)));
}

TableDefinition::Part TableDefinition::partFromText(const QString &text)
{
    Part part{text.trimmed(), {}, {}};
    const SqlTokens tokens = significantTokens(tokenizeSql(part.text));
    if (tokens.isEmpty())
        return part;
    if (tokens.first().isWord(QLatin1StringView("CONSTRAINT")) && tokens.size() > 1)
        part.constraint = tokens.at(1).name();
    else if (!startsTableConstraint(tokens.first()))
        part.column = tokens.first().name();
    return part;
}

QString TableDefinition::sql() const
{
    // SQLite wants the columns before the table constraints; Oracle takes them in any order.
    QStringList texts;
    for (const Part &part : m_parts)
        if (!part.column.isEmpty())
            texts.append(part.text);
    for (const Part &part : m_parts)
        if (part.column.isEmpty())
            texts.append(part.text);
    return m_head + u'(' + texts.join(QLatin1StringView(", ")) + u')' + m_tail;
}

void TableDefinition::requireKeyColumns()
{
    QStringList keyColumns;
    for (const Part &part : std::as_const(m_parts)) {
        const SqlTokens tokens = significantTokens(tokenizeSql(part.text));
        for (int i = 0; i + 1 < tokens.size(); ++i) {
            if (!tokens.at(i).isWord(QLatin1StringView("PRIMARY")) || !tokens.at(i + 1).isWord(QLatin1StringView("KEY")))
                continue;
            if (!part.column.isEmpty()) {
                keyColumns.append(part.column);
                continue;
            }
            for (int at = i + 3; at < tokens.size() && !tokens.at(at).isOperator(QLatin1StringView(")")); ++at)
                if (tokens.at(at).kind == SqlToken::Word || tokens.at(at).kind == SqlToken::QuotedName)
                    keyColumns.append(tokens.at(at).name());
        }
    }
    // SQLite lets a key column other than an INTEGER PRIMARY KEY hold NULL; Oracle does not.
    for (Part &part : m_parts) {
        if (part.column.isEmpty() || !keyColumns.contains(part.column))
            continue;
        const SqlTokens tokens = significantTokens(tokenizeSql(part.text));
        bool notNull = false;
        for (int i = 0; i + 1 < tokens.size(); ++i)
            notNull = notNull || (tokens.at(i).isWord(QLatin1StringView("NOT")) && tokens.at(i + 1).isWord(QLatin1StringView("NULL")));
        if (!notNull)
            part.text += QStringLiteral(" NOT NULL");
    }
}

QStringList TableDefinition::columns() const
{
    QStringList names;
    for (const Part &part : m_parts)
        if (!part.column.isEmpty())
            names.append(part.column);
    return names;
}

int TableDefinition::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_parts.size(); ++i)
        if (m_parts.at(i).column == column)
            return i;
    return -1;
}

int TableDefinition::constraintIndex(const QString &name) const
{
    for (int i = 0; i < m_parts.size(); ++i)
        if (m_parts.at(i).constraint == name)
            return i;
    return -1;
}
