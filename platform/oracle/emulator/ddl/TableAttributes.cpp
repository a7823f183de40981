#include "platform/oracle/emulator/ddl/TableAttributes.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/ddl/PhysicalAttributes.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QMap>

namespace {

bool isTokenWord(const SqlTokens &tokens, int pos, const char *word)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(word));
}

using AttributeValues = PhysicalAttributes::Values;

// Reads one attribute clause at `pos` into `values`; `pos` moves past it. False when the clause is
// none of the kept ones.
bool readClause(const SqlTokens &tokens, int &pos, AttributeValues &values)
{
    const auto word = [&](int at, const char *text) { return isTokenWord(tokens, at, text); };
    if (word(pos, "ORGANIZATION") && (word(pos + 1, "INDEX") || word(pos + 1, "HEAP"))) {
        // The rows stay in one table either way; the dictionary shows the organization.
        values.insert(QStringLiteral("IOT_TYPE"), word(pos + 1, "INDEX") ? QStringLiteral("IOT") : QString());
        pos += 2;
    } else if (word(pos, "READ") && (word(pos + 1, "ONLY") || word(pos + 1, "WRITE"))) {
        values.insert(QStringLiteral("READ_ONLY"), word(pos + 1, "ONLY") ? QStringLiteral("YES") : QStringLiteral("NO"));
        pos += 2;
    } else if (word(pos, "NOCOMPRESS")) {
        values.insert(QStringLiteral("COMPRESSION"), QStringLiteral("DISABLED"));
        values.insert(QStringLiteral("COMPRESS_FOR"), QString());
        ++pos;
    } else if (word(pos, "COMPRESS") || (word(pos, "ROW") && word(pos + 1, "STORE") && word(pos + 2, "COMPRESS"))
               || (word(pos, "COLUMN") && word(pos + 1, "STORE") && word(pos + 2, "COMPRESS"))) {
        const bool columnStore = word(pos, "COLUMN");
        pos += word(pos, "COMPRESS") ? 1 : 3;
        QString kind = columnStore ? QStringLiteral("QUERY HIGH") : QStringLiteral("BASIC");
        if (word(pos, "FOR")) {
            QStringList words;
            for (++pos; pos < tokens.size() && tokens.at(pos).isName() && words.size() < 2
                        && (words.isEmpty() || word(pos, "LOW") || word(pos, "HIGH") || word(pos, "OPERATIONS"));
                 ++pos)
                words.append(tokens.at(pos).name());
            kind = words.join(u' ');
            if (kind == u"ALL OPERATIONS" || kind == u"OLTP")
                kind = QStringLiteral("ADVANCED");
            else if (kind == u"DIRECT_LOAD OPERATIONS")
                kind = QStringLiteral("BASIC");
        } else if (word(pos, "BASIC") || word(pos, "ADVANCED")) {
            kind = tokens.at(pos++).name();
        }
        values.insert(QStringLiteral("COMPRESSION"), QStringLiteral("ENABLED"));
        values.insert(QStringLiteral("COMPRESS_FOR"), kind);
    } else if (word(pos, "RESULT_CACHE")) {
        // RESULT_CACHE (MODE DEFAULT | FORCE)
        if (!tokens.value(pos + 1).isOperator(QLatin1StringView("(")) || !word(pos + 2, "MODE") || pos + 4 >= tokens.size())
            throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), tokens.at(pos).offset);
        values.insert(QStringLiteral("RESULT_CACHE"), tokens.at(pos + 3).name());
        pos += 5;
    } else if (word(pos, "ON") && word(pos + 1, "COMMIT") && (word(pos + 2, "PRESERVE") || word(pos + 2, "DELETE")) && word(pos + 3, "ROWS")) {
        values.insert(QStringLiteral("DURATION"), word(pos + 2, "PRESERVE") ? QStringLiteral("SYS$SESSION") : QStringLiteral("SYS$TRANSACTION"));
        pos += 4;
    } else if (word(pos, "CACHE") || word(pos, "NOCACHE")) {
        values.insert(QStringLiteral("CACHE"), word(pos, "CACHE") ? QStringLiteral("    Y") : QStringLiteral("    N"));
        ++pos;
    } else if ((word(pos, "ENABLE") || word(pos, "DISABLE")) && word(pos + 1, "ROW") && word(pos + 2, "MOVEMENT")) {
        values.insert(QStringLiteral("ROW_MOVEMENT"), word(pos, "ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
        pos += 3;
    } else if (word(pos, "NOPARALLEL")) {
        values.insert(QStringLiteral("DEGREE"), QStringLiteral("         1"));
        ++pos;
    } else if (word(pos, "PARALLEL")) {
        const bool counted = pos + 1 < tokens.size() && tokens.at(pos + 1).kind == SqlToken::Number;
        values.insert(QStringLiteral("DEGREE"), counted ? tokens.at(pos + 1).text.rightJustified(10) : QStringLiteral("   DEFAULT"));
        pos += counted ? 2 : 1;
    } else {
        return PhysicalAttributes::read(tokens, pos, values);
    }
    return true;
}

void save(sqlite3 *db, const QualifiedName &table, const AttributeValues &values)
{
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_table_attributes VALUES (?, ?, ?, ?)"),
                   {table.owner, table.name, value.key(), value.value().isEmpty() ? QVariant() : QVariant(value.value())});
}

QString triggerName(const QualifiedName &table, const char *operation)
{
    return quotedIdentifier(QStringLiteral("EMU$RO$%1$").arg(QLatin1StringView(operation)) + table.physical());
}

void setReadOnly(sqlite3 *db, const QualifiedName &table, bool readOnly)
{
    for (const char *operation : {"INSERT", "UPDATE", "DELETE"}) {
        execSqlite(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(table, operation)));
        if (readOnly)
            execSqlite(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, "
                                          "'ORA-12081: update operation not allowed on table \"%4\".\"%5\"'); END")
                               .arg(triggerName(table, operation), QLatin1StringView(operation), quotedIdentifier(table.physical()),
                                    QString(table.owner).replace(u'\'', QLatin1StringView("''")),
                                    QString(table.name).replace(u'\'', QLatin1StringView("''"))));
    }
}

} // namespace

namespace TableAttributes {

void recordCreate(sqlite3 *db, const SqlTokens &tokens, const QualifiedName &table)
{
    // The clauses stand after the column list (or the name) and before AS or PARTITION BY.
    int pos = 0;
    int depth = 0;
    while (pos < tokens.size() && !isTokenWord(tokens, pos, "TABLE"))
        ++pos;
    pos += tokens.value(pos + 2).isOperator(QLatin1StringView(".")) ? 4 : 2;
    AttributeValues values;
    for (; pos < tokens.size(); ++pos) {
        depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
        if (depth > 0 || tokens.at(pos).isOperator(QLatin1StringView(")")))
            continue;
        if (isTokenWord(tokens, pos, "AS") || (isTokenWord(tokens, pos, "PARTITION") && isTokenWord(tokens, pos + 1, "BY")))
            break;
        // NESTED TABLE column STORE AS name: the store's name, which USER_NESTED_TABLES shows.
        if (isTokenWord(tokens, pos, "NESTED") && isTokenWord(tokens, pos + 1, "TABLE") && isTokenWord(tokens, pos + 3, "STORE")
            && isTokenWord(tokens, pos + 4, "AS") && pos + 5 < tokens.size()) {
            values.insert(QStringLiteral("NESTED TABLE ") + tokens.at(pos + 2).name(), tokens.at(pos + 5).name());
            pos += 5;
            continue;
        }
        int at = pos;
        if (readClause(tokens, at, values))
            pos = at - 1;
    }
    save(db, table, values);
    if (values.value(QStringLiteral("READ_ONLY")) == u"YES")
        setReadOnly(db, table, true);
}

bool alter(sqlite3 *db, const SqlTokens &tokens, int pos, const QualifiedName &table)
{
    AttributeValues values;
    while (pos < tokens.size()) {
        if (!readClause(tokens, pos, values))
            return false;
    }
    if (values.isEmpty())
        return false;
    save(db, table, values);
    if (values.contains(QStringLiteral("READ_ONLY")))
        setReadOnly(db, table, values.value(QStringLiteral("READ_ONLY")) == u"YES");
    return true;
}

void restoreReadOnly(sqlite3 *db)
{
    SqliteStatement tables(db, QStringLiteral("SELECT A.OWNER, A.TABLE_NAME FROM emu_table_attributes A WHERE A.ATTRIBUTE = 'READ_ONLY' "
                                              "AND A.VALUE = 'YES' AND NOT EXISTS (SELECT 1 FROM sqlite_schema S WHERE S.type = 'trigger' "
                                              "AND S.tbl_name = A.OWNER || '.' || A.TABLE_NAME AND S.name LIKE 'EMU$RO$%')"));
    QList<QualifiedName> names;
    while (tables.next())
        names.append({tables.value(0).toString(), tables.value(1).toString()});
    for (const QualifiedName &table : std::as_const(names))
        if (selectSqliteValue(db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?"), {table.physical()}).isValid())
            setReadOnly(db, table, true);
}

void forget(sqlite3 *db, const QualifiedName &table)
{
    execSqlite(db, QStringLiteral("DELETE FROM emu_table_attributes WHERE OWNER = ? AND TABLE_NAME = ?"), {table.owner, table.name});
}

} // namespace TableAttributes
