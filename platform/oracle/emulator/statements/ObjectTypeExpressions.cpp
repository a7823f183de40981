#include "platform/oracle/emulator/statements/ObjectTypeExpressions.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace {

struct Edit
{
    int from;
    int to; // from for an insertion
    QString text;
};

// Whether the statement names an object type or a column of one.
bool mayHoldObjects(const EmulatorDatabase::SchemaTypes &types, const QString &sql)
{
    const auto named = [&sql](const QString &name) { return sql.contains(name.section(u'.', -1), Qt::CaseInsensitive); };
    return std::any_of(types.objects.keyBegin(), types.objects.keyEnd(), named)
        || std::any_of(types.objectColumns.keyBegin(), types.objectColumns.keyEnd(), named);
}

// The columns of an object type in the tables the statement names, by column name: "OWNER.TYPE".
QHash<QString, QString> objectColumns(const EmulatorDatabase::SchemaTypes &types, const StatementParts &parts)
{
    QSet<QString> named;
    for (int at = 0; at < parts.size(); ++at) {
        if (parts.isName(at))
            named.insert(parts.token(at).name());
    }
    QHash<QString, QString> columns;
    for (auto column = types.objectColumns.cbegin(); column != types.objectColumns.cend(); ++column) {
        if (named.contains(column.key().section(u'.', 1, 1)))
            columns.insert(column.key().section(u'.', 2), column.value());
    }
    return columns;
}

} // namespace

QString ObjectTypeExpressions::apply(EmulatorSession &session, const QString &sql)
{
    const EmulatorDatabase::SchemaTypes &types = session.database().schemaTypes();
    const QHash<QString, QStringList> &objects = types.objects;
    if (objects.isEmpty() || !mayHoldObjects(types, sql))
        return sql;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    const StatementParts parts(sql, tokens);
    const QHash<QString, QString> columns = objectColumns(types, parts);
    QList<Edit> edits;
    for (int at = 0; at < parts.size(); ++at) {
        WorkCheckpoint::pass();
        if (!parts.isName(at) || parts.operatorAt(at - 1, ".") || parts.operatorAt(at - 1, ":"))
            continue;
        const int end = parts.nameEnd(at);
        const int names = (end - at + 1) / 2;
        const bool call = parts.operatorAt(end, "(");
        if (call && names <= 2) {
            // [owner.]type(attribute, ...)
            const QString type = (names == 2 ? parts.token(at).name() : session.schema()) + u'.' + parts.token(end - 1).name();
            const auto attributes = objects.constFind(type);
            if (attributes == objects.cend())
                continue;
            const QList<std::pair<int, int>> items = parts.items(end + 1, parts.groupEnd(end) - 1);
            if (items.size() != attributes->size())
                throw OracleError::fromCode(2315, QStringLiteral("incorrect number of arguments for default constructor"), parts.offsetAt(at));
            edits.append({parts.offsetAt(at), parts.offsetAt(end) + 1, items.isEmpty() ? QStringLiteral("ORA_JSON_OBJECT(0") : QStringLiteral("ORA_JSON_OBJECT(0, ")});
            for (qsizetype i = 0; i < items.size(); ++i)
                edits.append({parts.offsetAt(items.at(i).first), parts.offsetAt(items.at(i).first), sqlLiteral(attributes->at(i)) + QStringLiteral(", ")});
        } else if (names == 3 && columns.contains(parts.token(at + 2).name())) {
            // alias.column.attribute
            const QString attribute = parts.token(end - 1).name();
            if (call)
                throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: a member method of an object type called in SQL"),
                                            parts.offsetAt(at));
            if (!objects.value(columns.value(parts.token(at + 2).name())).contains(attribute))
                throw OracleError::fromCode(904, QStringLiteral("\"%1\".\"%2\".\"%3\": invalid identifier")
                                                     .arg(parts.token(at).name(), parts.token(at + 2).name(), attribute),
                                            parts.offsetAt(at));
            QString read = QStringLiteral("JSON_EXTRACT(%1, %2)").arg(parts.text(at, end - 2), sqlLiteral(QStringLiteral("$.\"%1\"").arg(attribute)));
            if (parts.startsSelectItem(at) && parts.endsSelectItem(end))
                read += QStringLiteral(" AS ") + quotedIdentifier(parts.token(at + 2).name() + u'.' + attribute);
            edits.append({parts.offsetAt(at), parts.offsetAt(end - 1) + int(parts.token(end - 1).text.size()), read});
        }
        at = end - 1;
    }
    if (edits.isEmpty())
        return sql;
    // Back to front; at one place an insertion goes before a replacement's text.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
    QString result = sql;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
        result.replace(edit->from, edit->to - edit->from, edit->text);
    return result;
}
