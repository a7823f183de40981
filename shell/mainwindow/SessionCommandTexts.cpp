#include "shell/mainwindow/SessionCommandTexts.h"

#include "core/errors/Error.h"
#include "core/names/ObjectNames.h"

#include <QRegularExpression>

namespace {

const FixedCommand kAlterSession[] = {
    {"Advise/Commit", "ALTER SESSION ADVISE COMMIT"},
    {"Advise/Rollback", "ALTER SESSION ADVISE ROLLBACK"},
    {"Advise/Nothing", "ALTER SESSION ADVISE NOTHING"},
    {"Commit In Procedure/Enable", "ALTER SESSION ENABLE COMMIT IN PROCEDURE"},
    {"Commit In Procedure/Disable", "ALTER SESSION DISABLE COMMIT IN PROCEDURE"},
    {"Guard/Enable", "ALTER SESSION ENABLE GUARD"},
    {"Guard/Disable", "ALTER SESSION DISABLE GUARD"},
};

const FixedCommand kAlterSystem[] = {
    {"Checkpoint/;", "ALTER SYSTEM CHECKPOINT"},
    {"Checkpoint/Global", "ALTER SYSTEM CHECKPOINT GLOBAL"},
    {"Checkpoint/Local", "ALTER SYSTEM CHECKPOINT LOCAL"},
    {"Check Datafiles/;", "ALTER SYSTEM CHECK DATAFILES"},
    {"Check Datafiles/Global", "ALTER SYSTEM CHECK DATAFILES GLOBAL"},
    {"Check Datafiles/Local", "ALTER SYSTEM CHECK DATAFILES LOCAL"},
    {"Distributed Recovery/Enable", "ALTER SYSTEM ENABLE DISTRIBUTED RECOVERY"},
    {"Distributed Recovery/Disable", "ALTER SYSTEM DISABLE DISTRIBUTED RECOVERY"},
    {"Flush/Shared Pool", "ALTER SYSTEM FLUSH SHARED_POOL"},
    {"Flush/Buffer Cache", "ALTER SYSTEM FLUSH BUFFER_CACHE"},
    {"Quiesce/Restricted", "ALTER SYSTEM QUIESCE RESTRICTED"},
    {"Quiesce/Unquiesce", "ALTER SYSTEM UNQUIESCE"},
    {"Suspend", "ALTER SYSTEM SUSPEND"},
    {"Resume", "ALTER SYSTEM RESUME"},
    {"Register", "ALTER SYSTEM REGISTER"},
    {"Rolling Migration/Start To ...", nullptr},
    {"Rolling Migration/Stop", "ALTER SYSTEM STOP ROLLING MIGRATION"},
};

bool isOneLiteral(const QString &text)
{
    static const QRegularExpression literal(QStringLiteral("^'([^']|'')*'$"));
    return literal.match(text).hasMatch();
}

} // namespace

QString TypedIdentifier(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("A name is required."));
    if (IsQuotedIdentifier(name))
        return name;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name.toUpper();
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString TypedLiteral(const QString &typed)
{
    if (isOneLiteral(typed))
        return typed;
    return u'\'' + QString(typed).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString CurrentSchemaCommand(const QString &schema, bool typed)
{
    return QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + (typed ? TypedIdentifier(schema) : GetEngName(schema));
}

QString RollingMigrationCommand(const QString &version)
{
    return QStringLiteral("ALTER SYSTEM START ROLLING MIGRATION TO") + TypedLiteral(version.trimmed());
}

QString TraceFileIdentifierCommand(const QString &identifier)
{
    return QStringLiteral("alter session set tracefile_identifier = ") + TypedLiteral(identifier);
}

QString EditionCommand(const QString &edition)
{
    return QStringLiteral("ALTER SESSION SET EDITION = ") + GetEngName(edition);
}

QString SqlTraceCommand(bool on)
{
    return on ? QStringLiteral("alter session set sql_trace = true") : QStringLiteral("alter session set sql_trace = false");
}

std::span<const FixedCommand> AlterSessionCommands()
{
    return kAlterSession;
}

std::span<const FixedCommand> AlterSystemCommands()
{
    return kAlterSystem;
}
