#pragma once

#include "editors/ddl/GranteeDef.h"
#include "platform/data/MemTable.h"

#include <QSet>

// The memory tables behind the privilege grids of the user and role editors, with their new-row
// defaults and the quota couplings; no widgets. `show` fills them from a GranteeDef, `edited` reads
// them back as one.
class GranteeTables
{
public:
    explicit GranteeTables(GranteeKind kind);

    MemTable MT_ObjPriv;    // Object, then the ten privilege marks
    MemTable MT_RolePriv;   // Role, Grantable (and a user's Default)
    MemTable MT_SystemPriv; // Privilege, Grantable
    MemTable MT_Quotas;     // Tablespace, Max, Unit, Unlimited (users only)

    GranteeKind kind() const { return m_kind; }
    void show(const GranteeDef &def);
    // The grids' rows. A role counts as spelled by the dictionary when it was loaded so or is one of
    // `dictionaryRoles` (what the role list stores).
    GranteeDef edited(const GranteeDef &loaded, const QSet<QString> &dictionaryRoles) const;
    // Posts pending edits of every table.
    void postAll();

    // The current quota row after `field` changed: a maximum or unit takes Unlimited off, Unlimited
    // takes them away.
    void quotaEdited(const QString &field);

private:
    GranteeKind m_kind;
};
