#pragma once

#include "editors/ddl/DdlScript.h"
#include "editors/ddl/GranteeDef.h"

// The GRANT and REVOKE statements that take a grantee from `loaded` to `edited`, in blocks: object
// privileges, role privileges, (a user's) default roles, system privileges, (a user's) quotas.
// Rows are matched by their key (object, role, privilege, tablespace) without regard to case; in
// create mode every edited row is new, so each yields its grants. `grantee` comes in written form.
// A lowered grant or admin option is granted again without it, with a comment line saying that the
// option stays. In create mode the first block has an empty line before it.
QList<DdlBlock> CheckChangePrivileges(const GranteeDef &loaded, const GranteeDef &edited, const QString &grantee,
                                      bool bCreateObj, GranteeKind kind);

// An object name as a grant writes it: each part through the ignore-case quoting helper.
QString GrantedObjectName(const QString &object);
// A role as statements write it: the dictionary's spelling through the strict helper, a typed one
// through the ignore-case helper.
QString GrantedRoleName(const GranteeGrantRow &role);

// Why the rows cannot be written (a quota with neither a maximum nor Unlimited); empty when they can.
QString GranteeProblem(const GranteeDef &def);
