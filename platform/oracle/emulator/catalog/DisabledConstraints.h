#pragma once

#include <QList>
#include <QString>
#include <optional>

struct sqlite3;

// Constraints that are disabled: SQLite cannot keep a constraint without enforcing it, so a
// disabled one leaves the table's definition and waits here (emu_disabled_constraints) as a
// table-level clause in SQLite's dialect, "CONSTRAINT "NAME" CHECK (...)", until it is enabled
// or dropped. The dictionary lists it with the table's other constraints, as DISABLED.
namespace DisabledConstraints {

struct Entry
{
    QString owner;
    QString table;
    QString name;
    QString definition;
};

// Made when missing, so that an older file opens as it is.
QString tableStatement();

void add(sqlite3 *db, const Entry &entry);
bool contains(sqlite3 *db, const QString &owner, const QString &name);
// The entry of that constraint, taken out of the store; nothing when it is not disabled.
std::optional<Entry> take(sqlite3 *db, const QString &owner, const QString &name);
QList<Entry> ofTable(sqlite3 *db, const QString &owner, const QString &table);
// The entry of a table constraint clause (SQLite's dialect); one written without a name gets one
// as Oracle would give it.
Entry fromClause(sqlite3 *db, const QString &owner, const QString &table, const QString &clause);

} // namespace DisabledConstraints
