#include "platform/oracle/emulator/ddl/TypedColumns.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/DeclaredType.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/TypedColumnValue.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace {

const QString kPrefix = QStringLiteral("EMU$TYPED$");

struct Column
{
    QString name;
    TypedColumn kind;
};

// What `column` holds that is not yet in its typed form, as a trigger's condition on `row` (NEW).
QString untypedCondition(const Column &column, const QString &row)
{
    const QString value = row + u'.' + quotedIdentifier(column.name);
    if (column.kind == TypedColumn::Number)
        return QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(value);
    return QStringLiteral("NOT (%1 IS NULL OR %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
        .arg(value);
}

// SQLite nests a chain of ORs one level a term, up to 1,000 levels; a table may have 1,000 columns.
constexpr qsizetype kLongestChain = 100;

// Any of `parts[from, to)`: a plain chain when short, else halves joined as a balanced tree.
QString anyOf(const QStringList &parts, qsizetype from, qsizetype to)
{
    if (to - from <= kLongestChain)
        return parts.mid(from, to - from).join(QLatin1StringView(" OR "));
    const qsizetype middle = from + (to - from) / 2;
    return u'(' + anyOf(parts, from, middle) + QStringLiteral(") OR (") + anyOf(parts, middle, to) + u')';
}

QString conditions(const QList<Column> &columns, const QString &row)
{
    QStringList parts;
    for (const Column &column : columns)
        parts.append(untypedCondition(column, row));
    return anyOf(parts, 0, parts.size());
}

QString conversions(const QList<Column> &columns, bool keepUnconverted)
{
    QStringList parts;
    for (const Column &column : columns) {
        const QString name = quotedIdentifier(column.name);
        parts.append(QStringLiteral("%1 = ORA_TYPED('%2', %1%3)")
                         .arg(name, typedColumnName(column.kind), keepUnconverted ? QStringLiteral(", 1") : QString()));
    }
    return parts.join(QLatin1StringView(", "));
}

QString conversionBody(const QString &quotedTable, const QList<Column> &columns)
{
    return QStringLiteral("BEGIN UPDATE %1 SET %2 WHERE rowid = NEW.rowid; END").arg(quotedTable, conversions(columns, false));
}

// The triggers `table` should have, by name: one for INSERT, and one for an UPDATE of each column, so
// that an UPDATE compiles only the triggers of the columns it sets.
QHash<QString, QString> triggersFor(const QString &table, const QList<Column> &columns)
{
    if (columns.isEmpty())
        return {};
    const QString quotedTable = quotedIdentifier(table);
    QHash<QString, QString> triggers;
    const QString insert = kPrefix + QStringLiteral("INSERT$") + table;
    triggers.insert(insert, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 %4")
                                .arg(quotedIdentifier(insert), quotedTable, conditions(columns, QStringLiteral("NEW")),
                                     conversionBody(quotedTable, columns)));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString update = kPrefix + QStringLiteral("UPDATE%1$").arg(i) + table;
        triggers.insert(update, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 %5")
                                    .arg(quotedIdentifier(update), quotedIdentifier(columns.at(i).name), quotedTable,
                                         untypedCondition(columns.at(i), QStringLiteral("NEW")), conversionBody(quotedTable, {columns.at(i)})));
    }
    return triggers;
}

// The typed columns of every table, tables without any included.
QHash<QString, QList<Column>> typedColumnsByTable(sqlite3 *db)
{
    QHash<QString, QList<Column>> tables;
    SqliteStatement statement(db, QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_schema m, pragma_table_info(m.name) p "
                                                 "WHERE m.type = 'table' AND m.name LIKE '%.%' ORDER BY m.name, p.cid"));
    while (statement.next()) {
        QList<Column> &columns = tables[statement.value(0).toString()];
        if (const std::optional<TypedColumn> kind = typedColumnOf(parseDeclaredType(statement.value(2).toString())))
            columns.append({statement.value(1).toString(), *kind});
    }
    return tables;
}

QHash<QString, QString> existingTriggers(sqlite3 *db)
{
    QHash<QString, QString> triggers;
    SqliteStatement statement(db, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'EMU$TYPED$%'"));
    while (statement.next())
        triggers.insert(statement.value(0).toString(), statement.value(1).toString());
    return triggers;
}

void convertRows(sqlite3 *db, const QString &table, const QList<Column> &columns)
{
    const QString quotedTable = quotedIdentifier(table);
    try {
        execSqlite(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedTable, conversions(columns, true), conditions(columns, quotedTable)));
    } catch (const OracleError &) {
        // A table that refuses the change (READ ONLY, a constraint) keeps its rows as they are.
    }
}

} // namespace

namespace TypedColumns {

void sync(sqlite3 *db)
{
    QHash<QString, QString> existing = existingTriggers(db);
    const QHash<QString, QList<Column>> tables = typedColumnsByTable(db);
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        const QHash<QString, QString> wanted = triggersFor(table.key(), table.value());
        bool changed = false;
        for (auto trigger = wanted.cbegin(); trigger != wanted.cend(); ++trigger)
            changed = existing.take(trigger.key()) != trigger.value() || changed;
        if (!changed)
            continue;
        // The rows are converted before the triggers exist, which would refuse a value kept as it was.
        for (auto trigger = wanted.cbegin(); trigger != wanted.cend(); ++trigger)
            execSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quotedIdentifier(trigger.key())));
        convertRows(db, table.key(), table.value());
        for (const QString &trigger : wanted)
            execSqlite(db, trigger);
    }
    // Triggers of columns no longer typed (a table's own go with it when it is dropped).
    for (auto trigger = existing.cbegin(); trigger != existing.cend(); ++trigger)
        execSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quotedIdentifier(trigger.key())));
}

} // namespace TypedColumns
