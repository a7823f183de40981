#include "platform/oracle/emulator/ddl/ExternalTables.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

using ExternalTables::Definition;
using ExternalTables::Location;

// Reads the clauses of an external table's definition from a statement's significant tokens.
class ExternalClauseReader
{
public:
    ExternalClauseReader(const QString &sql, const SqlTokens &tokens, int pos)
        : m_sql(sql)
        , m_tokens(tokens)
        , m_pos(pos)
    {
    }

    int position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    bool word(int ahead, const char *text) const { return isWordAt(m_tokens, m_pos + ahead, text); }
    bool operatorAt(int ahead, const char *text) const
    {
        return m_pos + ahead < m_tokens.size() && m_tokens.at(m_pos + ahead).isOperator(QLatin1StringView(text));
    }

    // One clause of the ( ... ) after ORGANIZATION EXTERNAL, or of ALTER TABLE; false when the tokens
    // at the position are none.
    bool readProperty(Definition &definition, QStringList &changed)
    {
        if (word(0, "TYPE")) {
            definition.type = nameAt(1);
            m_pos += 2;
            changed << QStringLiteral("TYPE_NAME");
        } else if (word(0, "DEFAULT") && word(1, "DIRECTORY")) {
            definition.defaultDirectory = nameAt(2);
            m_pos += 3;
            changed << QStringLiteral("DEFAULT_DIRECTORY_NAME");
        } else if (word(0, "ACCESS") && word(1, "PARAMETERS")) {
            m_pos += 2;
            definition.accessParameters = parenthesizedText();
            changed << QStringLiteral("ACCESS_PARAMETERS");
        } else if (word(0, "LOCATION")) {
            ++m_pos;
            definition.locations = locations();
            changed << QStringLiteral("LOCATION");
        } else if (word(0, "REJECT") && word(1, "LIMIT")) {
            const SqlToken limit = m_tokens.value(m_pos + 2);
            if (limit.kind != SqlToken::Number && !limit.isWord(QLatin1StringView("UNLIMITED")))
                throw OracleError::fromCode(30645, QStringLiteral("reject limit out of range"), offsetAt(2));
            definition.rejectLimit = limit.kind == SqlToken::Number ? limit.text : QStringLiteral("UNLIMITED");
            m_pos += 3;
            changed << QStringLiteral("REJECT_LIMIT");
        } else if (word(0, "PROJECT") && word(1, "COLUMN") && (word(2, "ALL") || word(2, "REFERENCED"))) {
            definition.property = m_tokens.at(m_pos + 2).name();
            m_pos += 3;
            changed << QStringLiteral("PROPERTY");
        } else {
            return false;
        }
        return true;
    }

    void expectOperator(const char *text)
    {
        if (!operatorAt(0, text))
            throw OracleError::fromCode(*text == '(' ? 906 : 907,
                                        *text == '(' ? QStringLiteral("missing left parenthesis") : QStringLiteral("missing right parenthesis"),
                                        offsetAt(0));
        ++m_pos;
    }

private:
    int offsetAt(int ahead) const
    {
        return m_pos + ahead < m_tokens.size() ? m_tokens.at(m_pos + ahead).offset : int(m_sql.size());
    }

    QString nameAt(int ahead) const
    {
        if (m_pos + ahead >= m_tokens.size() || !m_tokens.at(m_pos + ahead).isName())
            throw OracleError::fromCode(905, QStringLiteral("missing keyword"), offsetAt(ahead));
        return m_tokens.at(m_pos + ahead).name();
    }

    // The text between a "(" at the position and its ")", as written.
    QString parenthesizedText()
    {
        expectOperator("(");
        const int start = m_pos;
        for (int depth = 1; m_pos < m_tokens.size(); ++m_pos) {
            const SqlToken &token = m_tokens.at(m_pos);
            depth += token.isOperator(QLatin1StringView("(")) - token.isOperator(QLatin1StringView(")"));
            if (depth == 0)
                break;
        }
        if (m_pos >= m_tokens.size())
            throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), int(m_sql.size()));
        const int from = m_tokens.at(start - 1).offset + 1;
        const QString text = m_sql.mid(from, m_tokens.at(m_pos).offset - from).trimmed();
        ++m_pos;
        return text;
    }

    // ( [directory:]'location', ... )
    QList<Location> locations()
    {
        expectOperator("(");
        QList<Location> list;
        for (;;) {
            Location location;
            if (m_pos < m_tokens.size() && m_tokens.at(m_pos).isName() && operatorAt(1, ":")) {
                location.directory = m_tokens.at(m_pos).name();
                m_pos += 2;
            }
            if (m_pos >= m_tokens.size() || m_tokens.at(m_pos).kind != SqlToken::String)
                throw OracleError::fromCode(905, QStringLiteral("missing keyword"), offsetAt(0));
            location.location = m_tokens.at(m_pos++).stringValue();
            list.append(location);
            if (!operatorAt(0, ","))
                break;
            ++m_pos;
        }
        expectOperator(")");
        return list;
    }

    const QString &m_sql;
    const SqlTokens &m_tokens;
    int m_pos;
};

void checkDirectory(sqlite3 *db, const QString &directory)
{
    if (!directory.isEmpty()
        && !selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_directories WHERE DIRECTORY_NAME = ?"), {directory}).isValid())
        throw OracleError::fromCode(6564, QStringLiteral("object %1 does not exist").arg(directory));
}

void checkDirectories(sqlite3 *db, const Definition &definition)
{
    checkDirectory(db, definition.defaultDirectory);
    for (const Location &location : definition.locations)
        checkDirectory(db, location.directory);
}

std::optional<Definition> stored(sqlite3 *db, const QualifiedName &table)
{
    SqliteStatement row(db, QStringLiteral("SELECT TYPE_NAME, DEFAULT_DIRECTORY_NAME, ACCESS_PARAMETERS, REJECT_LIMIT, PROPERTY "
                                           "FROM emu_external_tables WHERE OWNER = ? AND TABLE_NAME = ?"));
    row.bindAll({table.owner, table.name});
    if (!row.next())
        return std::nullopt;
    Definition definition;
    definition.type = row.value(0).toString();
    definition.defaultDirectory = row.value(1).toString();
    definition.accessParameters = row.value(2).toString();
    definition.rejectLimit = row.value(3).toString();
    definition.property = row.value(4).toString();
    SqliteStatement locations(db, QStringLiteral("SELECT DIRECTORY_NAME, LOCATION FROM emu_external_locations "
                                                 "WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY POSITION"));
    locations.bindAll({table.owner, table.name});
    while (locations.next())
        definition.locations.append({locations.value(0).toString(), locations.value(1).toString()});
    return definition;
}

} // namespace

namespace ExternalTables {

std::optional<Definition> readCreate(sqlite3 *db, const QString &sql, const SqlTokens &tokens)
{
    // The clause stands after the column list, outside any parentheses.
    int depth = 0;
    for (int pos = 0; pos < tokens.size(); ++pos) {
        depth += tokens.at(pos).isOperator(QLatin1StringView("(")) - tokens.at(pos).isOperator(QLatin1StringView(")"));
        if (depth != 0 || !isWordAt(tokens, pos, "ORGANIZATION") || !isWordAt(tokens, pos + 1, "EXTERNAL"))
            continue;
        ExternalClauseReader reader(sql, tokens, pos + 2);
        reader.expectOperator("(");
        Definition definition;
        QStringList given;
        while (reader.readProperty(definition, given)) {
        }
        reader.expectOperator(")");
        if (reader.word(0, "REJECT"))
            reader.readProperty(definition, given);
        if (given.contains(QStringLiteral("PROPERTY")))
            throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"));
        checkDirectories(db, definition);
        return definition;
    }
    return std::nullopt;
}

void save(sqlite3 *db, const QualifiedName &table, const Definition &definition)
{
    forget(db, table);
    execSqlite(db, QStringLiteral("INSERT INTO emu_external_tables VALUES (?, ?, ?, ?, ?, 'CLOB', ?, ?)"),
               {table.owner, table.name, definition.type, definition.defaultDirectory, definition.rejectLimit,
                definition.accessParameters, definition.property});
    for (qsizetype i = 0; i < definition.locations.size(); ++i) {
        const Location &location = definition.locations.at(i);
        execSqlite(db, QStringLiteral("INSERT INTO emu_external_locations VALUES (?, ?, ?, ?, ?)"),
                   {table.owner, table.name, int(i + 1), location.location,
                    location.directory.isEmpty() ? definition.defaultDirectory : location.directory});
    }
    // An external table has no blocks of its own: its block settings read 0.
    for (const char *attribute : {"PCT_FREE", "PCT_USED", "INI_TRANS", "MAX_TRANS"})
        execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_table_attributes VALUES (?, ?, ?, '0')"),
                   {table.owner, table.name, QString::fromLatin1(attribute)});
}

bool alter(sqlite3 *db, const QString &sql, const SqlTokens &tokens, int pos, const QualifiedName &table)
{
    Definition probe;
    QStringList ignored;
    if (!ExternalClauseReader(sql, tokens, pos).readProperty(probe, ignored))
        return false;
    std::optional<Definition> definition = stored(db, table);
    if (!definition)
        throw OracleError::fromCode(30657, QStringLiteral("operation not supported on external organized table"), tokens.at(pos).offset);
    ExternalClauseReader reader(sql, tokens, pos);
    QStringList changed;
    while (reader.readProperty(*definition, changed)) {
    }
    if (!reader.atEnd())
        throw OracleError::fromCode(922, QStringLiteral("missing or invalid option"), tokens.at(reader.position()).offset);
    checkDirectories(db, *definition);
    save(db, table, *definition);
    return true;
}

bool isExternal(sqlite3 *db, const QualifiedName &table)
{
    return selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_external_tables WHERE OWNER = ? AND TABLE_NAME = ?"),
                             {table.owner, table.name})
        .isValid();
}

QString createClause(sqlite3 *db, const QualifiedName &table)
{
    const std::optional<Definition> definition = stored(db, table);
    if (!definition)
        return {};
    QStringList lines{QStringLiteral("ORGANIZATION EXTERNAL"), QStringLiteral("  ( TYPE ") + definition->type};
    if (!definition->defaultDirectory.isEmpty())
        lines << QStringLiteral("    DEFAULT DIRECTORY ") + quotedIdentifier(definition->defaultDirectory);
    if (!definition->accessParameters.isEmpty())
        lines << QStringLiteral("    ACCESS PARAMETERS") << QStringLiteral("    ( ") + definition->accessParameters
                                                               << QStringLiteral("    )");
    if (!definition->locations.isEmpty()) {
        QStringList locations;
        for (const Location &location : definition->locations)
            locations << (location.directory.isEmpty() ? QString() : quotedIdentifier(location.directory) + u':')
                             + sqlLiteral(location.location);
        lines << QStringLiteral("    LOCATION") << QStringLiteral("     ( ") + locations.join(QStringLiteral(",\n       "))
              << QStringLiteral("     )");
    }
    lines << QStringLiteral("  )") << QStringLiteral("  REJECT LIMIT ") + definition->rejectLimit;
    return QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
}

void forget(sqlite3 *db, const QualifiedName &table)
{
    for (const char *catalogTable : {"emu_external_tables", "emu_external_locations"})
        execSqlite(db, QStringLiteral("DELETE FROM %1 WHERE OWNER = ? AND TABLE_NAME = ?").arg(QLatin1StringView(catalogTable)),
                   {table.owner, table.name});
}

} // namespace ExternalTables
