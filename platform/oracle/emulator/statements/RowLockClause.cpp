/*
 * Parses the row-locking part of a query or a LOCK TABLE statement and turns it into SQLite
 * updates that write rows back unchanged. ofQuery and ofLockTable each build a clause from tokens,
 * read its wait option through waitAt and refuse tokens left over after it. lockStatements then
 * works from what they stored: tables named by LOCK TABLE become whole-table updates, while a
 * query has its FROM list read and gets updates limited to the rows it finds. The updates are
 * returned as text; nothing here runs them or does the waiting.
 */
#include "platform/oracle/emulator/statements/RowLockClause.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

// Words that end a table reference's alias place in a FROM list.
bool endsTableReference(const SqlToken &token)
{
    return token.isOperator(QLatin1StringView(",")) || token.isAnyWord({"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "USING"});
}

OracleError missingKeyword(const SqlTokens &tokens, int pos)
{
    return OracleError::fromCode(905, QStringLiteral("missing keyword"), pos < tokens.size() ? tokens.at(pos).offset : -1);
}

} // namespace

// Depth counts open parentheses, so a FOR UPDATE inside a subquery is passed over and the first
// one at depth 0 is taken. Everything after it must parse as the clause, or an error is thrown.
std::optional<RowLockClause> RowLockClause::ofQuery(const SqlTokens &tokens)
{
    int depth = 0;
    int forAt = -1;
    for (int pos = 0; pos + 1 < tokens.size(); ++pos) {
        depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
        if (depth == 0 && tokens.at(pos).isWord(QLatin1StringView("FOR")) && tokens.at(pos + 1).isWord(QLatin1StringView("UPDATE"))) {
            forAt = pos;
            break;
        }
    }
    if (forAt < 0)
        return std::nullopt;
    RowLockClause clause;
    clause.m_start = forAt;
    int pos = forAt + 2;
    if (isWordAt(tokens, pos, "OF")) {
        do {
            ++pos;
            const int nameStart = pos;
            // Walks a dotted name two tokens at a time to its last part, so that pos - 2 is the
            // part qualifying the column. For hr.e.sal the walk ends on sal, keeps e and drops hr.
            // A bare sal leaves pos at nameStart and sets m_ofUnqualified instead.
            while (pos + 2 < tokens.size() && tokens.at(pos + 1).isOperator(QLatin1StringView(".")))
                pos += 2;
            if (pos >= tokens.size() || !tokens.at(pos).isName())
                throw OracleError::fromCode(904, QStringLiteral("invalid identifier"), pos < tokens.size() ? tokens.at(pos).offset : -1);
            if (pos > nameStart)
                clause.m_ofQualifiers.append(tokens.at(pos - 2).name());
            else
                clause.m_ofUnqualified = true;
            ++pos;
        } while (pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView(",")));
    }
    clause.m_wait = waitAt(tokens, pos);
    if (pos < tokens.size())
        throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), tokens.at(pos).offset);
    return clause;
}

RowLockClause RowLockClause::ofLockTable(const SqlTokens &tokens)
{
    // LOCK TABLE name [, name] IN mode MODE [NOWAIT | WAIT n]
    RowLockClause clause;
    int pos = 1;
    if (!isWordAt(tokens, pos, "TABLE"))
        throw missingKeyword(tokens, pos);
    const int inAt = StatementParts(QString(), tokens).find(pos + 1, [&](int at) { return tokens.at(at).isWord(QLatin1StringView("IN")); });
    clause.m_lockedTables = tableReferences(tokens, pos + 1, inAt);
    if (clause.m_lockedTables.isEmpty())
        throw OracleError::fromCode(903, QStringLiteral("invalid table name"), pos + 1 < tokens.size() ? tokens.at(pos + 1).offset : -1);
    pos = inAt + 1;
    while (pos < tokens.size() && !tokens.at(pos).isWord(QLatin1StringView("MODE")))
        ++pos; // the mode's words: every mode locks the rows alike here
    // The second test catches IN MODE, with no mode word between the two.
    if (pos >= tokens.size() || pos == inAt + 1)
        throw missingKeyword(tokens, pos);
    ++pos;
    clause.m_wait = waitAt(tokens, pos);
    if (pos < tokens.size())
        throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), tokens.at(pos).offset);
    return clause;
}

// Reads the optional wait at pos and moves pos past it. When no such word is there, pos stays put
// and a default LockWait is returned, which leaves the callers to report an unexpected token.
LockWait RowLockClause::waitAt(const SqlTokens &tokens, int &pos)
{
    if (isWordAt(tokens, pos, "NOWAIT")) {
        ++pos;
        return {LockWait::NoWait, 0};
    }
    if (isWordAt(tokens, pos, "WAIT")) {
        ++pos;
        bool ok = false;
        // ok stays false when the number is missing, and toInt clears it for a fraction or a value
        // too large for int, so a bare WAIT and WAIT 2.5 end in the same error. WAIT 0 is
        // accepted.
        const int seconds = pos < tokens.size() && tokens.at(pos).kind == SqlToken::Number ? tokens.at(pos).text.toInt(&ok) : 0;
        if (!ok || seconds < 0)
            throw OracleError::fromCode(30005, QStringLiteral("missing or invalid WAIT interval"), pos < tokens.size() ? tokens.at(pos).offset : -1);
        ++pos;
        return {LockWait::Seconds, seconds};
    }
    if (isWordAt(tokens, pos, "SKIP"))
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: SKIP LOCKED"), tokens.at(pos).offset);
    return {};
}

// Scans tokens from `from` up to but not including `to` and keeps the tables in written order,
// which lockStatements relies on for unqualified OF columns. For emp e JOIN hr.dept ON (...) it
// yields emp with qualifier e, then hr.dept with qualifier dept.
QList<RowLockClause::TableReference> RowLockClause::tableReferences(const SqlTokens &tokens, int from, int to)
{
    QList<TableReference> references;
    int pos = from;
    while (pos < to) {
        if (tokens.at(pos).isOperator(QLatin1StringView("("))) {
            pos = StatementParts(QString(), tokens).groupEnd(pos); // an inline view: its rows are not locked
            continue;
        }
        if (!tokens.at(pos).isName() || endsTableReference(tokens.at(pos))) {
            ++pos;
            continue;
        }
        TableReference reference;
        reference.name = tokens.at(pos).name();
        if (pos + 2 < to && tokens.at(pos + 1).isOperator(QLatin1StringView(".")) && tokens.at(pos + 2).isName()) {
            reference.schema = reference.name;
            reference.name = tokens.at(pos + 2).name();
            pos += 2;
        }
        ++pos;
        pos += isWordAt(tokens, pos, "AS");
        // The second check keeps a word such as LEFT or ON, which may directly follow a table,
        // from being taken for its alias.
        const bool aliased = pos < to && tokens.at(pos).isName() && !endsTableReference(tokens.at(pos));
        reference.qualifier = aliased ? tokens.at(pos).name() : reference.name;
        references.append(reference);
        // Past the rest of this reference: a join's condition holds no table.
        while (pos < to && !tokens.at(pos).isOperator(QLatin1StringView(",")) && !tokens.at(pos).isWord(QLatin1StringView("JOIN"))) {
            // A parenthesised group is jumped whole, so a comma or JOIN inside it does not end the
            // reference early. The loop stops on the separator itself, and the increment after it
            // steps over that.
            pos = tokens.at(pos).isOperator(QLatin1StringView("(")) ? StatementParts(QString(), tokens).groupEnd(pos) : pos + 1;
        }
        ++pos;
    }
    return references;
}

std::optional<QString> RowLockClause::physicalTable(EmulatorSession &session, const TableReference &reference)
{
    EmulatorDatabase &database = session.database();
    const std::optional<QualifiedName> resolved = database.resolveTable(session.schema(), reference.schema, reference.name);
    if (!resolved)
        return std::nullopt;
    // A name that resolves may still belong to a view, which has no rows of its own to update, so
    // the type is checked as well.
    const QVariant type = selectSqliteValue(database.handle(), QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?"), {resolved->physical()});
    return type.toString() == u"table" ? std::optional(resolved->physical()) : std::nullopt;
}

QStringList RowLockClause::lockStatements(EmulatorSession &session, const QString &sql, const SqlTokens &tokens) const
{
    QStringList statements;
    const auto touchRows = [](const QString &physical) {
        return QStringLiteral("UPDATE %1 SET rowid = rowid").arg(quotedIdentifier(physical));
    };
    if (!m_lockedTables.isEmpty()) {
        for (const TableReference &table : m_lockedTables) {
            const std::optional<QString> physical = physicalTable(session, table);
            if (!physical)
                throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
            statements.append(touchRows(*physical));
        }
        return statements;
    }
    // After a leading WITH the main SELECT comes behind the named subqueries and has to be
    // searched for; otherwise it must be the first token.
    const int selectAt = tokens.isEmpty() ? -1 : tokens.first().isWord(QLatin1StringView("WITH")) ? QueryBlock::enclosingSelect(tokens, int(tokens.size())) : 0;
    if (selectAt < 0 || !tokens.at(selectAt).isWord(QLatin1StringView("SELECT")))
        return statements;
    const QueryBlock block(tokens, selectAt);
    const int from = block.contentStart(QueryBlock::From);
    if (from < 0)
        return statements;
    const int fromEnd = block.contentEnd(QueryBlock::From);
    const QList<TableReference> references = tableReferences(tokens, from, fromEnd);
    // The rows the query's own FROM and WHERE find; no ORDER BY, which does not change them.
    const int rowsEnd = block.start(QueryBlock::OrderBy) >= 0 ? block.start(QueryBlock::OrderBy) : block.end();
    // Cut out of the original text by token offsets, so `sql` and `tokens` must belong together.
    const QString source = sql.mid(tokens.at(block.start(QueryBlock::From)).offset,
                                   (rowsEnd < tokens.size() ? tokens.at(rowsEnd).offset : sql.size()) - tokens.at(block.start(QueryBlock::From)).offset);
    // The WITH list is kept in front, since the FROM clause may refer to the subqueries it names.
    const QString prefix = selectAt > 0 ? sql.left(tokens.at(selectAt).offset) : QString();
    const RewriteContext context = session.database().rewriteContext(session.schema());
    for (const TableReference &reference : references) {
        // Without an OF list every reference qualifies. With one, FOR UPDATE OF e.sal picks the
        // table whose qualifier is e, and a bare column picks the first reference. That one is
        // recognised by its address, so the loop has to go on iterating by reference.
        const bool named = m_ofQualifiers.isEmpty() && !m_ofUnqualified ? true
                         : m_ofQualifiers.contains(reference.qualifier) || (m_ofUnqualified && &reference == &references.first());
        if (!named)
            continue;
        const std::optional<QString> physical = physicalTable(session, reference);
        // Here a name that is no table is skipped, where LOCK TABLE raises ORA-00942: a query may
        // also read views or WITH subqueries.
        if (!physical)
            continue;
        // For SELECT e.id FROM emp e WHERE e.id = :n ORDER BY e.id, this selects the ROWID of e
        // followed by FROM emp e WHERE e.id = :n. That inner query is still Oracle SQL and goes
        // through the rewriter; the UPDATE around it is already SQLite's.
        const QString rowids = prefix + QStringLiteral("SELECT %1.ROWID ").arg(quotedIdentifier(reference.qualifier)) + source;
        statements.append(touchRows(*physical) + QStringLiteral(" WHERE rowid IN (") + rewriteOracleSql(rowids, context).text + u')');
    }
    return statements;
}
