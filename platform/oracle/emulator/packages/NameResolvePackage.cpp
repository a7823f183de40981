#include "platform/oracle/emulator/packages/NameResolvePackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"

namespace {

const QHash<QString, int> &typeNumbers()
{
    static const QHash<QString, int> numbers = {
        {QStringLiteral("INDEX"), 1},     {QStringLiteral("TABLE"), 2},    {QStringLiteral("VIEW"), 4},
        {QStringLiteral("SEQUENCE"), 6},  {QStringLiteral("PROCEDURE"), 7}, {QStringLiteral("FUNCTION"), 8},
        {QStringLiteral("PACKAGE"), 9},   {QStringLiteral("TRIGGER"), 12}, {QStringLiteral("TYPE"), 13}};
    return numbers;
}

QStringList typesOfContext(int context)
{
    switch (context) {
    case 1: return {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")};
    case 2: return {QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("SEQUENCE")};
    case 3: return {QStringLiteral("TRIGGER")};
    case 7: return {QStringLiteral("TYPE")};
    case 9: return {QStringLiteral("INDEX")};
    default: return {};
    }
}

struct Resolved
{
    QualifiedName object;
    QString type;
};

std::optional<Resolved> findObject(EmulatorDatabase &database, const QString &currentSchema, const QString &schema, const QString &name,
                             const QStringList &types)
{
    const auto object = database.resolveObject(currentSchema, schema, name, types);
    if (!object)
        return std::nullopt;
    SqliteStatement type(database.handle(), QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ?"));
    type.bind(1, object->owner).bind(2, object->name);
    while (type.next()) {
        if (types.contains(type.value(0).toString()))
            return Resolved{*object, type.value(0).toString()};
    }
    return std::nullopt;
}

void nameResolve(RoutineContext &c)
{
    const QString written = c.argument(0).toString();
    const int context = c.argument(1).toInt();
    const QStringList types = typesOfContext(context);
    if (context < 0 || context > 9)
        throw OracleError::fromCode(4047, QStringLiteral("object specified is incompatible with the flag specified"));
    const QString link = written.section(u'@', 1);
    QStringList parts;
    for (const SqlToken &token : significantTokens(tokenizeSql(written.section(u'@', 0, 0)))) {
        if (token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName)
            parts.append(token.name());
    }
    EmulatorDatabase &database = c.session().database();
    const QString current = c.session().schema();
    std::optional<Resolved> found;
    QString part2;
    if (!parts.isEmpty() && parts.size() <= 3 && !types.isEmpty()) {
        if (parts.size() == 1) {
            found = findObject(database, current, QString(), parts.at(0), types);
        } else if (parts.size() == 2) {
            // schema.object first, else package.member
            if (database.userExists(parts.at(0)))
                found = findObject(database, current, parts.at(0), parts.at(1), types);
            if (!found && context == 1) {
                found = findObject(database, current, QString(), parts.at(0), {QStringLiteral("PACKAGE")});
                part2 = parts.at(1);
            }
        } else if (context == 1) {
            found = findObject(database, current, parts.at(0), parts.at(1), {QStringLiteral("PACKAGE")});
            part2 = parts.at(2);
        }
    }
    if (!found)
        throw OracleError::fromCode(6564, QStringLiteral("object %1 does not exist").arg(written));
    const QVariant objectId = selectSqliteValue(database.handle(), QStringLiteral("SELECT OBJECT_ID FROM emu_objects WHERE OWNER = ? "
                                                                                  "AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                                                {found->object.owner, found->object.name, found->type});
    // A top-level procedure or function comes back as part 2, part 1 staying empty.
    const bool topLevelRoutine = part2.isEmpty() && (found->type == u"PROCEDURE" || found->type == u"FUNCTION");
    c.setArgument(2, found->object.owner);
    c.setArgument(3, topLevelRoutine ? QVariant() : QVariant(found->object.name));
    c.setArgument(4, topLevelRoutine ? QVariant(found->object.name) : part2.isEmpty() ? QVariant() : QVariant(part2));
    c.setArgument(5, link.isEmpty() ? QVariant() : QVariant(link));
    c.setArgument(6, typeNumbers().value(found->type));
    c.setArgument(7, objectId);
}

} // namespace

void registerNameResolvePackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_UTILITY.NAME_RESOLVE"),
                             {{QStringLiteral("NAME"), QStringLiteral("CONTEXT"), QStringLiteral("SCHEMA"), QStringLiteral("PART1"),
                               QStringLiteral("PART2"), QStringLiteral("DBLINK"), QStringLiteral("PART1_TYPE"), QStringLiteral("OBJECT_NUMBER")},
                              {false, false, true, true, true, true, true, true},
                              false,
                              [](RoutineContext &c) {
                                  nameResolve(c);
                                  return QVariant();
                              }});
}
