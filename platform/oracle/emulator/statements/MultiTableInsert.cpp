#include "platform/oracle/emulator/statements/MultiTableInsert.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/statements/ErrorLoggingDml.h"

namespace {

struct Target
{
    QString table;
    QString columns; // "(a, b)" or empty
    QString values;  // the expressions, or "*" for the subquery's columns
    QString condition; // empty: always
    QString logging;   // its LOG ERRORS clause, empty when none
};

// A condition that holds only when `condition` is true (not false, not null).
QString isTrue(const QString &condition)
{
    return QStringLiteral("COALESCE((%1), 0) <> 0").arg(condition);
}

} // namespace

bool MultiTableInsert::isMultiTable(const SqlTokens &tokens)
{
    return tokens.size() > 2 && tokens.first().isWord(QLatin1StringView("INSERT"))
        && (tokens.at(1).isWord(QLatin1StringView("ALL")) || tokens.at(1).isWord(QLatin1StringView("FIRST")));
}

QList<DmlSequence::Step> MultiTableInsert::translate(const QString &sql, const SqlTokens &tokens)
{
    const StatementParts parts(sql, tokens);
    const bool first = parts.wordAt(1, "FIRST");
    int pos = 2;
    QList<Target> targets;
    QStringList earlier; // FIRST: the WHEN conditions before the current one
    QString current;     // the condition of the INTO clauses being read
    const auto startsQuery = [&](int at) { return parts.wordAt(at, "SELECT") || parts.wordAt(at, "WITH") || parts.operatorAt(at, "("); };
    while (pos < parts.size() && !startsQuery(pos)) {
        if (parts.wordAt(pos, "WHEN")) {
            const int then = parts.find(pos + 1, [&](int at) { return parts.wordAt(at, "THEN"); });
            const QString condition = parts.text(pos + 1, then);
            current = isTrue(condition);
            if (first) {
                for (const QString &before : std::as_const(earlier))
                    current += QStringLiteral(" AND NOT (%1)").arg(before);
            }
            earlier.append(isTrue(condition));
            pos = then + 1;
            continue;
        }
        if (parts.wordAt(pos, "ELSE")) {
            current = earlier.isEmpty() ? QString() : QStringLiteral("NOT (%1)").arg(earlier.join(QLatin1StringView(" OR ")));
            ++pos;
            continue;
        }
        parts.expect(pos, "INTO");
        Target target;
        const int nameStart = pos;
        pos = parts.nameEnd(pos);
        target.table = parts.text(nameStart, pos);
        if (parts.isName(pos) && !parts.wordAt(pos, "VALUES") && !parts.wordAt(pos, "INTO") && !parts.wordAt(pos, "WHEN")
            && !parts.wordAt(pos, "ELSE") && !parts.wordAt(pos, "LOG") && !startsQuery(pos))
            ++pos; // an alias
        if (parts.operatorAt(pos, "(") && !startsQuery(pos + 1)) {
            const int end = parts.groupEnd(pos);
            target.columns = parts.text(pos, end);
            pos = end;
        }
        target.values = QStringLiteral("*");
        if (parts.wordAt(pos, "VALUES")) {
            const int end = parts.groupEnd(pos + 1);
            target.values = parts.text(pos + 2, end - 1);
            pos = end;
        }
        if (parts.wordAt(pos, "LOG") && parts.wordAt(pos + 1, "ERRORS")) {
            const int end = ErrorLoggingDml::clauseEnd(parts, pos);
            target.logging = u' ' + parts.text(pos, end);
            pos = end;
        }
        target.condition = current;
        targets.append(target);
    }
    if (targets.isEmpty() || pos >= parts.size())
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(pos));
    const QString query = parts.text(pos, parts.size());
    QList<DmlSequence::Step> statements;
    for (const Target &target : std::as_const(targets)) {
        QString statement = QStringLiteral("INSERT INTO %1 %2 SELECT %3 FROM (%4) SOURCE_ROWS")
                                .arg(target.table, target.columns, target.values, query);
        if (!target.condition.isEmpty())
            statement += QStringLiteral(" WHERE ") + target.condition;
        statements.append({statement + target.logging});
    }
    return statements;
}
