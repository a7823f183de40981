#include "platform/oracle/emulator/sql/JsonRewrite.h"

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StatementParts.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

const char *const jsonFunctions[] = {"JSON_VALUE",  "JSON_QUERY",      "JSON_EXISTS",   "JSON_SERIALIZE", "JSON_OBJECT",
                                     "JSON_ARRAY",  "JSON_OBJECTAGG", "JSON_ARRAYAGG", "JSON_TABLE"};

bool anyWord(const StatementParts &parts, int from, int to, const char *word)
{
    for (int at = from; at < to; ++at) {
        if (parts.wordAt(at, word))
            return true;
    }
    return false;
}

// ABSENT ON NULL or NULL ON NULL among tokens [from, to); `otherwise` when neither is written.
QString absentOnNull(const StatementParts &parts, int from, int to, bool otherwise)
{
    for (int at = from; at + 2 < to; ++at) {
        if (parts.wordAt(at + 1, "ON") && parts.wordAt(at + 2, "NULL")) {
            if (parts.wordAt(at, "ABSENT"))
                return QStringLiteral("1");
            if (parts.wordAt(at, "NULL"))
                return QStringLiteral("0");
        }
    }
    return otherwise ? QStringLiteral("1") : QStringLiteral("0");
}

// Where the clauses after a constructor's values start: ON NULL, RETURNING, STRICT, WITH UNIQUE KEYS.
int constructorClauses(const StatementParts &parts, int from, int to)
{
    return std::min(to, parts.find(from, [&parts](int at) {
        return ((parts.wordAt(at, "ABSENT") || parts.wordAt(at, "NULL")) && parts.wordAt(at + 1, "ON") && parts.wordAt(at + 2, "NULL"))
            || parts.wordAt(at, "RETURNING") || parts.wordAt(at, "STRICT")
            || ((parts.wordAt(at, "WITH") || parts.wordAt(at, "WITHOUT")) && parts.wordAt(at + 1, "UNIQUE"));
    }));
}

// A value of tokens [from, to): FORMAT JSON after it makes its text JSON.
QString jsonArgument(const StatementParts &parts, int from, int to)
{
    if (to - from > 2 && parts.wordAt(to - 2, "FORMAT") && parts.wordAt(to - 1, "JSON"))
        return QStringLiteral("json(%1)").arg(parts.text(from, to - 2));
    return parts.text(from, to);
}

bool numericType(const StatementParts &parts, int at)
{
    for (const char *type : {"NUMBER", "INTEGER", "INT", "FLOAT", "BINARY_DOUBLE", "BINARY_FLOAT", "DECIMAL", "SMALLINT"}) {
        if (parts.wordAt(at, type))
            return true;
    }
    return false;
}

// The document and path of JSON_VALUE, JSON_QUERY, JSON_EXISTS (and the row path of JSON_TABLE):
// the first item with its FORMAT JSON, the path literal that starts the second. Returns the index
// after the path.
int documentAndPath(const StatementParts &parts, int from, int to, QString &document, QString &path)
{
    const auto arguments = parts.items(from, to);
    if (arguments.size() < 2 || parts.token(arguments.at(1).first).kind != SqlToken::String)
        throw OracleError::fromCode(40597, QStringLiteral("JSON path expression syntax error"), parts.offsetAt(from));
    auto [docFrom, docTo] = arguments.first();
    if (docTo - docFrom > 2 && parts.wordAt(docTo - 2, "FORMAT") && parts.wordAt(docTo - 1, "JSON"))
        docTo -= 2;
    document = parts.text(docFrom, docTo);
    path = parts.text(arguments.at(1).first, arguments.at(1).first + 1);
    return arguments.at(1).first + 1;
}

QString constructorCall(const StatementParts &parts, const QString &function, int from, int to)
{
    const int clauses = constructorClauses(parts, from, to);
    const QString absent = absentOnNull(parts, clauses, to, function != u"JSON_OBJECT" && function != u"JSON_OBJECTAGG");
    QStringList arguments = {absent};
    if (function == u"JSON_ARRAY") {
        for (const auto &[itemFrom, itemTo] : parts.items(from, clauses))
            arguments.append(jsonArgument(parts, itemFrom, itemTo));
        return QStringLiteral("ORA_JSON_ARRAY(%1)").arg(arguments.join(QLatin1StringView(", ")));
    }
    if (function == u"JSON_ARRAYAGG") {
        const int order = parts.find(from, [&parts](int at) { return parts.wordAt(at, "ORDER") && parts.wordAt(at + 1, "BY"); });
        arguments.append(jsonArgument(parts, from, std::min(order, clauses)));
        if (order < clauses) {
            int keyTo = parts.items(order + 2, clauses).value(0).second;
            const bool descending = parts.wordAt(keyTo - 1, "DESC");
            if (descending || parts.wordAt(keyTo - 1, "ASC"))
                --keyTo;
            arguments << parts.text(order + 2, keyTo) << (descending ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return QStringLiteral("ORA_JSON_ARRAYAGG(%1)").arg(arguments.join(QLatin1StringView(", ")));
    }
    // JSON_OBJECT and JSON_OBJECTAGG: [KEY] key VALUE | : | IS value [FORMAT JSON], or a column alone.
    for (const auto &[itemFrom, itemTo] : parts.items(from, clauses)) {
        const int keyFrom = parts.wordAt(itemFrom, "KEY") && itemTo - itemFrom > 1 ? itemFrom + 1 : itemFrom;
        const int separator = parts.find(keyFrom + 1, [&parts](int at) {
            return parts.wordAt(at, "VALUE") || parts.wordAt(at, "IS") || parts.operatorAt(at, ":");
        });
        if (separator >= itemTo) {
            const int nameAt = itemTo - 1;
            if (!parts.isName(nameAt))
                throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), parts.offsetAt(itemTo));
            arguments << sqlLiteral(parts.token(nameAt).name()) << parts.text(itemFrom, itemTo);
            continue;
        }
        arguments << parts.text(keyFrom, separator) << jsonArgument(parts, separator + 1, itemTo);
    }
    return QStringLiteral("ORA_%1(%2)").arg(function, arguments.join(QLatin1StringView(", ")));
}

// JSON_QUERY's wrapper clause among tokens [from, to): 0 none, 1 unconditional, 2 conditional.
QString wrapperKind(const StatementParts &parts, int from, int to)
{
    const int wrapper = parts.find(from, [&parts](int at) { return parts.wordAt(at, "WRAPPER"); });
    if (wrapper >= to || anyWord(parts, from, wrapper, "WITHOUT"))
        return QStringLiteral("0");
    return anyWord(parts, from, wrapper, "CONDITIONAL") ? QStringLiteral("2") : QStringLiteral("1");
}

// The ON ERROR and ON EMPTY clauses among tokens [from, to) as the arguments ORA_JSON_VALUE and
// ORA_JSON_QUERY take after their own (", behaviour, default" of each; see JsonSqlFunctions); empty
// when neither is written, which is NULL ON ERROR.
QString failureClauses(const StatementParts &parts, int from, int to)
{
    QString behaviour[2] = {QStringLiteral("0"), QStringLiteral("-1")};
    QString value[2] = {QStringLiteral("NULL"), QStringLiteral("NULL")};
    bool written = false;
    int clauseFrom = from;
    for (int on = from; on + 1 < to; ++on) {
        on = parts.find(on, [&parts](int at) { return parts.wordAt(at, "ON") && (parts.wordAt(at + 1, "ERROR") || parts.wordAt(at + 1, "EMPTY")); });
        if (on + 1 >= to)
            break;
        const int which = parts.wordAt(on + 1, "ERROR") ? 0 : 1;
        const int defaultAt = parts.find(clauseFrom, [&parts](int at) { return parts.wordAt(at, "DEFAULT"); });
        if (defaultAt < on) {
            behaviour[which] = QStringLiteral("2");
            value[which] = parts.text(defaultAt + 1, on);
        } else if (parts.wordAt(on - 1, "ERROR")) {
            behaviour[which] = QStringLiteral("1");
        } else if (parts.wordAt(on - 1, "OBJECT")) {
            behaviour[which] = QStringLiteral("4");
        } else if (parts.wordAt(on - 1, "EMPTY") || parts.wordAt(on - 1, "ARRAY")) {
            behaviour[which] = QStringLiteral("3");
        } else {
            behaviour[which] = QStringLiteral("0");
        }
        written = true;
        clauseFrom = ++on + 1;
    }
    if (!written)
        return {};
    return QStringLiteral(", %1, %2, %3, %4").arg(behaviour[0], value[0], behaviour[1], value[1]);
}

QString queryCall(const StatementParts &parts, const QString &function, int from, int to)
{
    QString document;
    QString path;
    const int clauses = documentAndPath(parts, from, to, document, path);
    if (function == u"JSON_EXISTS")
        return QStringLiteral("ORA_JSON_EXISTS(%1, %2)").arg(document, path);
    const QString failures = failureClauses(parts, clauses, to);
    if (function == u"JSON_VALUE") {
        const int returning = parts.find(clauses, [&parts](int at) { return parts.wordAt(at, "RETURNING"); });
        const bool number = returning < to && numericType(parts, returning + 1);
        return QStringLiteral("ORA_JSON_VALUE(%1, %2, %3%4)").arg(document, path, number ? QStringLiteral("1") : QStringLiteral("0"), failures);
    }
    return QStringLiteral("ORA_JSON_QUERY(%1, %2, %3%4)").arg(document, path, wrapperKind(parts, clauses, to), failures);
}

QString serializeCall(const StatementParts &parts, int from, int to)
{
    const int clauses = parts.find(from, [&parts](int at) {
        return parts.wordAt(at, "RETURNING") || parts.wordAt(at, "PRETTY") || parts.wordAt(at, "ASCII") || parts.wordAt(at, "TRUNCATE")
            || parts.wordAt(at, "ERROR") || (parts.wordAt(at, "NULL") && parts.wordAt(at + 1, "ON"));
    });
    return QStringLiteral("ORA_JSON_SERIALIZE(%1, %2)")
        .arg(jsonArgument(parts, from, std::min(clauses, to)), anyWord(parts, clauses, to, "PRETTY") ? QStringLiteral("1") : QStringLiteral("0"));
}

// One JSON_TABLE column: its name in the result and the expression that reads it from a row.
struct TableColumn
{
    QString name;
    QString expression;
};

// A JSON_TABLE's columns and, for its NESTED PATHs, the row sources joined after its own rows.
struct TableShape
{
    QList<TableColumn> columns;
    QStringList nestedRows;
};

// Nested paths deeper than this are refused, so that a hostile statement cannot exhaust the stack.
constexpr int MaxNestedPaths = 32;

void readTableColumns(const StatementParts &parts, int from, int to, const QString &row, const QString &alias, TableShape &shape);

// NESTED [PATH] 'path' [AS alias] COLUMNS (...) at `at` within tokens [at, to): its rows are the path's
// values within each row of `row` (one row of nulls when it selects none), joined after it.
void readNestedPath(const StatementParts &parts, int at, int to, const QString &row, const QString &alias, TableShape &shape)
{
    const int start = at;
    ++at;
    if (parts.wordAt(at, "PATH"))
        ++at;
    if (at >= to || parts.token(at).kind != SqlToken::String)
        throw OracleError::fromCode(40597, QStringLiteral("JSON path expression syntax error"), parts.offsetAt(at));
    const QString path = parts.text(at, at + 1);
    const int columnsAt = parts.find(at + 1, [&parts](int pos) { return parts.wordAt(pos, "COLUMNS"); });
    if (columnsAt >= to || !parts.operatorAt(columnsAt + 1, "("))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(std::min(columnsAt, to)));
    if (shape.nestedRows.size() >= MaxNestedPaths)
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: more than %1 JSON_TABLE NESTED PATHs").arg(MaxNestedPaths),
                                    parts.offsetAt(start));
    const QString nestedRow = quotedIdentifier(alias + QStringLiteral("$%1").arg(shape.nestedRows.size() + 1));
    shape.nestedRows.append(QStringLiteral("json_each(ORA_JSON_ROWS(%1.VALUE, %2, 1)) AS %3").arg(row, path, nestedRow));
    readTableColumns(parts, columnsAt + 2, parts.groupEnd(columnsAt + 1) - 1, nestedRow, alias, shape);
}

void readTableColumns(const StatementParts &parts, int from, int to, const QString &row, const QString &alias, TableShape &shape)
{
    QList<TableColumn> &columns = shape.columns;
    bool nested = false;
    for (const auto &[itemFrom, itemTo] : parts.items(from, to)) {
        if (!parts.isName(itemFrom))
            throw OracleError::fromCode(904, QStringLiteral("invalid identifier"), parts.offsetAt(itemFrom));
        const bool nestedPath = parts.wordAt(itemFrom, "NESTED")
                             && (parts.wordAt(itemFrom + 1, "PATH") || (itemFrom + 1 < itemTo && parts.token(itemFrom + 1).kind == SqlToken::String));
        if (nestedPath) {
            // Sibling paths give rows of their own, one after the other, which a join cannot.
            if (std::exchange(nested, true))
                throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: sibling JSON_TABLE NESTED PATHs"),
                                            parts.offsetAt(itemFrom));
            readNestedPath(parts, itemFrom, itemTo, row, alias, shape);
            continue;
        }
        const QString name = parts.token(itemFrom).name();
        if (parts.wordAt(itemFrom + 1, "FOR") && parts.wordAt(itemFrom + 2, "ORDINALITY")) {
            columns.append({name, QStringLiteral("(%1.KEY + 1)").arg(row)});
            continue;
        }
        const int pathAt = parts.find(itemFrom + 1, [&parts](int at) { return parts.wordAt(at, "PATH"); });
        const QString path = pathAt + 1 < itemTo ? parts.text(pathAt + 1, pathAt + 2)
                                                 : sqlLiteral(QStringLiteral("$.") + parts.text(itemFrom, itemFrom + 1));
        const int typeEnd = std::min(pathAt, itemTo);
        const QString value = row + QStringLiteral(".VALUE");
        if (anyWord(parts, itemFrom + 1, typeEnd, "EXISTS"))
            columns.append({name, QStringLiteral("ORA_JSON_EXISTS(%1, %2)").arg(value, path)});
        else if (anyWord(parts, itemFrom + 1, typeEnd, "FORMAT"))
            columns.append({name, QStringLiteral("ORA_JSON_QUERY(%1, %2, %3)").arg(value, path, wrapperKind(parts, itemFrom + 1, itemTo))});
        else
            columns.append({name, QStringLiteral("ORA_JSON_VALUE(%1, %2, %3)").arg(value, path, numericType(parts, itemFrom + 1) ? QStringLiteral("1") : QStringLiteral("0"))});
    }
}

// Whether the tokens [at, end) make a whole item of a select list.
bool wholeSelectItem(const StatementParts &parts, int at, int end)
{
    if (!(parts.operatorAt(end, ",") || parts.wordAt(end, "FROM")))
        return false;
    if (parts.wordAt(at - 1, "SELECT") || parts.wordAt(at - 1, "DISTINCT"))
        return true;
    if (!parts.operatorAt(at - 1, ","))
        return false;
    // Back through the items at this depth to what opened the list.
    int depth = 0;
    for (int pos = at - 2; pos >= 0; --pos) {
        depth += parts.operatorAt(pos, ")") - parts.operatorAt(pos, "(");
        if (depth < 0)
            return false;
        if (depth == 0 && parts.token(pos).kind == SqlToken::Word) {
            if (parts.wordAt(pos, "SELECT"))
                return true;
            for (const char *clause : {"FROM", "WHERE", "GROUP", "ORDER", "HAVING", "BY", "VALUES", "SET"}) {
                if (parts.wordAt(pos, clause))
                    return false;
            }
        }
    }
    return false;
}

// JSON_TABLE(doc, 'path' ... COLUMNS (...)) [AS] alias at `pos` as json_each over the selected rows,
// with every reference to its columns outside the call replaced by the column's expression.
QString jsonTable(const QString &sql, const StatementParts &parts, int pos, int tableNumber)
{
    const int close = parts.groupEnd(pos + 1);
    QString document;
    QString path;
    const int afterPath = documentAndPath(parts, pos + 2, close - 1, document, path);
    const int columnsAt = parts.find(afterPath, [&parts](int at) { return parts.wordAt(at, "COLUMNS"); });
    if (columnsAt >= close - 1 || !parts.operatorAt(columnsAt + 1, "("))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(columnsAt));
    int aliasAt = close;
    if (parts.wordAt(aliasAt, "AS"))
        ++aliasAt;
    static const QStringList notAlias = {QStringLiteral("WHERE"), QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("GROUP"),
                                         QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("CROSS"), QStringLiteral("LEFT"),
                                         QStringLiteral("INNER"), QStringLiteral("NATURAL"), QStringLiteral("FETCH"), QStringLiteral("CONNECT"),
                                         QStringLiteral("START"), QStringLiteral("MINUS"), QStringLiteral("INTERSECT"), QStringLiteral("HAVING")};
    const bool aliased = parts.isName(aliasAt) && !(parts.token(aliasAt).kind == SqlToken::Word && notAlias.contains(parts.token(aliasAt).text.toUpper()));
    const QString alias = aliased ? parts.token(aliasAt).name() : QStringLiteral("EMU_JSON_TABLE%1").arg(tableNumber);
    const QString row = quotedIdentifier(alias);
    TableShape shape;
    readTableColumns(parts, columnsAt + 2, parts.groupEnd(columnsAt + 1) - 1, row, alias, shape);
    const QList<TableColumn> &columns = shape.columns;
    QString rows = QStringLiteral("json_each(ORA_JSON_ROWS(%1, %2)) AS %3").arg(document, path, row);
    for (const QString &nested : std::as_const(shape.nestedRows))
        rows += QStringLiteral(" JOIN ") + nested;
    QHash<QString, QString> byName;
    for (const TableColumn &column : columns)
        byName.insert(column.name, column.expression);
    const int tableEnd = aliased ? aliasAt + 1 : close;

    QString result;
    int copied = 0;
    auto replace = [&](int from, int to, const QString &text) {
        result += sql.mid(copied, parts.offsetAt(from) - copied) + text + u' ';
        copied = parts.offsetAt(to);
    };
    for (int at = 0; at < parts.size(); ++at) {
        if (at == pos) {
            replace(pos, tableEnd, rows);
            at = tableEnd - 1;
            continue;
        }
        if (!parts.isName(at) || parts.operatorAt(at - 1, ".") || parts.operatorAt(at + 1, "("))
            continue;
        const bool qualified = parts.operatorAt(at + 1, ".") && parts.token(at).name() == alias;
        if (qualified && parts.operatorAt(at + 2, "*")) {
            QStringList all;
            for (const TableColumn &column : columns)
                all.append(column.expression + QStringLiteral(" AS ") + quotedIdentifier(column.name));
            replace(at, at + 3, all.join(QLatin1StringView(", ")));
            at += 2;
            continue;
        }
        const int nameAt = qualified ? at + 2 : at;
        if ((!qualified && parts.operatorAt(at + 1, ".")) || !parts.isName(nameAt) || parts.wordAt(at - 1, "AS"))
            continue;
        const auto found = byName.constFind(parts.token(nameAt).name());
        if (found == byName.cend())
            continue;
        const bool item = wholeSelectItem(parts, at, nameAt + 1);
        replace(at, nameAt + 1, *found + (item ? QStringLiteral(" AS ") + quotedIdentifier(found.key()) : QString()));
        at = nameAt;
    }
    return result + sql.mid(copied);
}

// `operand IS [NOT] JSON [options]` as ORA_IS_JSON(operand) = 1 (or 0 with NOT).
std::optional<QString> isJsonCondition(const QString &sql, const StatementParts &parts)
{
    for (int is = parts.size() - 1; is > 0; --is) {
        if (!parts.wordAt(is, "IS"))
            continue;
        const bool negated = parts.wordAt(is + 1, "NOT");
        const int jsonAt = is + 1 + negated;
        if (!parts.wordAt(jsonAt, "JSON"))
            continue;
        int operandFrom = is - 1;
        if (parts.operatorAt(operandFrom, ")")) {
            for (int depth = 0; operandFrom >= 0; --operandFrom) {
                depth += parts.operatorAt(operandFrom, ")") - parts.operatorAt(operandFrom, "(");
                if (depth == 0)
                    break;
            }
        }
        while (operandFrom > 1 && parts.operatorAt(operandFrom - 1, ".") && parts.isName(operandFrom - 2))
            operandFrom -= 2;
        if (operandFrom > 0 && parts.isName(operandFrom - 1) && parts.operatorAt(operandFrom, "("))
            --operandFrom;
        int end = jsonAt + 1;
        if (parts.operatorAt(end, "("))
            end = parts.groupEnd(end);
        for (bool more = true; more;) {
            more = false;
            if (parts.wordAt(end, "STRICT") || parts.wordAt(end, "LAX")) {
                end += 1, more = true;
            } else if (parts.wordAt(end, "FORMAT") && parts.wordAt(end + 1, "JSON")) {
                end += 2, more = true;
            } else if ((parts.wordAt(end, "WITH") || parts.wordAt(end, "WITHOUT")) && parts.wordAt(end + 1, "UNIQUE")) {
                end += parts.wordAt(end + 2, "KEYS") ? 3 : 2, more = true;
            } else if ((parts.wordAt(end, "ALLOW") || parts.wordAt(end, "DISALLOW")) && parts.wordAt(end + 1, "SCALARS")) {
                end += 2, more = true;
            }
        }
        const int from = parts.offsetAt(operandFrom);
        const int to = parts.offsetAt(end);
        return sql.left(from) + QStringLiteral("(ORA_IS_JSON(%1) = %2) ").arg(parts.text(operandFrom, is), negated ? QStringLiteral("0") : QStringLiteral("1"))
            + sql.mid(to);
    }
    return std::nullopt;
}

} // namespace

QString JsonRewrite::apply(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("JSON"), Qt::CaseInsensitive))
        return sql;
    QString text = sql;
    // The last call first: a call that starts later is never around one that starts earlier, so each
    // rewrite sees the calls inside it already rewritten.
    for (int tableNumber = 1;; ) {
        const SqlTokens tokens = significantTokens(tokenizeSql(text));
        const StatementParts parts(text, tokens);
        int pos = parts.size() - 1;
        const char *function = nullptr;
        for (; pos >= 0 && !function; --pos) {
            if (!parts.operatorAt(pos + 1, "(") || parts.operatorAt(pos - 1, "."))
                continue;
            for (const char *name : jsonFunctions) {
                if (parts.wordAt(pos, name))
                    function = name;
            }
        }
        if (!function) {
            if (const std::optional<QString> condition = isJsonCondition(text, parts)) {
                text = *condition;
                continue;
            }
            return text;
        }
        ++pos;
        const QString name = QString::fromLatin1(function);
        if (name == u"JSON_TABLE") {
            text = jsonTable(text, parts, pos, tableNumber++);
            continue;
        }
        const int close = parts.groupEnd(pos + 1);
        const int from = pos + 2;
        const int to = close - 1;
        QString call;
        if (name == u"JSON_VALUE" || name == u"JSON_QUERY" || name == u"JSON_EXISTS")
            call = queryCall(parts, name, from, to);
        else if (name == u"JSON_SERIALIZE")
            call = serializeCall(parts, from, to);
        else
            call = constructorCall(parts, name, from, to);
        text = text.left(parts.offsetAt(pos)) + call + u' ' + text.mid(parts.offsetAt(close));
    }
}
