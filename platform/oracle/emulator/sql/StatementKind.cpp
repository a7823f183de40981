#include "platform/oracle/emulator/sql/StatementKind.h"

#include <QHash>

namespace {

StatementKind simple(StatementKind::Family family, int code)
{
    StatementKind kind;
    kind.family = family;
    kind.sqlFunctionCode = code;
    return kind;
}

struct DdlCodes
{
    int create = 0;
    int alter = 0;
    int drop = 0;
};

const QHash<QString, DdlCodes> &ddlCodes()
{
    static const QHash<QString, DdlCodes> codes = {
        {QStringLiteral("TABLE"), {1, 26, 8}},       {QStringLiteral("VIEW"), {10, 88, 7}},
        {QStringLiteral("INDEX"), {20, 41, 21}},     {QStringLiteral("SEQUENCE"), {13, 14, 16}},
        {QStringLiteral("SYNONYM"), {30, 0, 31}},    {QStringLiteral("PROCEDURE"), {24, 25, 68}},
        {QStringLiteral("FUNCTION"), {91, 92, 93}},  {QStringLiteral("PACKAGE"), {94, 95, 96}},
        {QStringLiteral("PACKAGE BODY"), {97, 98, 99}}, {QStringLiteral("TRIGGER"), {59, 60, 61}},
        {QStringLiteral("USER"), {19, 53, 11}},      {QStringLiteral("ROLE"), {12, 79, 6}},
        {QStringLiteral("TYPE"), {77, 80, 78}},      {QStringLiteral("TYPE BODY"), {81, 82, 83}},
        {QStringLiteral("DIRECTORY"), {157, 0, 158}}, {QStringLiteral("PROFILE"), {65, 67, 66}},
        {QStringLiteral("TABLESPACE"), {49, 50, 51}}, {QStringLiteral("MATERIALIZED VIEW"), {74, 75, 76}},
        {QStringLiteral("LIBRARY"), {159, 0, 84}},   {QStringLiteral("DATABASE LINK"), {32, 0, 33}},
    };
    return codes;
}

// Words that may stand between CREATE and the object type.
bool isCreateModifier(const SqlToken &token)
{
    for (const char *word : {"OR", "REPLACE", "EDITIONABLE", "NONEDITIONABLE", "FORCE", "NOFORCE", "PUBLIC", "UNIQUE",
                             "BITMAP", "GLOBAL", "TEMPORARY", "PRIVATE", "AND", "COMPILE", "RESOLVE", "JAVA", "SOURCE", "SHARED"}) {
        if (token.isWord(QLatin1StringView(word)))
            return true;
    }
    return false;
}

StatementKind ddl(const SqlTokens &tokens)
{
    StatementKind kind = simple(StatementKind::Ddl, 0);
    const QString verb = tokens.first().name();
    int pos = 1;
    while (pos < tokens.size() && verb == u"CREATE" && isCreateModifier(tokens.at(pos))) {
        kind.orReplace = kind.orReplace || tokens.at(pos).isWord(QLatin1StringView("REPLACE"));
        kind.isPublic = kind.isPublic || tokens.at(pos).isWord(QLatin1StringView("PUBLIC"));
        ++pos;
    }
    if (verb == u"DROP" && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("PUBLIC"))) {
        kind.isPublic = true;
        ++pos;
    }
    if (pos >= tokens.size())
        return kind;
    QString type = tokens.at(pos).name();
    ++pos;
    if (pos < tokens.size() && ((type == u"PACKAGE" || type == u"TYPE") && tokens.at(pos).isWord(QLatin1StringView("BODY")))) {
        type += QStringLiteral(" BODY");
        ++pos;
    } else if (type == u"MATERIALIZED" && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("VIEW"))) {
        type = QStringLiteral("MATERIALIZED VIEW");
        ++pos;
    } else if (type == u"DATABASE" && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("LINK"))) {
        type = QStringLiteral("DATABASE LINK");
        ++pos;
    }
    kind.objectType = type;
    kind.nameIndex = pos;
    // A log is a statement of its own kind to the client (CREATE SNAPSHOT LOG ...), handled with the views.
    const bool viewLog = type == u"MATERIALIZED VIEW" && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView("LOG"));
    const DdlCodes codes = viewLog ? DdlCodes{71, 72, 73} : ddlCodes().value(type);
    kind.sqlFunctionCode = verb == u"CREATE" ? codes.create : (verb == u"ALTER" ? codes.alter : codes.drop);
    return kind;
}

} // namespace

StatementKind classifyStatement(const SqlTokens &tokens)
{
    if (tokens.isEmpty())
        return {};
    const QString first = tokens.first().kind == SqlToken::Word ? tokens.first().name() : QString();
    const QString second = tokens.size() > 1 ? tokens.at(1).name() : QString();
    if (first == u"SELECT" || first == u"WITH" || tokens.first().isOperator(QLatin1StringView("(")))
        return simple(StatementKind::Query, 4);
    if (first == u"INSERT")
        return simple(StatementKind::Dml, 3);
    if (first == u"UPDATE")
        return simple(StatementKind::Dml, 5);
    if (first == u"DELETE")
        return simple(StatementKind::Dml, 9);
    if (first == u"MERGE")
        return simple(StatementKind::Dml, 189);
    if (first == u"BEGIN" || first == u"DECLARE")
        return simple(StatementKind::Plsql, 34);
    if (first == u"CALL")
        return simple(StatementKind::Plsql, 170);
    if (first == u"COMMIT")
        return simple(StatementKind::Transaction, 54);
    if (first == u"ROLLBACK")
        return simple(StatementKind::Transaction, 55);
    if (first == u"SAVEPOINT")
        return simple(StatementKind::Transaction, 56);
    if (first == u"SET" && second == u"TRANSACTION")
        return simple(StatementKind::Transaction, 33);
    if (first == u"ALTER" && second == u"SESSION")
        return simple(StatementKind::Session, 52);
    if (first == u"ALTER" && second == u"SYSTEM")
        return simple(StatementKind::Session, 32);
    if (first == u"CREATE" || first == u"ALTER" || first == u"DROP")
        return ddl(tokens);
    if (first == u"TRUNCATE")
        {
        StatementKind kind = simple(StatementKind::Ddl, 85);
        kind.objectType = QStringLiteral("TABLE");
        kind.nameIndex = 2;
        return kind;
    }
    if (first == u"COMMENT")
        return simple(StatementKind::Ddl, 38);
    if (first == u"RENAME")
        return simple(StatementKind::Ddl, 37);
    if (first == u"GRANT")
        return simple(StatementKind::Ddl, 28);
    if (first == u"REVOKE")
        return simple(StatementKind::Ddl, 29);
    if (first == u"LOCK")
        return simple(StatementKind::Dml, 35);
    if (first == u"ANALYZE")
        return simple(StatementKind::Ddl, second == u"INDEX" ? 63 : 62);
    if (first == u"PURGE")
        return simple(StatementKind::Ddl, 197);
    if (first == u"EXPLAIN")
        return simple(StatementKind::Other, 27);
    return {};
}

int commandTypeOf(int sqlFunctionCode)
{
    static const QHash<int, int> commands{{3, 2},   {4, 3},   {5, 6},   {9, 7},   {34, 47}, {8, 12},  {26, 15},
                                          {10, 21}, {7, 22},  {20, 9},  {21, 10}, {41, 11}, {30, 19}, {31, 20},
                                          {54, 44}, {55, 45}, {56, 46}, {33, 48}, {52, 42}, {27, 50}, {35, 26},
                                          {28, 17}, {29, 18}, {19, 51}, {53, 43}, {11, 53}, {32, 49}};
    return commands.value(sqlFunctionCode, sqlFunctionCode);
}
