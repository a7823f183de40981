#include "platform/oracle/emulator/statements/ObjectTypeExpressions.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/sql/TextEdits.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace {

// Whether the statement names an object type or a column of one.
bool mayHoldObjects(const EmulatorDatabase::SchemaTypes &types, const QString &sql)
{
    const auto named = [&sql](const QString &name) { return sql.contains(name.section(u'.', -1), Qt::CaseInsensitive); };
    return std::any_of(types.objects.keyBegin(), types.objects.keyEnd(), named)
        || std::any_of(types.objectColumns.keyBegin(), types.objectColumns.keyEnd(), named);
}

// Whether tokens [at, end) are an item of an ORDER BY clause as a whole.
bool sortsBy(const StatementParts &parts, int at, int end)
{
    if (!(parts.endsSelectItem(end) || parts.operatorAt(end, ")") || parts.wordAt(end, "ASC") || parts.wordAt(end, "DESC")
          || parts.wordAt(end, "NULLS")))
        return false;
    for (int before = at - 1, depth = 0; before > 0; --before) {
        depth += parts.operatorAt(before, ")") - parts.operatorAt(before, "(");
        if (depth < 0)
            return false;
        if (depth > 0)
            continue;
        if (parts.wordAt(before, "BY"))
            return parts.wordAt(before - 1, "ORDER");
        if (parts.wordAt(before, "SELECT") || parts.wordAt(before, "FROM") || parts.wordAt(before, "WHERE") || parts.wordAt(before, "SET")
            || parts.wordAt(before, "VALUES") || parts.wordAt(before, "HAVING"))
            return false;
    }
    return false;
}

// The head of a method's call [owner.]type.method(... or alias.column.method(... (`self` the
// alias.column) as that of ORA_TYPE_METHOD, which runs the type's method; the arguments stay.
TextEdit methodCall(const StatementParts &parts, int at, int end, const QString &type, const QString &self)
{
    QString head = QStringLiteral("ORA_TYPE_METHOD(%1, %2").arg(sqlLiteral(type), sqlLiteral(parts.token(end - 1).name()));
    if (!self.isEmpty())
        head += QStringLiteral(", ") + self;
    if (!parts.operatorAt(end + 1, ")"))
        head += QStringLiteral(", ");
    return {parts.offsetAt(at), parts.offsetAt(end) + 1, head};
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
    const QHash<QString, QString> columns = parts.columnsOfNamedTables(types.objectColumns);
    QList<TextEdit> edits;
    for (int at = 0; at < parts.size(); ++at) {
        WorkCheckpoint::pass();
        if (!parts.isName(at) || parts.operatorAt(at - 1, ".") || parts.operatorAt(at - 1, ":"))
            continue;
        const int end = parts.nameEnd(at);
        const int names = (end - at + 1) / 2;
        const bool call = parts.operatorAt(end, "(");
        if (call && names == 2 && types.methods.value(session.schema() + u'.' + parts.token(at).name()).contains(parts.token(end - 1).name())) {
            // type.static_method(...)
            edits.append(methodCall(parts, at, end, session.schema() + u'.' + parts.token(at).name(), QString()));
        } else if (call && names <= 2) {
            // [owner.]type(attribute, ...), or a constructor of the type's own
            const QString type = (names == 2 ? parts.token(at).name() : session.schema()) + u'.' + parts.token(end - 1).name();
            const auto attributes = objects.constFind(type);
            if (attributes == objects.cend())
                continue;
            const QList<std::pair<int, int>> items = parts.items(end + 1, parts.groupEnd(end) - 1);
            if (items.size() != attributes->size() && types.methods.value(type).contains(parts.token(end - 1).name())) {
                edits.append(methodCall(parts, at, end, type, QString()));
                at = end - 1;
                continue;
            }
            if (items.size() != attributes->size())
                throw OracleError::fromCode(2315, QStringLiteral("incorrect number of arguments for default constructor"), parts.offsetAt(at));
            edits.append({parts.offsetAt(at), parts.offsetAt(end) + 1, items.isEmpty() ? QStringLiteral("ORA_JSON_OBJECT(0") : QStringLiteral("ORA_JSON_OBJECT(0, ")});
            for (qsizetype i = 0; i < items.size(); ++i)
                edits.append({parts.offsetAt(items.at(i).first), parts.offsetAt(items.at(i).first), sqlLiteral(attributes->at(i)) + QStringLiteral(", ")});
        } else if (!call && names <= 2 && columns.contains(parts.token(end - 1).name()) && sortsBy(parts, at, end)
                   && types.mapMethods.contains(columns.value(parts.token(end - 1).name()))) {
            // ORDER BY [alias.]column: by its MAP method's values
            const QString type = columns.value(parts.token(end - 1).name());
            edits.append({parts.offsetAt(at), parts.offsetAt(end - 1) + int(parts.token(end - 1).text.size()),
                          QStringLiteral("ORA_TYPE_METHOD(%1, %2, %3)").arg(sqlLiteral(type), sqlLiteral(types.mapMethods.value(type)), parts.text(at, end))});
        } else if (names == 3 && columns.contains(parts.token(at + 2).name())) {
            // alias.column.attribute, alias.column.method(...)
            const QString attribute = parts.token(end - 1).name();
            const QString type = columns.value(parts.token(at + 2).name());
            if (call && types.methods.value(type).contains(attribute)) {
                edits.append(methodCall(parts, at, end, type, parts.text(at, end - 2)));
                if (const int after = parts.groupEnd(end); parts.startsSelectItem(at) && parts.endsSelectItem(after)) {
                    const QString heading = QStringLiteral(" AS ") + quotedIdentifier(parts.token(at + 2).name() + u'.' + attribute + QStringLiteral("()"));
                    edits.append({parts.offsetAt(after - 1) + 1, parts.offsetAt(after - 1) + 1, heading});
                }
                at = end - 1;
                continue;
            }
            if (call || !objects.value(type).contains(attribute))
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
    return withEdits(sql, edits);
}
