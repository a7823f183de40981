#include "platform/oracle/emulator/statements/CollectionColumns.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementParts.h"
#include "platform/oracle/emulator/sql/TextEdits.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <algorithm>

namespace {

// The aliases of TABLE(alias.column) [alias] over a collection column, whose COLUMN_VALUE is an element.
QHash<QString, QString> elementAliases(const StatementParts &parts, const QHash<QString, QString> &columns)
{
    QHash<QString, QString> aliases; // alias -> the column's collection type
    for (int at = 0; at + 2 < parts.size(); ++at) {
        if (!parts.wordAt(at, "TABLE") || !parts.operatorAt(at + 1, "(") || !parts.isName(at + 2))
            continue;
        const int inner = parts.nameEnd(at + 2);
        const int close = parts.groupEnd(at + 1);
        if (inner == close - 1 && columns.contains(parts.token(inner - 1).name()) && parts.isName(close) && !parts.wordAt(close, "WHERE"))
            aliases.insert(parts.token(close).name(), columns.value(parts.token(inner - 1).name()));
    }
    return aliases;
}

// Whether the statement names a collection type or a table with a collection column.
bool mayHoldCollections(const EmulatorDatabase::SchemaTypes &types, const QString &sql)
{
    const auto named = [&sql](const QString &name) { return sql.contains(name, Qt::CaseInsensitive); };
    return std::any_of(types.collections.cbegin(), types.collections.cend(), [&](const QString &type) { return named(type.section(u'.', 1)); })
        || std::any_of(types.collectionColumns.keyBegin(), types.collectionColumns.keyEnd(),
                       [&](const QString &column) { return named(column.section(u'.', 1, 1)); });
}

} // namespace

QString CollectionColumns::apply(EmulatorSession &session, const QString &sql, bool query)
{
    const EmulatorDatabase::SchemaTypes &types = session.database().schemaTypes();
    if (types.collections.isEmpty() || !mayHoldCollections(types, sql))
        return sql;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    const StatementParts parts(sql, tokens);
    const QHash<QString, QString> columns = parts.columnsOfNamedTables(types.collectionColumns);
    const QHash<QString, QString> aliases = elementAliases(parts, columns);
    QList<TextEdit> edits;
    for (int at = 0; at < parts.size(); ++at) {
        WorkCheckpoint::pass();
        if (!parts.isName(at) || parts.operatorAt(at - 1, ".") || parts.operatorAt(at - 1, ":"))
            continue;
        const int end = parts.nameEnd(at);
        const int names = (end - at + 1) / 2;
        const QString last = parts.token(end - 1).name();
        if (parts.wordAt(at, "TABLE") && parts.operatorAt(at + 1, "(") && parts.isName(at + 2)) {
            // TABLE(alias.column) [alias]
            const int inner = parts.nameEnd(at + 2);
            const int close = parts.groupEnd(at + 1);
            if (inner != close - 1 || !columns.contains(parts.token(inner - 1).name()))
                continue;
            edits.append({parts.offsetAt(at), parts.offsetAt(at) + int(parts.token(at).text.size()), QStringLiteral("json_each")});
            at = close - 1;
            continue;
        }
        if (parts.operatorAt(end, "(") && names <= 2) {
            // [owner.]type(element, ...) as a value: its JSON array
            const QString type = (names == 2 ? parts.token(at).name() : session.schema()) + u'.' + last;
            const bool selectItem = parts.startsSelectItem(at) && parts.endsAliasedSelectItem(parts.groupEnd(end));
            if (types.collections.contains(type) && !(query && selectItem))
                edits.append({parts.offsetAt(at), parts.offsetAt(end), QStringLiteral("json_array")});
        } else if (last == u"COLUMN_VALUE" && (names == 1 || aliases.contains(parts.token(at).name()))) {
            // an element of TABLE(alias.column), headed COLUMN_VALUE
            const bool item = parts.startsSelectItem(at) && parts.endsSelectItem(end);
            edits.append({parts.offsetAt(end - 1), parts.offsetAt(end - 1) + int(parts.token(end - 1).text.size()),
                          item ? QStringLiteral("VALUE AS COLUMN_VALUE") : QStringLiteral("VALUE")});
        } else if (names == 2 && aliases.contains(parts.token(at).name())
                   && types.objects.value(types.elementTypes.value(aliases.value(parts.token(at).name()))).contains(last)) {
            // an attribute of an object element of TABLE(alias.column)
            QString read = QStringLiteral("JSON_EXTRACT(%1.VALUE, %2)").arg(parts.text(at, at + 1), sqlLiteral(QStringLiteral("$.\"%1\"").arg(last)));
            if (parts.startsSelectItem(at) && parts.endsSelectItem(end))
                read += QStringLiteral(" AS ") + quotedIdentifier(last);
            edits.append({parts.offsetAt(at), parts.offsetAt(end - 1) + int(parts.token(end - 1).text.size()), read});
        } else if (query && names <= 2 && columns.contains(last) && parts.startsSelectItem(at) && parts.endsAliasedSelectItem(end)) {
            // the column as a select-list item: a Collection of its elements
            const QString heading = parts.endsSelectItem(end) ? u' ' + quotedIdentifier(last) : QString();
            edits.append({parts.offsetAt(at), parts.offsetAt(end - 1) + int(parts.token(end - 1).text.size()),
                          QStringLiteral("CAST(MULTISET(SELECT VALUE AS COLUMN_VALUE FROM json_each(%1)) AS %2)%3")
                              .arg(parts.text(at, end), columns.value(last), heading)});
        }
        at = end - 1;
    }
    return withEdits(sql, edits);
}
