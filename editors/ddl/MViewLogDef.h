#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;
struct DdlContext;

// A materialized view log as its editor's form holds it: named by its master table (owner and name in
// written form), with its log table's settings and what it records.
struct MViewLogDef
{
    QString owner;
    QString master;
    QString logTable;
    bool cache = false;
    bool rowMovement = false;
    bool logging = true;
    bool newValues = false;
    bool including = true; // else excluding
    bool parallel = false;
    QString degree;
    QString instances;
    bool rowid = false;
    bool primaryKey = false;
    bool objectId = false; // loaded, but no clause of the statement
    bool sequence = false;
    QString columns; // the filter columns as written, joined by ", "
};

// The log of the master table, read on `session`: its row, its log table's settings and, when the
// DBA view can be read, its filter columns. None when the table has no log.
std::optional<MViewLogDef> LoadMViewLogDef(OracleSession &session, const QString &owner, const QString &master,
                                           const QString &dbLink);

// CREATE MATERIALIZED VIEW LOG with its settings, WITH items and NEW VALUES.
QList<DdlBlock> CreateMViewLogScript(const MViewLogDef &log, const DdlContext &context);

// Why the edited log cannot be changed in place, or empty: a log keeps what it records, so a WITH item
// or filter column cannot be taken away.
QString MViewLogChangeProblem(const MViewLogDef &loaded, const MViewLogDef &edited);

// ALTER MATERIALIZED VIEW LOG for the added WITH items and columns, NEW VALUES, cache, logging,
// parallel and row movement. Empty when nothing changed.
QList<DdlBlock> MViewLogChangeScript(const MViewLogDef &loaded, const MViewLogDef &edited, const DdlContext &context);
