#include "platform/oracle/emulator/packages/AssertPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void invalidName()
{
    throw OracleError::fromCode(44003, QStringLiteral("invalid SQL name"));
}

// Every double quote inside a quoted name comes doubled.
bool quotedNameValid(const QString &quoted)
{
    if (quoted.size() < 3 || !quoted.startsWith(u'"') || !quoted.endsWith(u'"'))
        return false;
    const QString inner = quoted.mid(1, quoted.size() - 2);
    return !QString(inner).remove(QLatin1StringView("\"\"")).contains(u'"') && inner.size() <= 128;
}

bool plainNameValid(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    return plain.match(name).hasMatch();
}

// One part of a name as the dictionary keeps it: inner quotes undoubled, or upper case unquoted.
std::optional<QString> namePart(const QString &part)
{
    if (part.startsWith(u'"'))
        return quotedNameValid(part) ? std::optional(part.mid(1, part.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\"")))
                                     : std::nullopt;
    return plainNameValid(part) ? std::optional(part.toUpper()) : std::nullopt;
}

// The dotted parts of a name, quotes respected; none when a part is not a name.
std::optional<QStringList> nameParts(const QString &name)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : name) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u'.' && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    QStringList result;
    for (const QString &each : std::as_const(parts)) {
        const std::optional<QString> valid = namePart(each.trimmed());
        if (!valid)
            return std::nullopt;
        result.append(*valid);
    }
    return result;
}

QVariant simpleSqlName(RoutineContext &context)
{
    const QVariant value = context.argument(0);
    const QString name = value.toString().trimmed();
    if (!(name.startsWith(u'"') ? quotedNameValid(name) : plainNameValid(name)))
        invalidName();
    return value;
}

QVariant sqlObjectName(RoutineContext &context)
{
    const QVariant value = context.argument(0);
    const std::optional<QStringList> parts = nameParts(value.toString());
    if (!parts || parts->size() > 2)
        throw OracleError::fromCode(44002, QStringLiteral("invalid object name"));
    const QString owner = parts->size() == 2 ? parts->first() : context.session().schema();
    const QVariant found = context.selectValue(
        QStringLiteral("select count(*) from all_objects where owner in (:owner, 'PUBLIC') and object_name = :name"),
        {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), parts->last()}});
    if (found.toLongLong() == 0)
        throw OracleError::fromCode(44002, QStringLiteral("invalid object name"));
    return value;
}

QVariant enquoteName(RoutineContext &context)
{
    const QString name = context.argument(0).toString();
    const bool capitalize = context.argument(1).isNull() || context.argument(1).toBool();
    const QString quoted = name.startsWith(u'"') ? name : u'"' + (capitalize ? name.toUpper() : name) + u'"';
    if (!quotedNameValid(quoted))
        invalidName();
    return quoted;
}

QVariant enquoteLiteral(RoutineContext &context)
{
    const QVariant value = context.argument(0);
    QString inner = value.toString();
    if (inner.size() >= 2 && inner.startsWith(u'\'') && inner.endsWith(u'\''))
        inner = inner.mid(1, inner.size() - 2);
    if (QString(inner).remove(QLatin1StringView("''")).contains(u'\''))
        plsql::valueError({});
    return QString(u'\'' + inner + u'\'');
}

} // namespace

void registerAssertPackage(EmulatorDatabase &database)
{
    const QString str = QStringLiteral("STR");
    database.registerRoutine(QStringLiteral("DBMS_ASSERT.NOOP"), emulatedFunction({str}, [](RoutineContext &c) { return c.argument(0); }));
    database.registerRoutine(QStringLiteral("DBMS_ASSERT.SIMPLE_SQL_NAME"), emulatedFunction({str}, simpleSqlName));
    database.registerRoutine(QStringLiteral("DBMS_ASSERT.SQL_OBJECT_NAME"), emulatedFunction({str}, sqlObjectName));
    database.registerRoutine(QStringLiteral("DBMS_ASSERT.ENQUOTE_NAME"), emulatedFunction({str, QStringLiteral("CAPITALIZE")}, enquoteName));
    database.registerRoutine(QStringLiteral("DBMS_ASSERT.ENQUOTE_LITERAL"), emulatedFunction({str}, enquoteLiteral));
}
