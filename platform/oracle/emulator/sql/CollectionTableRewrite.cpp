#include "platform/oracle/emulator/sql/CollectionTableRewrite.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>
#include <optional>

namespace {

// Whether TABLE at `at` opens a collection expression of a FROM clause.
bool readsCollection(const StatementParts &parts, int at)
{
    return parts.wordAt(at, "TABLE") && parts.operatorAt(at + 1, "(")
        && (parts.wordAt(at - 1, "FROM") || parts.wordAt(at - 1, "JOIN") || parts.operatorAt(at - 1, ","));
}

// The text of a call's arguments, tokens [from, to), with each argument that is a CURSOR expression
// (named or not) as ORA_CURSOR_ARGUMENT of its query's text.
QString withCursorArguments(const QString &sql, const StatementParts &parts, int from, int to)
{
    QString text;
    int copied = parts.offsetAt(from);
    for (const auto &[itemFrom, itemTo] : parts.items(from, to)) {
        const int value = parts.operatorAt(itemFrom + 1, "=>") ? itemFrom + 2 : itemFrom;
        if (!parts.wordAt(value, "CURSOR") || !parts.operatorAt(value + 1, "(") || parts.groupEnd(value + 1) != itemTo)
            continue;
        text += sql.mid(copied, parts.offsetAt(value) - copied);
        text += QStringLiteral("ORA_CURSOR_ARGUMENT(%1)").arg(sqlLiteral(parts.text(value + 2, itemTo - 1)));
        copied = parts.offsetAt(itemTo);
    }
    return text + sql.mid(copied, parts.offsetAt(to) - copied);
}

// The rows of what `name` calls; an error without a place of its own raised at the name's `offset`.
CollectionRows rowsAt(const CollectionTableRewrite::Lookup &collectionRows, const QStringList &name, int offset)
{
    try {
        return collectionRows(name);
    } catch (const OracleError &error) {
        if (error.offset() >= 0)
            throw;
        throw OracleError(error.code(), error.message(), offset);
    }
}

// A literal whole number at `pos`; -1 when there is none.
qint64 countAt(const StatementParts &parts, int pos)
{
    bool whole = false;
    const qint64 count = pos < parts.size() && parts.token(pos).kind == SqlToken::Number ? parts.token(pos).text.toLongLong(&whole) : -1;
    return whole ? count : -1;
}

// Whether the select list of the query block whose FROM is at `from` names columns alone (no call, no
// DISTINCT), so that its first rows come from the first rows of its table.
bool selectsColumnsAlone(const StatementParts &parts, int from)
{
    for (int pos = from - 1; pos >= 0; --pos) {
        if (parts.wordAt(pos, "SELECT"))
            return true;
        if (parts.operatorAt(pos, ")") || parts.wordAt(pos, "DISTINCT") || parts.wordAt(pos, "UNIQUE"))
            return false;
    }
    return false;
}

// How many rows the query reads of the collection expression, TABLE at `at` closing at `close`, when
// it is its block's only table and the block asks for its first rows alone (WHERE ROWNUM <= n, nothing
// else, or FETCH FIRST n ROWS ONLY over its columns); -1 when the query may read them all.
qint64 rowsNeeded(const StatementParts &parts, int at, int close)
{
    if (!parts.wordAt(at - 1, "FROM"))
        return -1;
    int pos = close + 1;
    if (parts.isName(pos) && !parts.wordAt(pos, "WHERE") && !parts.wordAt(pos, "FETCH"))
        ++pos; // its alias
    if (parts.wordAt(pos, "WHERE") && parts.wordAt(pos + 1, "ROWNUM")) {
        const bool below = parts.operatorAt(pos + 2, "<");
        const bool equal = parts.operatorAt(pos + 2, "=");
        const qint64 count = countAt(parts, pos + 3);
        if ((!below && !equal && !parts.operatorAt(pos + 2, "<=")) || count < 0 || (equal && count != 1))
            return -1;
        const int after = pos + 4;
        const bool alone = after >= parts.size() || parts.operatorAt(after, ")")
                        || parts.wordAt(after, "ORDER") || parts.wordAt(after, "GROUP") || parts.wordAt(after, "UNION")
                        || parts.wordAt(after, "MINUS") || parts.wordAt(after, "INTERSECT");
        return alone ? std::max<qint64>(below ? count - 1 : count, 0) : -1;
    }
    if (parts.wordAt(pos, "FETCH") && (parts.wordAt(pos + 1, "FIRST") || parts.wordAt(pos + 1, "NEXT"))
        && (parts.wordAt(pos + 3, "ROW") || parts.wordAt(pos + 3, "ROWS")) && parts.wordAt(pos + 4, "ONLY") && selectsColumnsAlone(parts, at - 1))
        return countAt(parts, pos + 2);
    return -1;
}

// The names of the dotted name at tokens [from, to).
QStringList nameAt(const StatementParts &parts, int from, int to)
{
    QStringList name;
    for (int part = from; part < to; part += 2)
        name.append(parts.token(part).name());
    return name;
}

// What TABLE(...) reads: the collection's rows and the expression giving its JSON text.
struct Reading
{
    CollectionRows rows;
    QString document;
};

// TABLE ( name[.name[.name]] [( arguments )] ), TABLE at `at`, closing at `close`: a function's result
// or a constructor's value; none when the tokens are no such call.
std::optional<Reading> callReading(const QString &sql, const StatementParts &parts, int at, int close,
                                   const CollectionTableRewrite::Lookup &collectionRows)
{
    const int nameEnd = parts.nameEnd(at + 2);
    const bool call = parts.operatorAt(nameEnd, "(");
    if (call ? parts.groupEnd(nameEnd) != close : nameEnd != close)
        return std::nullopt;
    const CollectionRows rows = rowsAt(collectionRows, nameAt(parts, at + 2, nameEnd), parts.offsetAt(at + 2));
    QString arguments = call ? withCursorArguments(sql, parts, nameEnd + 1, close - 1) : QString();
    if (rows.constructor)
        return Reading{rows, QStringLiteral("ORA_JSON_ARRAY(0%1)").arg(arguments.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + arguments)};
    if (const qint64 needed = rowsNeeded(parts, at, close); needed >= 0)
        arguments += QStringLiteral("%1ORA_ROWS_NEEDED(%2)").arg(arguments.trimmed().isEmpty() ? QString() : QStringLiteral(", ")).arg(needed);
    return Reading{rows, QStringLiteral("%1(%2)").arg(parts.text(at + 2, nameEnd), arguments)};
}

// TABLE ( CAST ( expression AS [owner.]type ) ): the expression's collection read as the type's.
std::optional<Reading> castReading(const StatementParts &parts, int at, int close, const CollectionTableRewrite::Lookup &collectionRows)
{
    if (!parts.operatorAt(at + 3, "(") || parts.groupEnd(at + 3) != close || parts.wordAt(at + 4, "MULTISET"))
        return std::nullopt;
    const int as = parts.find(at + 4, [&parts](int pos) { return parts.wordAt(pos, "AS"); });
    if (as >= close - 1 || !parts.isName(as + 1) || parts.nameEnd(as + 1) != close - 1)
        return std::nullopt;
    const CollectionRows rows = rowsAt(collectionRows, nameAt(parts, as + 1, close - 1), parts.offsetAt(as + 1));
    if (!rows.constructor)
        throw OracleError::fromCode(22907, QStringLiteral("invalid CAST to a type that is not a nested table or VARRAY"), parts.offsetAt(as + 1));
    return Reading{rows, parts.text(at + 4, as)};
}

} // namespace

QString CollectionTableRewrite::apply(const QString &sql, const Lookup &collectionRows)
{
    if (!collectionRows || !sql.contains(QLatin1StringView("TABLE"), Qt::CaseInsensitive))
        return sql;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    const StatementParts parts(sql, tokens);
    QString result;
    int copied = 0;
    int number = 0;
    for (int at = 1; at + 3 < parts.size(); ++at) {
        WorkCheckpoint::pass();
        if (!readsCollection(parts, at) || !parts.isName(at + 2))
            continue;
        const int close = parts.groupEnd(at + 1) - 1;
        const std::optional<Reading> reading = parts.wordAt(at + 2, "CAST") ? castReading(parts, at, close, collectionRows)
                                                                            : callReading(sql, parts, at, close, collectionRows);
        if (!reading)
            continue;
        result += sql.mid(copied, parts.offsetAt(at) - copied) + rowsSubquery(reading->document, reading->rows, QStringLiteral("EMU$ROWS%1").arg(++number))
                + u' ';
        copied = parts.offsetAt(close + 1);
        at = close;
    }
    return result + sql.mid(copied);
}

QString CollectionTableRewrite::rowsSubquery(const QString &document, const CollectionRows &rows, const QString &alias)
{
    const QString element = quotedIdentifier(alias);
    QStringList columns;
    for (const QString &attribute : rows.attributes) {
        columns.append(QStringLiteral("JSON_EXTRACT(%1.VALUE, %2) AS %3")
                           .arg(element, sqlLiteral(QStringLiteral("$.\"%1\"").arg(attribute)), quotedIdentifier(attribute)));
    }
    if (columns.isEmpty())
        columns.append(element + QStringLiteral(".VALUE AS COLUMN_VALUE"));
    return QStringLiteral("(SELECT %1 FROM json_each(%2) AS %3)").arg(columns.join(QLatin1StringView(", ")), document, element);
}
