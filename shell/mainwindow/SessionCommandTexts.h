#pragma once

#include <QString>
#include <span>

// The texts of the Session menu's and the Alter System menu's statements. A value the user types
// is written so that it stays one value: a name becomes one identifier, anything else one string
// literal, so no typed text can add a clause or a second statement.

// A typed schema, edition or other name: a plain name as Oracle would read it unquoted, anything
// else as one quoted identifier. Throws Error for a blank name.
QString TypedIdentifier(const QString &typed);
// A typed value as one string literal: kept when it already is exactly one well-formed literal,
// otherwise put in single quotes with inner quotes doubled.
QString TypedLiteral(const QString &typed);

// "ALTER SESSION SET CURRENT_SCHEMA = <name>" of a name from the user list (written as it stands
// when plain) or typed (`typed`: read as a typed name).
QString CurrentSchemaCommand(const QString &schema, bool typed);
// "ALTER SYSTEM START ROLLING MIGRATION TO'<version>'".
QString RollingMigrationCommand(const QString &version);
// "alter session set tracefile_identifier = '<identifier>'".
QString TraceFileIdentifierCommand(const QString &identifier);
// "ALTER SESSION SET EDITION = <edition>" of an edition name from the dictionary.
QString EditionCommand(const QString &edition);
// "alter session set sql_trace = true|false".
QString SqlTraceCommand(bool on);

// The statements of the menus' entries, by menu path below the menu ("Advise/Commit"); a null
// statement is the entry that asks for the value of its statement.
struct FixedCommand
{
    const char *path;
    const char *statement;
};
std::span<const FixedCommand> AlterSessionCommands();
std::span<const FixedCommand> AlterSystemCommands();
