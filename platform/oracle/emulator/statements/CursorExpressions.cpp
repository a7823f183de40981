#include "platform/oracle/emulator/statements/CursorExpressions.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StackDepth.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/statements/PreparedStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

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

} // namespace

QList<CursorExpression> CursorExpressions::extract(EmulatorSession &session, QString &sql)
{
    if (!sql.contains(QLatin1StringView("CURSOR"), Qt::CaseInsensitive))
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
        if (!parts.wordAt(at, "CURSOR") || !parts.operatorAt(at + 1, "(") || parts.operatorAt(at - 1, ".")
            || !(parts.wordAt(at + 2, "SELECT") || parts.wordAt(at + 2, "WITH") || parts.operatorAt(at + 2, "(")))
            continue;
        const int close = parts.groupEnd(at + 1);
        CursorExpression cursor;
        cursor.column = carrierColumn.arg(found.size() + 1);
        QStringList outer;
        cursor.subquery = separatedSubquery(session, parts.text(at + 2, close - 1), outer);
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
            info.type = OracleType::Cursor;
            info.typeName = QStringLiteral("REF CURSOR");
            m_nested.push_back({column, std::make_unique<PreparedStatement>(m_session, cursor.subquery)});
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
            while (source->fetch(256, nestedRows.rows) > 0) {
            }
            nested.query->finish();
            cell = QVariant::fromValue(nestedRows);
        }
    }
    return read;
}
