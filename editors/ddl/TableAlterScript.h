#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>

struct DdlContext;
struct TableDef;

// Why the edited table cannot be scripted, or empty: a primary or unique key that other keys reference
// is removed or changes its number of columns, so those keys could not be put back.
QString TableChangeProblem(const TableDef &loaded, const TableDef &edited);

// The script that turns the table as loaded into the table as edited, in the editor's order: triggers,
// drops of partitions, keys, checks, indexes and columns, privileges, partition renames, columns,
// new partitions, keys, checks, indexes, attributes, external properties and the comment. Empty when
// nothing changed. A changed primary or unique key is dropped without CASCADE: the keys referencing
// it are dropped by name first and added back after it. Raises Error with TableChangeProblem's text.
QList<DdlBlock> AlterTableScript(const TableDef &loaded, const TableDef &edited, const DdlContext &context);
