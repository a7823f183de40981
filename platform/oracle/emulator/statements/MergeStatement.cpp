#include "platform/oracle/emulator/statements/MergeStatement.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/statements/ErrorLoggingDml.h"

namespace {

struct Source
{
    QString text;  // a table name or a parenthesised query
    QString alias;
};

// A table or query and its alias from `pos`, up to the word `until`.
Source readSource(const StatementParts &parts, int &pos, const char *until)
{
    Source source;
    const int start = pos;
    pos = parts.operatorAt(pos, "(") ? parts.groupEnd(pos) : parts.nameEnd(pos);
    if (pos == start)
        throw OracleError::fromCode(903, QStringLiteral("invalid table name"), parts.offsetAt(pos));
    source.text = parts.text(start, pos);
    if (parts.wordAt(pos, "AS"))
        ++pos;
    if (parts.isName(pos) && !parts.wordAt(pos, until))
        source.alias = parts.text(pos, pos + 1), ++pos;
    else
        source.alias = parts.token(pos - 1).text; // a table's own name serves as its alias
    return source;
}

} // namespace

QList<DmlSequence::Step> MergeStatement::translate(const QString &sql, const SqlTokens &tokens)
{
    // LOG ERRORS goes with the update and the insert: each logs the rows it fails on.
    const int logAt = ErrorLoggingDml::clauseAt(tokens);
    const QString statementSql = logAt >= 0 ? sql.left(tokens.at(logAt).offset) : sql;
    const SqlTokens statementTokens = logAt >= 0 ? tokens.mid(0, logAt) : tokens;
    const QString logging = logAt >= 0 ? u' ' + sql.mid(tokens.at(logAt).offset).trimmed() : QString();
    const StatementParts parts(statementSql, statementTokens);
    int pos = 1;
    parts.expect(pos, "INTO");
    const Source target = readSource(parts, pos, "USING");
    parts.expect(pos, "USING");
    const Source source = readSource(parts, pos, "ON");
    parts.expect(pos, "ON");
    if (!parts.operatorAt(pos, "("))
        throw OracleError::fromCode(906, QStringLiteral("missing left parenthesis"), parts.offsetAt(pos));
    const int conditionEnd = parts.groupEnd(pos);
    const QString condition = parts.text(pos, conditionEnd);
    pos = conditionEnd;

    const QString targetRef = target.text + u' ' + target.alias;
    const QString sourceRef = source.text + u' ' + source.alias;
    QList<DmlSequence::Step> updates;
    QList<DmlSequence::Step> inserts;
    QList<DmlSequence::Step> deletes;
    while (pos < parts.size()) {
        parts.expect(pos, "WHEN");
        const bool matched = !parts.wordAt(pos, "NOT");
        if (!matched)
            ++pos;
        parts.expect(pos, "MATCHED");
        parts.expect(pos, "THEN");
        const int end = parts.find(pos + 1, [&](int at) { return parts.wordAt(at, "WHEN"); });
        if (matched) {
            parts.expect(pos, "UPDATE");
            parts.expect(pos, "SET");
            const int setEnd = parts.find(pos, [&](int at) { return at >= end || parts.wordAt(at, "WHERE") || parts.wordAt(at, "DELETE"); });
            QStringList assignments;
            for (const auto &[from, to] : parts.items(pos, std::min(setEnd, end))) {
                // SET alias.column = ...: SQLite names the column alone.
                const int equals = parts.find(from, [&](int at) { return parts.operatorAt(at, "="); });
                assignments.append(parts.token(equals - 1).text + QStringLiteral(" = ") + parts.text(equals + 1, to));
            }
            pos = std::min(setEnd, end);
            QString where = condition;
            if (parts.wordAt(pos, "WHERE")) {
                const int whereEnd = parts.find(pos + 1, [&](int at) { return at >= end || parts.wordAt(at, "DELETE"); });
                where += QStringLiteral(" AND (%1)").arg(parts.text(pos + 1, std::min(whereEnd, end)));
                pos = std::min(whereEnd, end);
            }
            updates.append({QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4").arg(targetRef, assignments.join(QLatin1StringView(", ")), sourceRef, where)
                            + logging});
            if (parts.wordAt(pos, "DELETE") && parts.wordAt(pos + 1, "WHERE")) {
                // Deleted rows were updated first: they count once, as Oracle counts them.
                deletes.append({QStringLiteral("DELETE FROM %1 WHERE (%2) AND EXISTS (SELECT 1 FROM %3 WHERE %4)")
                                    .arg(targetRef, parts.text(pos + 2, end), sourceRef, condition),
                                false});
            }
        } else {
            parts.expect(pos, "INSERT");
            QString columns;
            if (parts.operatorAt(pos, "(")) {
                // INSERT (alias.column, ...): SQLite names the columns alone.
                const int columnsEnd = parts.groupEnd(pos);
                QStringList names;
                for (const auto &[from, to] : parts.items(pos + 1, columnsEnd - 1))
                    names.append(parts.token(to - 1).text);
                columns = u'(' + names.join(QLatin1StringView(", ")) + u')';
                pos = columnsEnd;
            }
            parts.expect(pos, "VALUES");
            const int valuesEnd = parts.groupEnd(pos);
            const QString values = parts.text(pos + 1, valuesEnd - 1);
            QString where = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(targetRef, condition);
            if (parts.wordAt(valuesEnd, "WHERE"))
                where += QStringLiteral(" AND (%1)").arg(parts.text(valuesEnd + 1, end));
            inserts.append({QStringLiteral("INSERT INTO %1 %2 SELECT %3 FROM %4 WHERE %5").arg(target.text, columns, values, sourceRef, where)
                            + logging});
        }
        pos = end;
    }
    if (updates.isEmpty() && inserts.isEmpty())
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(pos));
    // Rows updated still match, so the insert leaves them; the delete sees the updated values.
    return updates + deletes + inserts;
}
