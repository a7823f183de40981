#include "platform/oracle/emulator/ddl/ServerObjectDdl.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <sqlite3.h>

namespace {

[[noreturn]] void failAt(int code, const QString &message, const SqlTokens &tokens, int pos)
{
    throw OracleError::fromCode(code, message, pos >= 0 && pos < tokens.size() ? tokens.at(pos).offset : -1);
}

// {AS | IS} 'text' at `pos`, which moves past it.
QString pathClause(const SqlTokens &tokens, int &pos)
{
    if (!isWordAt(tokens, pos, "AS") && !isWordAt(tokens, pos, "IS"))
        failAt(905, QStringLiteral("missing keyword"), tokens, pos);
    ++pos;
    if (pos >= tokens.size() || tokens.at(pos).kind != SqlToken::String)
        failAt(1780, QStringLiteral("string literal required"), tokens, pos);
    return tokens.at(pos++).stringValue();
}

void dropObjectRows(sqlite3 *db, const QualifiedName &name, const QString &type)
{
    execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
               {name.owner, name.name, type});
    execSqlite(db, QStringLiteral("DELETE FROM emu_tab_privs WHERE OWNER = ? AND TABLE_NAME = ?"), {name.owner, name.name});
}

// A link's name: dotted words ("sales.example.com"), with an optional "@qualifier".
QString linkName(const SqlTokens &tokens, int &pos)
{
    QString name;
    while (pos < tokens.size() && tokens.at(pos).isName()) {
        name += checkedIdentifier(tokens.at(pos++));
        if (pos + 1 < tokens.size() && (tokens.at(pos).isOperator(QLatin1StringView(".")) || tokens.at(pos).isOperator(QLatin1StringView("@"))))
            name += tokens.at(pos++).text;
        else
            break;
    }
    if (name.isEmpty())
        failAt(2010, QStringLiteral("missing host connect string"), tokens, pos);
    return name;
}

// "IDENTIFIED BY password" or "IDENTIFIED BY VALUES '...'": read past, never kept.
void skipIdentification(const SqlTokens &tokens, int &pos)
{
    if (!isWordAt(tokens, pos, "IDENTIFIED"))
        return;
    if (!isWordAt(tokens, pos + 1, "BY") || pos + 2 >= tokens.size())
        failAt(988, QStringLiteral("missing or invalid password(s)"), tokens, pos);
    pos += isWordAt(tokens, pos + 2, "VALUES") ? 4 : 3;
}

} // namespace

namespace ServerObjectDdl {

void runDirectory(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    if (kind.nameIndex >= tokens.size())
        failAt(903, QStringLiteral("invalid table name"), tokens, kind.nameIndex);
    const QualifiedName name{QStringLiteral("SYS"), checkedIdentifier(tokens.at(kind.nameIndex))};
    const bool exists = CatalogObjects::exists(db, name, QStringLiteral("DIRECTORY"));
    if (tokens.first().isWord(QLatin1StringView("DROP"))) {
        if (!exists)
            failAt(4043, QStringLiteral("object %1 does not exist").arg(name.name), tokens, kind.nameIndex);
        execSqlite(db, QStringLiteral("DELETE FROM emu_directories WHERE DIRECTORY_NAME = ?"), {name.name});
        dropObjectRows(db, name, QStringLiteral("DIRECTORY"));
        return;
    }
    if (exists && !kind.orReplace)
        failAt(955, QStringLiteral("name is already used by an existing object"), tokens, kind.nameIndex);
    int pos = kind.nameIndex + 1;
    const QString path = pathClause(tokens, pos);
    if (pos < tokens.size())
        failAt(933, QStringLiteral("SQL command not properly ended"), tokens, pos);
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_directories VALUES (?, ?)"), {name.name, path});
    CatalogObjects::save(db, name, QStringLiteral("DIRECTORY"));
}

void runLibrary(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    const bool exists = CatalogObjects::exists(db, name, QStringLiteral("LIBRARY"));
    if (tokens.first().isWord(QLatin1StringView("DROP"))) {
        if (!exists)
            failAt(4043, QStringLiteral("object %1 does not exist").arg(name.name), tokens, kind.nameIndex);
        execSqlite(db, QStringLiteral("DELETE FROM emu_libraries WHERE OWNER = ? AND LIBRARY_NAME = ?"), {name.owner, name.name});
        dropObjectRows(db, name, QStringLiteral("LIBRARY"));
        return;
    }
    if (!exists && CatalogObjects::nameUsed(db, name))
        failAt(955, QStringLiteral("name is already used by an existing object"), tokens, kind.nameIndex);
    if (exists && !kind.orReplace)
        failAt(955, QStringLiteral("name is already used by an existing object"), tokens, kind.nameIndex);
    const QString path = pathClause(tokens, pos);
    // AGENT 'link' and CREDENTIAL name lead to an external agent, which nothing here calls; the ";" a
    // script leaves after the unit ends it.
    if (isWordAt(tokens, pos, "AGENT") && pos + 1 < tokens.size() && tokens.at(pos + 1).kind == SqlToken::String)
        pos += 2;
    if (isWordAt(tokens, pos, "CREDENTIAL")) {
        ++pos;
        readName(session, tokens, pos);
    }
    if (pos < tokens.size() && tokens.at(pos).isOperator(QLatin1StringView(";")))
        ++pos;
    if (pos < tokens.size())
        failAt(933, QStringLiteral("SQL command not properly ended"), tokens, pos);
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_libraries VALUES (?, ?, ?)"), {name.owner, name.name, path});
    CatalogObjects::save(db, name, QStringLiteral("LIBRARY"));
}

// CREATE [SHARED] [PUBLIC] DATABASE LINK name [CONNECT TO {CURRENT_USER | user IDENTIFIED BY password}]
// [AUTHENTICATED BY user IDENTIFIED BY password] [USING 'connect string']; DROP [PUBLIC] DATABASE LINK name
void runDatabaseLink(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QString owner = kind.isPublic ? QStringLiteral("PUBLIC") : session.user();
    const QualifiedName name{owner, linkName(tokens, pos)};
    const bool exists = CatalogObjects::exists(db, name, QStringLiteral("DATABASE LINK"));
    if (tokens.first().isWord(QLatin1StringView("DROP"))) {
        if (!exists)
            failAt(2024, QStringLiteral("database link not found"), tokens, kind.nameIndex);
        execSqlite(db, QStringLiteral("DELETE FROM emu_db_links WHERE OWNER = ? AND DB_LINK = ?"), {name.owner, name.name});
        dropObjectRows(db, name, QStringLiteral("DATABASE LINK"));
        return;
    }
    if (exists)
        failAt(2011, QStringLiteral("duplicate database link name"), tokens, kind.nameIndex);
    const bool shared = std::any_of(tokens.cbegin(), tokens.cbegin() + kind.nameIndex,
                                    [](const SqlToken &token) { return token.isWord(QLatin1StringView("SHARED")); });
    QVariant user;
    QVariant host;
    while (pos < tokens.size()) {
        if (isWordAt(tokens, pos, "CONNECT") && isWordAt(tokens, pos + 1, "TO") && pos + 2 < tokens.size()) {
            user = checkedIdentifier(tokens.at(pos + 2));
            pos += 3;
            skipIdentification(tokens, pos);
        } else if (isWordAt(tokens, pos, "AUTHENTICATED") && isWordAt(tokens, pos + 1, "BY") && pos + 2 < tokens.size()) {
            pos += 3;
            skipIdentification(tokens, pos);
        } else if (isWordAt(tokens, pos, "USING") && pos + 1 < tokens.size() && tokens.at(pos + 1).kind == SqlToken::String) {
            host = tokens.at(pos + 1).stringValue();
            pos += 2;
        } else {
            failAt(933, QStringLiteral("SQL command not properly ended"), tokens, pos);
        }
    }
    execSqlite(db, QStringLiteral("INSERT INTO emu_db_links VALUES (?, ?, ?, ?, ?, ?)"),
               {name.owner, name.name, user, host, shared ? QStringLiteral("YES") : QStringLiteral("NO"),
                storedDateText(QDateTime::currentDateTime())});
    CatalogObjects::save(db, name, QStringLiteral("DATABASE LINK"));
}

} // namespace ServerObjectDdl
