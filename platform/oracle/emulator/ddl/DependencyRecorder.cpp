#include "platform/oracle/emulator/ddl/DependencyRecorder.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QSet>

namespace {

QString objectType(sqlite3 *db, const QualifiedName &object, const QStringList &types)
{
    SqliteStatement type(db, QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ?"));
    type.bind(1, object.owner).bind(2, object.name);
    while (type.next()) {
        if (types.contains(type.value(0).toString()))
            return type.value(0).toString();
    }
    return {};
}

} // namespace

void recordDependencies(EmulatorSession &session, const QualifiedName &object, const QString &type, const QString &text)
{
    EmulatorDatabase &database = session.database();
    sqlite3 *db = database.handle();
    execSqlite(db, QStringLiteral("DELETE FROM emu_dependencies WHERE OWNER = ? AND NAME = ? AND TYPE = ?"), {object.owner, object.name, type});

    QList<QPair<QualifiedName, QString>> referenced;
    const auto add = [&](const QualifiedName &name, const QString &referencedType) {
        const QPair<QualifiedName, QString> entry{name, referencedType};
        if (!referencedType.isEmpty() && !(name == object && referencedType == type) && !referenced.contains(entry))
            referenced.append(entry);
    };

    // Tables and views, as the rewriter finds them in the SQL.
    RewriteContext context = database.rewriteContext(object.owner);
    const auto resolve = context.resolveTable;
    QList<QualifiedName> tables;
    context.resolveTable = [&](const QString &schema, const QString &name) {
        const auto found = resolve(schema, name);
        if (found)
            tables.append(*found);
        return found;
    };
    rewriteOracleSql(text, context);
    for (const QualifiedName &table : std::as_const(tables))
        add(table, objectType(db, table, {QStringLiteral("TABLE"), QStringLiteral("VIEW")}));

    // Stored units and sequences, by the names written.
    const QStringList unitTypes = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                   QStringLiteral("SEQUENCE"), QStringLiteral("TYPE")};
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    QSet<QString> tried;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens.at(i);
        if ((token.kind != SqlToken::Word && token.kind != SqlToken::QuotedName)
            || (i > 0 && tokens.at(i - 1).isOperator(QLatin1StringView("."))))
            continue;
        const bool dotted = i + 2 < tokens.size() && tokens.at(i + 1).isOperator(QLatin1StringView("."));
        QStringList candidates{QString(), token.name()};
        if (dotted && database.userExists(token.name()))
            candidates = {token.name(), tokens.at(i + 2).name()};
        const QString key = candidates.join(u'.');
        if (tried.contains(key))
            continue;
        tried.insert(key);
        const auto unit = database.resolveObject(object.owner, candidates.at(0), candidates.at(1), unitTypes);
        if (unit)
            add(*unit, objectType(db, *unit, unitTypes));
    }
    if (type == u"PACKAGE BODY" || type == u"TYPE BODY")
        add(object, type.section(u' ', 0, 0));
    if (type == u"TRIGGER") {
        SqliteStatement table(db, QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM emu_triggers WHERE OWNER = ? AND TRIGGER_NAME = ?"));
        table.bind(1, object.owner).bind(2, object.name);
        if (table.next()) {
            const QualifiedName base{table.value(0).toString(), table.value(1).toString()};
            add(base, objectType(db, base, {QStringLiteral("TABLE"), QStringLiteral("VIEW")}));
        }
    }
    for (const auto &[name, referencedType] : std::as_const(referenced))
        execSqlite(db, QStringLiteral("INSERT INTO emu_dependencies VALUES (?, ?, ?, ?, ?, ?)"),
                   {object.owner, object.name, type, name.owner, name.name, referencedType});
}

void invalidateDependents(EmulatorSession &session, const QualifiedName &object, const QString &type)
{
    EmulatorDatabase &database = session.database();
    SqliteStatement dependents(database.handle(),
                               QStringLiteral("WITH RECURSIVE dependent (OWNER, NAME, TYPE) AS ("
                                              "  SELECT OWNER, NAME, TYPE FROM emu_dependencies "
                                              "  WHERE REFERENCED_OWNER = ? AND REFERENCED_NAME = ? AND REFERENCED_TYPE = ? "
                                              "  UNION SELECT d.OWNER, d.NAME, d.TYPE FROM emu_dependencies d JOIN dependent p "
                                              "  ON d.REFERENCED_OWNER = p.OWNER AND d.REFERENCED_NAME = p.NAME AND d.REFERENCED_TYPE = p.TYPE) "
                                              "SELECT DISTINCT OWNER, NAME, TYPE FROM dependent "
                                              "WHERE TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE BODY')"));
    dependents.bind(1, object.owner).bind(2, object.name).bind(3, type);
    QList<QualifiedName> units;
    QStringList types;
    while (dependents.next()) {
        units.append({dependents.value(0).toString(), dependents.value(1).toString()});
        types.append(dependents.value(2).toString());
    }
    for (int i = 0; i < units.size(); ++i) {
        execSqlite(database.handle(), QStringLiteral("UPDATE emu_objects SET STATUS = 'INVALID' WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                     "AND OBJECT_TYPE = ?"),
                   {units.at(i).owner, units.at(i).name, types.at(i)});
        database.noteUnitChanged(units.at(i).owner, units.at(i).name);
    }
}
