#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QHash>
#include <QSet>

// Reading a statement's significant tokens as pieces of its text: for the statements the emulator
// runs as several simpler ones (MERGE, multi-table INSERT).
class StatementParts
{
public:
    StatementParts(const QString &sql, const SqlTokens &tokens)
        : m_sql(sql)
        , m_tokens(tokens)
    {
    }

    int size() const { return int(m_tokens.size()); }
    bool wordAt(int pos, const char *word) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isWord(QLatin1StringView(word));
    }
    bool operatorAt(int pos, const char *op) const
    {
        return pos >= 0 && pos < m_tokens.size() && m_tokens.at(pos).isOperator(QLatin1StringView(op));
    }
    bool isName(int pos) const
    {
        return pos >= 0 && pos < m_tokens.size() && (m_tokens.at(pos).kind == SqlToken::Word || m_tokens.at(pos).kind == SqlToken::QuotedName);
    }
    int offsetAt(int pos) const { return pos < m_tokens.size() ? m_tokens.at(pos).offset : int(m_sql.size()); }
    // The text of tokens [from, to), as written.
    QString text(int from, int to) const { return m_sql.mid(offsetAt(from), offsetAt(to) - offsetAt(from)).trimmed(); }
    const SqlToken &token(int pos) const { return m_tokens.at(pos); }

    // The index after the parenthesised group that starts at `pos`.
    int groupEnd(int pos) const;
    // The index after a dotted name that starts at `pos`.
    int nameEnd(int pos) const;
    // The first index from `pos` where `stop` holds at parenthesis depth 0; size() when none.
    template<typename Stop>
    int find(int pos, Stop stop) const
    {
        int depth = 0;
        for (; pos < size(); ++pos) {
            if (depth == 0 && stop(pos))
                return pos;
            depth += operatorAt(pos, "(") - operatorAt(pos, ")");
        }
        return pos;
    }
    // Whether a select-list item may start at `pos` (after SELECT, DISTINCT or a comma), and whether
    // one ends before `pos` (at FROM, a comma or the end).
    bool startsSelectItem(int pos) const { return wordAt(pos - 1, "SELECT") || wordAt(pos - 1, "DISTINCT") || operatorAt(pos - 1, ","); }
    bool endsSelectItem(int pos) const { return pos >= size() || wordAt(pos, "FROM") || operatorAt(pos, ","); }
    // The same after an alias, if one follows ([AS] name).
    bool endsAliasedSelectItem(int pos) const
    {
        if (wordAt(pos, "AS"))
            ++pos;
        if (isName(pos) && !wordAt(pos, "FROM"))
            ++pos;
        return endsSelectItem(pos);
    }
    // Of `tableColumns` ("OWNER.TABLE.COLUMN" -> value), those of the tables the statement names, by
    // column name.
    QHash<QString, QString> columnsOfNamedTables(const QHash<QString, QString> &tableColumns) const
    {
        QSet<QString> named;
        for (int at = 0; at < size(); ++at) {
            if (isName(at))
                named.insert(token(at).name());
        }
        QHash<QString, QString> columns;
        for (auto column = tableColumns.cbegin(); column != tableColumns.cend(); ++column) {
            if (named.contains(column.key().section(u'.', 1, 1)))
                columns.insert(column.key().section(u'.', 2), column.value());
        }
        return columns;
    }
    // The comma-separated items of tokens [from, to) at depth 0, as token ranges.
    QList<std::pair<int, int>> items(int from, int to) const;

    // Raises ORA-00905 "missing keyword" at `pos` unless `word` is there; moves past it.
    void expect(int &pos, const char *word) const;

private:
    const QString &m_sql;
    const SqlTokens &m_tokens;
};
