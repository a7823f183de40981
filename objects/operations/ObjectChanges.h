#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

class OracleSession;

// The operations that change objects: drop with its retries, rename, empty a table, create the error
// log table. Names may come as the dictionary spells them or already quoted; each is written through
// GetEngName, which leaves a quoted name as it is.

// The statement that drops the object; `procFunc` carries a constraint's type letter, "_" and table.
// Throws Error for an object that no statement of its own may drop (another user's private link).
QString DropObjectStatement(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc,
                            bool withPurge);

// Drops one object on the main session. Four errors turn into a question and a retry: a table whose keys
// others reference (cascade constraints), a referenced constraint (cascade), a package without body
// (drop the body) and a user who owns objects (cascade). True when dropped; any other error is shown and
// ends the action.
bool DropObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                const QString &ObjectProcFunc, bool WithPurge);

// Asks a new name for a table or view and renames it; ANewName is the new name (the old one on Cancel).
bool RenameObject(TObjectTypeWj ft, const QString &AOwner, const QString &AName, QString &ANewName);

// Asks the owner and name of a copy of the table and creates it from the table's rows (all of them with
// data, none without); reloads the browser's folders of the kind. False on Cancel.
bool CopyObject(TObjectTypeWj ft, const QString &AOwner, const QString &AName, bool CopyWithData);

// Deletes every row of the table on the session after a question and reports the count; commits when
// asked. False when not asked to go on.
bool DeleteAllRecordsCmd(const QString &AObjectType, const QString &AOwner, const QString &AName, bool WithCommit,
                         OracleSession &ASession);

// The DML error-logging table of the table, made by DBMS_ERRLOG.
void Create_dbms_ErrLog_Table(const QString &AObjectOwner, const QString &AObjectName);
