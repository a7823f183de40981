#include "platform/oracle/emulator/ddl/CatalogSync.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/DisabledConstraints.h"
#include "platform/oracle/emulator/ddl/DeferrableNote.h"
#include "platform/oracle/emulator/ddl/IdentityColumn.h"
#include "platform/oracle/emulator/ddl/TypedColumns.h"
#include "platform/oracle/emulator/sql/DeclaredType.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

struct SchemaObject
{
    QString owner;
    QString name;
    QString type; // TABLE, VIEW, INDEX
    QString sql;
    QString tableName; // for an index: its table's physical name
};

struct Constraint
{
    QString name;
    QChar type; // P U R C
    QStringList columns;
    QString condition;
    QString referencedTable; // physical
    QStringList referencedColumns;
    QString deleteRule;
    bool generated = false;
    bool disabled = false;
    bool deferrable = false;
    bool deferred = false;
};

QString physical(const QString &owner, const QString &name)
{
    return owner + u'.' + name;
}

QList<SchemaObject> schemaObjects(sqlite3 *db)
{
    QList<SchemaObject> objects;
    // Users' temporary views (over the dictionary) after the rest.
    SqliteStatement statement(db, QStringLiteral("SELECT type, name, sql, tbl_name FROM (SELECT type, name, sql, tbl_name, 0 AS temp, rowid AS n "
                                                 "FROM sqlite_master WHERE name LIKE '%.%' AND type IN ('table', 'view', 'index') AND sql IS NOT NULL "
                                                 "UNION ALL SELECT type, name, sql, tbl_name, 1, rowid FROM sqlite_temp_master WHERE type = 'view' "
                                                 "AND name IN (SELECT NAME FROM emu_temp_views)) ORDER BY temp, n"));
    while (statement.next()) {
        const QString full = statement.value(1).toString();
        objects.append({full.section(u'.', 0, 0), full.section(u'.', 1), statement.value(0).toString().toUpper(),
                        statement.value(2).toString(), statement.value(3).toString()});
    }
    return objects;
}

void reconcileObjects(sqlite3 *db, const QList<SchemaObject> &objects)
{
    execSqlite(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS emu_present (OWNER, OBJECT_NAME, OBJECT_TYPE)"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_present"));
    SqliteStatement insert(db, QStringLiteral("INSERT INTO emu_present VALUES (?, ?, ?)"));
    for (const SchemaObject &object : objects) {
        insert.bind(1, object.owner).bind(2, object.name).bind(3, object.type).run();
        insert.reset();
    }
    execSqlite(db, QStringLiteral(
        "DELETE FROM emu_objects WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', 'INDEX') AND NOT EXISTS (SELECT 1 FROM emu_present P "
        "WHERE P.OWNER = emu_objects.OWNER AND P.OBJECT_NAME = emu_objects.OBJECT_NAME AND P.OBJECT_TYPE = emu_objects.OBJECT_TYPE) "
        "AND NOT (OBJECT_TYPE = 'VIEW' AND STATUS = 'INVALID')"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_tab_comments WHERE NOT EXISTS (SELECT 1 FROM emu_present P "
                                  "WHERE P.OWNER = emu_tab_comments.OWNER AND P.OBJECT_NAME = emu_tab_comments.TABLE_NAME)"));
    // An invalid view is kept though SQLite holds none: it compiles again once its tables are back.
    execSqlite(db, QStringLiteral("DELETE FROM emu_views WHERE NOT EXISTS (SELECT 1 FROM emu_objects O "
                                  "WHERE O.OWNER = emu_views.OWNER AND O.OBJECT_NAME = emu_views.VIEW_NAME AND O.OBJECT_TYPE = 'VIEW')"));
    // What belongs to a table, index or view goes with it.
    execSqlite(db, QStringLiteral("DELETE FROM emu_statistics WHERE NOT EXISTS (SELECT 1 FROM emu_present P "
                                  "WHERE P.OWNER = emu_statistics.OWNER AND P.OBJECT_NAME = emu_statistics.NAME)"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_tab_privs WHERE NOT EXISTS (SELECT 1 FROM emu_present P WHERE P.OWNER = "
                                  "emu_tab_privs.OWNER AND P.OBJECT_NAME = emu_tab_privs.TABLE_NAME) AND NOT EXISTS (SELECT 1 FROM "
                                  "emu_objects O WHERE O.OWNER = emu_tab_privs.OWNER AND O.OBJECT_NAME = emu_tab_privs.TABLE_NAME)"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_dependencies WHERE TYPE = 'VIEW' AND NOT EXISTS (SELECT 1 FROM emu_objects O "
                                  "WHERE O.OWNER = emu_dependencies.OWNER AND O.OBJECT_NAME = emu_dependencies.NAME AND O.OBJECT_TYPE = 'VIEW')"));
    execSqlite(db, QStringLiteral("DELETE FROM emu_disabled_constraints WHERE NOT EXISTS (SELECT 1 FROM emu_present P WHERE P.OWNER = "
                                  "emu_disabled_constraints.OWNER AND P.OBJECT_NAME = emu_disabled_constraints.TABLE_NAME "
                                  "AND P.OBJECT_TYPE = 'TABLE')"));
    const QString now = storedDateText(QDateTime::currentDateTime());
    execSqlite(db, QStringLiteral(
        "INSERT INTO emu_objects (OWNER, OBJECT_NAME, OBJECT_TYPE, CREATED, LAST_DDL_TIME, STATUS) "
        "SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, ?1, ?1, 'VALID' FROM emu_present P WHERE NOT EXISTS (SELECT 1 FROM emu_objects O "
        "WHERE O.OWNER = P.OWNER AND O.OBJECT_NAME = P.OBJECT_NAME AND O.OBJECT_TYPE = P.OBJECT_TYPE)"), {now});
}

// The parts of "CREATE TABLE x (part, part, ...)" at the top level of its parentheses.
QList<SqlTokens> tableParts(const QString &sql)
{
    SqlTokens tokens;
    for (const SqlToken &token : tokenizeSql(sql))
        if (token.kind != SqlToken::Space || DeferrableNote::isNote(token))
            tokens.append(DeferrableNote::asWord(token));
    QList<SqlTokens> parts;
    int depth = 0;
    for (const SqlToken &token : tokens) {
        if (token.isOperator(QLatin1StringView("("))) {
            if (depth++ == 0) {
                parts.append(SqlTokens());
                continue;
            }
        } else if (token.isOperator(QLatin1StringView(")"))) {
            if (--depth == 0)
                break;
        } else if (depth == 1 && token.isOperator(QLatin1StringView(","))) {
            parts.append(SqlTokens());
            continue;
        }
        if (depth >= 1)
            parts.last().append(token);
    }
    return parts;
}

// The names inside the parenthesis that starts at `pos`; `pos` moves past it.
QStringList nameList(const SqlTokens &tokens, int &pos)
{
    QStringList names;
    if (pos >= tokens.size() || !tokens.at(pos).isOperator(QLatin1StringView("(")))
        return names;
    for (++pos; pos < tokens.size() && !tokens.at(pos).isOperator(QLatin1StringView(")")); ++pos) {
        if (tokens.at(pos).kind == SqlToken::Word || tokens.at(pos).kind == SqlToken::QuotedName)
            names.append(tokens.at(pos).name());
    }
    ++pos;
    return names;
}

// The text inside the parenthesis that starts at `pos`, as written; `pos` moves past it.
QString bracketText(const QString &sql, const SqlTokens &tokens, int &pos)
{
    if (pos >= tokens.size() || !tokens.at(pos).isOperator(QLatin1StringView("(")))
        return {};
    const int start = tokens.at(pos).offset + 1;
    int depth = 0;
    for (; pos < tokens.size(); ++pos) {
        if (tokens.at(pos).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(pos).isOperator(QLatin1StringView(")")) && --depth == 0)
            return sql.mid(start, tokens.at(pos++).offset - start).trimmed();
    }
    return sql.mid(start).trimmed();
}

// Reads one constraint clause starting at `pos` (PRIMARY KEY, UNIQUE, FOREIGN KEY / REFERENCES, CHECK,
// NOT NULL); `column` is set for a column's own clause.
bool readConstraint(const QString &sql, const SqlTokens &tokens, int &pos, const QString &column, Constraint &constraint)
{
    auto word = [&](int at, const char *text) { return at < tokens.size() && tokens.at(at).isWord(QLatin1StringView(text)); };
    if (word(pos, "PRIMARY") && word(pos + 1, "KEY")) {
        pos += 2;
        constraint.type = u'P';
        constraint.columns = column.isEmpty() ? nameList(tokens, pos) : QStringList{column};
    } else if (word(pos, "UNIQUE")) {
        ++pos;
        constraint.type = u'U';
        constraint.columns = column.isEmpty() ? nameList(tokens, pos) : QStringList{column};
    } else if (word(pos, "CHECK")) {
        ++pos;
        constraint.type = u'C';
        constraint.condition = bracketText(sql, tokens, pos);
        // A NOT NULL kept as a table constraint (a disabled one) still names its column.
        const SqlTokens condition = significantTokens(tokenizeSql(constraint.condition));
        if (condition.size() == 4 && condition.at(0).kind == SqlToken::QuotedName && condition.at(1).isWord(QLatin1StringView("IS"))
            && condition.at(2).isWord(QLatin1StringView("NOT")) && condition.at(3).isWord(QLatin1StringView("NULL")))
            constraint.columns = {condition.at(0).name()};
    } else if (word(pos, "NOT") && word(pos + 1, "NULL")) {
        pos += 2;
        constraint.type = u'C';
        constraint.columns = {column};
        constraint.condition = quotedIdentifier(column) + QStringLiteral(" IS NOT NULL");
    } else if ((word(pos, "FOREIGN") && word(pos + 1, "KEY")) || word(pos, "REFERENCES")) {
        constraint.type = u'R';
        if (word(pos, "FOREIGN")) {
            pos += 2;
            constraint.columns = nameList(tokens, pos);
        } else {
            constraint.columns = {column};
        }
        if (!word(pos, "REFERENCES"))
            return false;
        ++pos;
        if (pos < tokens.size())
            constraint.referencedTable = tokens.at(pos++).name();
        constraint.referencedColumns = nameList(tokens, pos);
        constraint.deleteRule = QStringLiteral("NO ACTION");
        if (word(pos, "ON") && word(pos + 1, "DELETE")) {
            constraint.deleteRule = word(pos + 2, "CASCADE") ? QStringLiteral("CASCADE") : QStringLiteral("SET NULL");
            pos += word(pos + 2, "CASCADE") ? 3 : 4;
        }
    } else {
        return false;
    }
    for (; word(pos, "DEFERRABLE") || word(pos, "DEFERRED"); ++pos)
        (word(pos, "DEFERRABLE") ? constraint.deferrable : constraint.deferred) = true;
    return true;
}

QList<Constraint> tableConstraints(const QString &sql)
{
    QList<Constraint> constraints;
    for (const SqlTokens &part : tableParts(sql)) {
        if (part.isEmpty())
            continue;
        const bool tableLevel = part.first().isWord(QLatin1StringView("CONSTRAINT")) || part.first().isWord(QLatin1StringView("PRIMARY"))
            || part.first().isWord(QLatin1StringView("UNIQUE")) || part.first().isWord(QLatin1StringView("FOREIGN"))
            || part.first().isWord(QLatin1StringView("CHECK"));
        const QString column = tableLevel ? QString() : part.first().name();
        QString pendingName;
        for (int pos = tableLevel ? 0 : 1; pos < part.size();) {
            if (part.at(pos).isWord(QLatin1StringView("CONSTRAINT")) && pos + 1 < part.size()) {
                pendingName = part.at(pos + 1).name();
                pos += 2;
                continue;
            }
            Constraint constraint;
            if (readConstraint(sql, part, pos, column, constraint)) {
                constraint.name = pendingName;
                pendingName.clear();
                constraints.append(constraint);
            } else {
                ++pos;
            }
        }
    }
    return constraints;
}

// The columns of a view that Oracle describes NOT NULL: a NOT NULL table column selected as it stands,
// outside an outer join or a set operation (which may give it no value).
QSet<int> notNullViewColumns(sqlite3 *db, const SchemaObject &view)
{
    QSet<int> columns;
    for (const SqlToken &token : significantTokens(tokenizeSql(view.sql))) {
        if (token.isAnyWord({"LEFT", "RIGHT", "FULL", "OUTER", "UNION", "INTERSECT", "EXCEPT"}))
            return columns;
    }
    SqliteStatement query(db, QStringLiteral("SELECT * FROM ") + quotedIdentifier(physical(view.owner, view.name)));
    for (int column = 0; column < query.columnCount(); ++column) {
        const SqliteStatement::ColumnOrigin origin = query.columnOrigin(column);
        if (!origin.table.isEmpty()
            && selectSqliteValue(db, QStringLiteral("SELECT \"notnull\" FROM pragma_table_info(?) WHERE name = ?"), {origin.table, origin.column})
                   .toInt())
            columns.insert(column);
    }
    return columns;
}

class CatalogWriter
{
public:
    explicit CatalogWriter(sqlite3 *db) : m_db(db)
    {
        for (const char *table : {"emu_tab_columns", "emu_constraints", "emu_cons_columns", "emu_indexes", "emu_ind_columns",
                                  "emu_deferrable_constraints"})
            execSqlite(db, QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
    }

    void columns(const SchemaObject &object)
    {
        SqliteStatement info(m_db, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"));
        info.bind(1, physical(object.owner, object.name));
        const QSet<int> notNullView = object.type == u"VIEW" ? notNullViewColumns(m_db, object) : QSet<int>();
        while (info.next()) {
            const DeclaredType type = parseDeclaredType(info.value(2).toString().isEmpty() ? QStringLiteral("VARCHAR2(4000)")
                                                                                          : info.value(2).toString());
            QString defaultText = info.value(4).toString();
            if (defaultText.startsWith(u'(') && defaultText.endsWith(u')'))
                defaultText = defaultText.mid(1, defaultText.size() - 2);
            defaultText.replace(QLatin1StringView("()"), QString());
            if (defaultText.contains(QLatin1StringView("ORA_"), Qt::CaseInsensitive)) {
                static const QRegularExpression sessionCall(QStringLiteral("\\bORA_(USER|UID)\\b"), QRegularExpression::CaseInsensitiveOption);
                defaultText.replace(sessionCall, QStringLiteral("\\1"));
            }
            if (const std::optional<QualifiedName> sequence = IdentityColumn::sequenceOf(defaultText))
                defaultText = IdentityColumn::dictionaryDefault(*sequence);
            execSqlite(m_db, QStringLiteral("INSERT INTO emu_tab_columns VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {object.owner, object.name, info.value(1), type.name, type.length,
                        type.hasPrecision ? QVariant(type.precision) : QVariant(), type.hasScale ? QVariant(type.scale) : QVariant(),
                        info.value(3).toInt() || notNullView.contains(info.value(0).toInt()) ? QStringLiteral("N") : QStringLiteral("Y"),
                        info.value(0).toInt() + 1,
                        defaultText.isEmpty() ? QVariant() : QVariant(defaultText), type.isCharacter ? QVariant(type.length) : QVariant(0),
                        type.isCharacter ? QVariant(QStringLiteral("B")) : QVariant()});
        }
    }

    void constraints(const SchemaObject &table, qint64 tableId)
    {
        QList<Constraint> list = tableConstraints(table.sql);
        for (const DisabledConstraints::Entry &entry : DisabledConstraints::ofTable(m_db, table.owner, table.name)) {
            for (Constraint constraint : tableConstraints(QStringLiteral("CREATE TABLE T (%1)").arg(entry.definition))) {
                constraint.disabled = true;
                list.append(constraint);
            }
        }
        int generated = 0;
        QStringList keyColumns;
        QSet<QString> names;
        for (const Constraint &constraint : std::as_const(list)) {
            if (constraint.type == u'P')
                keyColumns = constraint.columns;
            names.insert(constraint.name);
        }
        for (Constraint &constraint : list) {
            if (constraint.type == u'C' && !constraint.columns.isEmpty() && keyColumns.contains(constraint.columns.first())
                && constraint.name.isEmpty())
                continue; // a key column's NOT NULL is part of the key
            while (constraint.name.isEmpty() || (constraint.generated && names.contains(constraint.name))) {
                // A generated name that a named or disabled constraint already has is skipped.
                constraint.name = QStringLiteral("SYS_C%1").arg(tableId * 100 + ++generated, 7, 10, QLatin1Char('0'));
                constraint.generated = true;
            }
            m_constraints.append({table.owner, table.name, constraint});
        }
    }

    void index(const SchemaObject &object)
    {
        const QString tableOwner = object.tableName.section(u'.', 0, 0);
        const QString tableName = object.tableName.section(u'.', 1);
        const bool unique = object.sql.contains(QLatin1StringView("UNIQUE"), Qt::CaseInsensitive)
            && object.sql.indexOf(QLatin1StringView("UNIQUE"), 0, Qt::CaseInsensitive)
                   < object.sql.indexOf(QLatin1StringView("INDEX"), 0, Qt::CaseInsensitive);
        QStringList columns;
        QStringList descending;
        SqliteStatement info(m_db, QStringLiteral("SELECT name, \"desc\", (SELECT COUNT(*) FROM pragma_table_info(?)) + seqno + 1 "
                                                  "FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
        info.bind(1, object.tableName).bind(2, physical(object.owner, object.name));
        while (info.next()) {
            // An expression's key is a hidden column of the table, named as Oracle names those.
            columns.append(info.value(0).isNull() ? QStringLiteral("SYS_NC%1$").arg(info.value(2).toInt(), 5, 10, QLatin1Char('0'))
                                                  : info.value(0).toString());
            descending.append(info.value(1).toInt() ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        }
        addIndex(object.owner, object.name, tableOwner, tableName, unique, false, columns, descending);
    }

    void finish()
    {
        for (const auto &[owner, table, constraint] : std::as_const(m_constraints)) {
            QString rOwner;
            QString rName;
            if (constraint.type == u'R') {
                rOwner = constraint.referencedTable.section(u'.', 0, 0);
                const QString rTable = constraint.referencedTable.section(u'.', 1);
                rName = referencedKey(rOwner, rTable, constraint.referencedColumns);
            }
            const bool keyed = constraint.type == u'P' || constraint.type == u'U';
            execSqlite(m_db, QStringLiteral("INSERT INTO emu_constraints VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {owner, constraint.name, QString(constraint.type), table,
                        constraint.condition.isEmpty() ? QVariant() : QVariant(constraint.condition),
                        rOwner.isEmpty() ? QVariant() : QVariant(rOwner), rName.isEmpty() ? QVariant() : QVariant(rName),
                        constraint.deleteRule.isEmpty() ? QVariant() : QVariant(constraint.deleteRule),
                        constraint.generated ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"),
                        keyed ? QVariant(owner) : QVariant(), keyed ? QVariant(constraint.name) : QVariant()});
            if (constraint.deferrable)
                execSqlite(m_db, QStringLiteral("INSERT INTO emu_deferrable_constraints VALUES (?, ?, ?)"),
                           {owner, constraint.name, constraint.deferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE")});
            for (int i = 0; i < constraint.columns.size(); ++i) {
                execSqlite(m_db, QStringLiteral("INSERT INTO emu_cons_columns VALUES (?, ?, ?, ?, ?)"),
                           {owner, constraint.name, table, constraint.columns.at(i),
                            constraint.type == u'C' ? QVariant() : QVariant(i + 1)});
            }
            if (keyed && !constraint.disabled)
                addIndex(owner, constraint.name, owner, table, true, constraint.generated, constraint.columns,
                         QStringList(constraint.columns.size(), QStringLiteral("ASC")));
        }
    }

private:
    struct TableConstraint
    {
        QString owner;
        QString table;
        Constraint constraint;
    };

    QString referencedKey(const QString &owner, const QString &table, const QStringList &columns) const
    {
        for (const auto &[keyOwner, keyTable, key] : m_constraints) {
            if (keyOwner == owner && keyTable == table && (key.type == u'P' || key.type == u'U')
                && (columns.isEmpty() ? key.type == u'P' : key.columns == columns))
                return key.name;
        }
        return {};
    }

    void addIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table, bool unique,
                  bool generated, const QStringList &columns, const QStringList &descending)
    {
        execSqlite(m_db, QStringLiteral("INSERT INTO emu_indexes VALUES (?, ?, ?, ?, ?, ?)"),
                   {owner, name, tableOwner, table, unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"),
                    generated ? QStringLiteral("Y") : QStringLiteral("N")});
        for (int i = 0; i < columns.size(); ++i) {
            execSqlite(m_db, QStringLiteral("INSERT INTO emu_ind_columns SELECT ?, ?, ?, ?, ?, ?, COALESCE(MAX(DATA_LENGTH), 22), "
                                            "COALESCE(MAX(CHAR_LENGTH), 0), ? FROM emu_tab_columns WHERE OWNER = ? "
                                            "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                       {owner, name, tableOwner, table, columns.at(i), i + 1, descending.value(i), tableOwner, table, columns.at(i)});
        }
    }

    sqlite3 *m_db;
    QList<TableConstraint> m_constraints;
};

// A view whose query no longer compiles (a table or column it reads is gone) has no columns and is
// INVALID until it compiles again.
void viewColumns(sqlite3 *db, CatalogWriter &writer, const SchemaObject &view)
{
    bool valid = true;
    try {
        writer.columns(view);
    } catch (const OracleError &) {
        valid = false;
    }
    execSqlite(db, QStringLiteral("UPDATE emu_objects SET STATUS = ? WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'VIEW'"),
               {valid ? QStringLiteral("VALID") : QStringLiteral("INVALID"), view.owner, view.name});
}

} // namespace

void syncCatalog(sqlite3 *db)
{
    const QList<SchemaObject> objects = schemaObjects(db);
    reconcileObjects(db, objects);
    CatalogWriter writer(db);
    for (const SchemaObject &object : objects) {
        if (object.type == u"TABLE")
            writer.columns(object);
        else if (object.type == u"VIEW")
            viewColumns(db, writer, object);
    }
    for (const SchemaObject &object : objects) {
        if (object.type == u"TABLE") {
            const qint64 id = selectSqliteValue(db, QStringLiteral("SELECT OBJECT_ID FROM emu_objects WHERE OWNER = ? "
                                                                   "AND OBJECT_NAME = ? AND OBJECT_TYPE = 'TABLE'"),
                                                {object.owner, object.name})
                                  .toLongLong();
            writer.constraints(object, id);
        } else if (object.type == u"INDEX") {
            writer.index(object);
        }
    }
    writer.finish();
    TypedColumns::sync(db);
}

QStringList constraintColumns(sqlite3 *db, const QString &owner, const QString &constraint)
{
    QStringList columns;
    SqliteStatement statement(db, QStringLiteral("SELECT COLUMN_NAME FROM emu_cons_columns WHERE OWNER = ? AND CONSTRAINT_NAME = ? "
                                                 "ORDER BY POSITION, rowid"));
    statement.bind(1, owner).bind(2, constraint);
    while (statement.next())
        columns.append(statement.value(0).toString());
    return columns;
}
