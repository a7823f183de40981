#pragma once

#include "editors/ddl/DdlScript.h"
#include "editors/ddl/TableDef.h"

#include <optional>

struct DdlContext;

// The CREATE script of a table: the CREATE TABLE statement, then its comments, privileges, indexes,
// keys and checks. Names come in their written form and are not cased again.
QList<DdlBlock> CreateTableScript(const TableDef &def, const DdlContext &context);
// The names of the table, its columns, keys, checks, indexes and partitions that no statement can
// write (a double quote inside one), as a message; empty when every name can be written.
QString TableNameProblem(const TableDef &def);

// The CREATE INDEX statement of an index of the table; none for an index a key of the same owner and
// name creates.
std::optional<DdlStatement> GetAddIndexScript(const TableDef &def, const TableIndex &index, const DdlContext &context);

// An extent edit's text and unit (0 Bytes, 1 KB, 2 MB, 3 GB) as a size word: "64K", "2048M", "1000".
QString GetExtendWord(const QString &AValue, int AItemIndex);
// The same size in bytes (64 bits); 0 when the text holds no digit.
qint64 StrToBytes(const QString &AValue, int AItemIndex);

// Pieces the ALTER script writes as the CREATE script does.
namespace TableScriptParts {
// Lower-case plain names, others as they stand or quoted.
QString ALC(const QString &name);
// A written list of names: plain ones upper-cased, quoted ones as they stand, the rest quoted; joined
// by ", " (or ".").
QString nameList(const QString &names, QChar delimiter = u',');
QString literal(const QString &text);
// What follows a column's name in CREATE TABLE and ALTER TABLE ADD: type, identity, default or
// virtual expression, not null.
QString columnDefinition(const TableColumn &column);
// The default text of a column: a number as it stands, else through the default quoting.
QString defaultText(const TableColumn &column);
// The key's ADD CONSTRAINT statement; `ownerFromROwner`: the CREATE script writes the referenced
// owner from R_OWNER when the referenced table names none.
DdlStatement addKey(const QString &table, const TableKey &key, const DdlContext &context, bool ownerFromROwner);
// The check's ADD statement lines (without its state lines).
QStringList addCheck(const QString &table, const TableCheck &check);
// "  deferrable[ initially deferred]" when the constraint is deferrable; empty otherwise.
QString deferrableLine(const QString &deferrable, const QString &deferred);
// The grants of one grantee on an object: the plain privileges, then those with the grant option.
QList<DdlStatement> PrivilegeGrants(const TablePrivilege &privilege, const QString &object);
// The trigger blocks of a change script: "Drop triggers" and "Modify triggers" (enable, disable).
QList<DdlBlock> TriggerChanges(const QList<TableTriggerRow> &loaded, const QList<TableTriggerRow> &edited,
                               const DdlContext &context);
// The "Grant/Revoke object privileges" block; `ownedObject` is the object named with its owner. A
// grantable privilege lowered to YES stays as it is, with a comment line saying so.
DdlBlock PrivilegeChanges(const QList<TablePrivilege> &loaded, const QList<TablePrivilege> &edited, const QString &ownedObject);
// The index blocks of a change script, matched by the loaded name: "Drop indexes", "Add indexes" and
// "Modify indexes" (a rename, a rebuild for compression, or drop and create for a new structure).
struct IndexChangeBlocks
{
    DdlBlock drops;
    DdlBlock adds;
    DdlBlock modifies;
};
IndexChangeBlocks IndexChanges(const TableDef &loaded, const TableDef &edited, const DdlContext &context);
// The tablespace line and the physical attributes of the Attributes tab, as far as the context writes them.
QStringList storageLines(const TableAttributes &attributes, const DdlContext &context);
// The compression line of the Attributes tab ("compress", "compress basic", "compress for ...").
QString compressionLine(const TableAttributes &attributes);
// "values less than (...)" or "values (...)" of a partition or subpartition of the given kind.
QString partitionValues(const QString &kind, const QString &highValue);
// The external table's location list: DIR:'location', ... (a location without a directory is in the default one)
QString locationList(const QList<ExternalLocation> &locations);
// The access parameters' lines, each trimmed and indented.
QStringList accessParameterLines(const QString &parameters);
} // namespace TableScriptParts
