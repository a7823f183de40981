#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>

struct DdlContext;
struct MViewDef;

// The CREATE MATERIALIZED VIEW script: the statement with its physical, build, refresh and rewrite
// clauses and the query, the comment and (unless on a prebuilt table) the indexes. `columnList` is
// "(C1, C2)" written after the name, or empty.
QList<DdlBlock> CreateMVScript(const MViewDef &view, const QString &columnList, const DdlContext &context);

// Why the edited materialized view cannot be changed in place, or empty: a new query, build or For
// Update needs it dropped and created again.
QString MViewChangeProblem(const MViewDef &loaded, const MViewDef &edited);

// The script that turns the materialized view as loaded into the edited one: index drops, adds and
// changes, ALTER MATERIALIZED VIEW for each changed attribute (physical, parallel, compression, cache,
// logging, row movement, refresh, query rewrite) and the comment. Empty when nothing changed.
QList<DdlBlock> MViewChangeScript(const MViewDef &loaded, const MViewDef &edited, const DdlContext &context);
