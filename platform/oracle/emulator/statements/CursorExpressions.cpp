#include "platform/oracle/emulator/statements/CursorExpressions.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StackDepth.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString outerBind = QStringLiteral("EMU_OUTER%1");
// A query's own columns never take this name: it is not an Oracle identifier.
const QString carrierColumn = QStringLiteral("EMU$CURSOR%1");

// Oracle's heading for an expression without an alias: its text in capitals, without spaces.
QString headingOf(const QString &expression)
{
    QString heading = expression.toUpper();
    heading.remove(QRegularExpression(QStringLiteral("\\s+")));
    return heading.left(128);
}

// The token where the subquery names what ORA-00904 says it cannot resolve ("D"."DEPTNO"); -1 if none.
int referenceAt(const QString &subquery, const OracleError &error)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList wanted;
    const QString named = error.message().section(QStringLiteral(": invalid identifier"), 0, 0);
    for (auto match = quoted.globalMatch(named); match.hasNext();)
        wanted.append(match.next().captured(1));
    const SqlTokens tokens = significantTokens(tokenizeSql(subquery));
    const StatementParts parts(subquery, tokens);
    for (int at = 0; at < parts.size() && !wanted.isEmpty(); ++at) {
        if (!parts.isName(at) || parts.operatorAt(at - 1, "."))
            continue;
        QStringList written;
        for (int part = at; part < parts.nameEnd(at); part += 2)
            written.append(parts.token(part).name());
        if (written.join(u'.').compare(wanted.join(u'.'), Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// The subquery with its references to the outer query as binds, and those references' texts.
// The emulator finds them by preparing the subquery alone: each name it cannot resolve there
// belongs to the outer query.
QString separatedSubquery(EmulatorSession &session, QString subquery, QStringList &outer)
{
    constexpr int mostReferences = 64;
    while (outer.size() < mostReferences) {
        try {
            PreparedStatement probe(session, subquery);
            return subquery;
        } catch (const OracleError &error) {
            const int at = error.code() == 904 ? referenceAt(subquery, error) : -1;
            if (at < 0)
                throw;
            const SqlTokens tokens = significantTokens(tokenizeSql(subquery));
            const StatementParts parts(subquery, tokens);
            const int end = parts.nameEnd(at);
            outer.append(parts.text(at, end));
            const int from = parts.offsetAt(at);
            subquery.replace(from, parts.offsetAt(end) - from, u':' + outerBind.arg(outer.size()) + u' ');
        }
    }
    throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: a CURSOR expression with more than %1 outer references").arg(mostReferences));
}

// The supplied collection types a query may construct (SYS's, named with or without their owner).
constexpr const char *suppliedCollections[] = {"ODCINUMBERLIST", "ODCIVARCHAR2LIST", "ODCIDATELIST"};

// "OWNER.NAME" of the collection type the dotted name at `at` names; empty when it names none.
QString collectionTypeAt(EmulatorSession &session, const StatementParts &parts, int at)
{
    const int end = parts.nameEnd(at);
    if (end - at != 1 && end - at != 3)
        return {};
    const QString name = parts.token(end - 1).name();
    const QString owner = end - at == 3 ? parts.token(at).name() : session.schema();
    if (session.database().schemaTypes().collections.contains(owner + u'.' + name))
        return owner + u'.' + name;
    for (const char *supplied : suppliedCollections) {
        if (name == QLatin1StringView(supplied) && (end - at == 1 || owner == u"SYS"))
            return QStringLiteral("SYS.") + name;
    }
    return {};
}

// Whether the query may hold a collection: it names one of the collection types or MULTISET.
bool mayHoldCollection(EmulatorSession &session, const QString &sql)
{
    if (sql.contains(QLatin1StringView("MULTISET"), Qt::CaseInsensitive))
        return true;
    for (const char *supplied : suppliedCollections) {
        if (sql.contains(QLatin1StringView(supplied), Qt::CaseInsensitive))
            return true;
    }
    for (const QString &type : session.database().schemaTypes().collections) {
        if (sql.contains(type.section(u'.', 1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether the tokens [from, to) are a select-list item of their own (alias aside).
bool isSelectItem(const StatementParts &parts, int from, int to)
{
    int end = to;
    if (parts.wordAt(end, "AS"))
        ++end;
    if (parts.isName(end) && !parts.wordAt(end, "FROM"))
        ++end;
    return parts.startsSelectItem(from) && parts.endsSelectItem(end);
}

// A constructor's elements as a query of one row each, in their order.
QString elementsQuery(const StatementParts &parts, int open)
{
    // SQLite joins at most 500 selects in one compound.
    constexpr int mostElements = 500;
    const QList<std::pair<int, int>> elements = parts.items(open + 1, parts.groupEnd(open) - 1);
    if (elements.size() > mostElements)
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: a collection of more than %1 elements built in SQL").arg(mostElements),
                                    parts.offsetAt(open));
    QStringList selects;
    for (const auto &[from, to] : elements)
        selects.append(QStringLiteral("SELECT %1%2 FROM DUAL").arg(parts.text(from, to), selects.isEmpty() ? QStringLiteral(" COLUMN_VALUE") : QString()));
    if (selects.isEmpty())
        selects.append(QStringLiteral("SELECT NULL COLUMN_VALUE FROM DUAL WHERE 1 = 0"));
    return selects.join(QLatin1StringView(" UNION ALL "));
}

// Whether the expression at `at` is an argument of a call (a table function's CURSOR argument, which the
// rewriter hands to the function), not an item of a select list.
bool isCallArgument(const StatementParts &parts, int at)
{
    int depth = 0;
    for (int pos = at - 1; pos >= 0; --pos) {
        depth += parts.operatorAt(pos, ")") - parts.operatorAt(pos, "(");
        if (depth < 0)
            return parts.isName(pos - 1) && !parts.wordAt(pos - 1, "SELECT");
        if (depth == 0 && parts.wordAt(pos, "SELECT"))
            return false;
    }
    return false;
}

// The nested expression at `at`: its subquery, the index after it and its collection type (empty for
// a cursor); false when none starts there.
bool nestedExpressionAt(EmulatorSession &session, const StatementParts &parts, int at, QString &subquery, int &close, QString &collectionType)
{
    if (parts.wordAt(at, "CURSOR") && parts.operatorAt(at + 1, "(") && !parts.operatorAt(at - 1, ".")
        && (parts.wordAt(at + 2, "SELECT") || parts.wordAt(at + 2, "WITH") || parts.operatorAt(at + 2, "(")) && !isCallArgument(parts, at)) {
        close = parts.groupEnd(at + 1);
        subquery = parts.text(at + 2, close - 1);
        return true;
    }
    // CAST(MULTISET(subquery) AS [owner.]type)
    if (parts.wordAt(at, "CAST") && parts.operatorAt(at + 1, "(") && parts.wordAt(at + 2, "MULTISET") && parts.operatorAt(at + 3, "(")) {
        const int multisetEnd = parts.groupEnd(at + 3);
        close = parts.groupEnd(at + 1);
        if (!parts.wordAt(multisetEnd, "AS") || parts.nameEnd(multisetEnd + 1) != close - 1 || !isSelectItem(parts, at, close))
            return false;
        collectionType = collectionTypeAt(session, parts, multisetEnd + 1);
        if (collectionType.isEmpty())
            throw OracleError::fromCode(22907, QStringLiteral("invalid CAST to a type that is not a nested table or VARRAY"),
                                        parts.offsetAt(multisetEnd + 1));
        subquery = parts.text(at + 4, multisetEnd - 1);
        return true;
    }
    // [owner.]type(element, ...)
    if (!parts.isName(at) || parts.operatorAt(at - 1, "."))
        return false;
    const int open = parts.nameEnd(at);
    if (!parts.operatorAt(open, "(") || !isSelectItem(parts, at, parts.groupEnd(open)))
        return false;
    collectionType = collectionTypeAt(session, parts, at);
    if (collectionType.isEmpty())
        return false;
    close = parts.groupEnd(open);
    subquery = elementsQuery(parts, open);
    return true;
}

} // namespace

QList<CursorExpression> CursorExpressions::extract(EmulatorSession &session, QString &sql)
{
    if (!sql.contains(QLatin1StringView("CURSOR"), Qt::CaseInsensitive) && !mayHoldCollection(session, sql))
        return {};
    // A nested CURSOR expression is read by preparing its subquery, once per outer reference: the
    // nesting is bounded, for the stack and for that work.
    constexpr int mostNesting = 16;
    thread_local int nesting = 0;
    const NestingLevel level(nesting, mostNesting, [] {
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: CURSOR expressions nested more than %1 deep").arg(mostNesting));
    });
    QList<CursorExpression> found;
    QString result;
    int copied = 0;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    const StatementParts parts(sql, tokens);
    for (int at = 0; at + 2 < parts.size(); ++at) {
        QString subquery;
        int close = 0;
        CursorExpression cursor;
        if (!nestedExpressionAt(session, parts, at, subquery, close, cursor.collectionType))
            continue;
        cursor.column = carrierColumn.arg(found.size() + 1);
        QStringList outer;
        cursor.subquery = separatedSubquery(session, subquery, outer);
        int end = close;
        if (parts.wordAt(end, "AS"))
            ++end;
        const bool aliased = parts.isName(end) && !parts.wordAt(end, "FROM");
        cursor.heading = aliased ? parts.token(end).name() : headingOf(parts.text(at, close));
        if (aliased)
            ++end;
        result += sql.mid(copied, parts.offsetAt(at) - copied);
        result += QStringLiteral("ORA_JSON_ARRAY(0%1) AS %2 ").arg(outer.isEmpty() ? QString() : QStringLiteral(", ") + outer.join(QLatin1StringView(", ")),
                                                                  quotedIdentifier(cursor.column));
        copied = parts.offsetAt(end);
        found.append(cursor);
        at = end - 1;
    }
    if (!found.isEmpty())
        sql = result + sql.mid(copied);
    return found;
}

NestedCursorRows::NestedCursorRows(EmulatorSession &session, std::unique_ptr<RowSource> rows, const QList<CursorExpression> &cursors)
    : m_session(session)
    , m_rows(std::move(rows))
    , m_columns(m_rows->columns())
{
    for (const CursorExpression &cursor : cursors) {
        for (int column = 0; column < m_columns.size(); ++column) {
            if (m_columns.at(column).name != cursor.column)
                continue;
            ColumnInfo &info = m_columns[column];
            info = ColumnInfo();
            info.name = cursor.heading;
            info.type = cursor.collectionType.isEmpty() ? OracleType::Cursor : OracleType::Collection;
            info.typeName = cursor.collectionType.isEmpty() ? QStringLiteral("REF CURSOR") : cursor.collectionType;
            m_nested.push_back({column, std::make_unique<PreparedStatement>(m_session, cursor.subquery), !cursor.collectionType.isEmpty()});
        }
    }
}

NestedCursorRows::~NestedCursorRows() = default;

int NestedCursorRows::fetch(int maxRows, QList<DriverRow> &rows)
{
    const qsizetype first = rows.size();
    const int read = m_rows->fetch(maxRows, rows);
    for (qsizetype row = first; row < rows.size(); ++row) {
        for (Nested &nested : m_nested) {
            QVariant &cell = rows[row][nested.column];
            const QJsonArray values = QJsonDocument::fromJson(cell.toString().toUtf8()).array();
            std::vector<BindValue> binds;
            for (qsizetype i = 0; i < values.size(); ++i) {
                BindValue bind;
                bind.name = outerBind.arg(i + 1);
                bind.value = values.at(i).toVariant();
                binds.push_back(std::move(bind));
            }
            NestedRows nestedRows;
            const std::unique_ptr<RowSource> source = nested.query->execute(binds, ExecuteMode::Normal);
            nestedRows.columns = source->columns();
            // A collection of scalars shows its elements as Oracle names them.
            if (nested.collection && nestedRows.columns.size() == 1)
                nestedRows.columns.first().name = QStringLiteral("COLUMN_VALUE");
            while (source->fetch(256, nestedRows.rows) > 0) {
            }
            nested.query->finish();
            cell = QVariant::fromValue(nestedRows);
        }
    }
    return read;
}
