/*
 * Compares the loaded and the edited copy of a grantee's rows and writes the difference as blocks
 * of SQL. CheckChangePrivileges builds one PrivilegeScript over both copies and asks it for the
 * blocks in a fixed order. For objects, grants and quotas alike, both lists are indexed by
 * upper-cased key; what disappeared is written first, then what is new, then what changed. The
 * default-role block depends on a flag that the role comparison sets, so the roles have to be
 * compared before it. GranteeProblem is a separate check for quotas that cannot be written.
 */
#include "editors/ddl/GranteeScript.h"

#include "core/names/ObjectNames.h"

#include <QHash>

namespace {

DdlStatement grantStatement(const QString &line)
{
    // Revokes and the ALTER USER of defaultRoles() go through here too; the latter appends its
    // second line afterwards.
    return {{line}, DdlStatement::End::Ddl};
}

DdlStatement grantComment(const QString &text)
{
    return {{QStringLiteral("-- ") + text}, DdlStatement::End::None};
}

// The rows of a list by their upper-cased key; empty keys are left out.
template<class Row, class Key>
QHash<QString, const Row *> rowsByKey(const QList<Row> &rows, Key key)
{
    // The values point into `rows`, so the hash may be used only while that list lives and stays
    // unchanged.
    QHash<QString, const Row *> found;
    found.reserve(rows.size());
    for (const Row &row : rows) {
        const QString k = key(row).toUpper();
        // The first row with a key wins: after "Emp", a later "EMP" is not entered.
        if (!k.isEmpty() && !found.contains(k))
            found.insert(k, &row);
    }
    return found;
}

QString AddGrantable(bool ACondition)
{
    // Oracle passes on roles and system privileges with the admin option; object privileges take
    // the grant option from CheckGranted instead.
    return ACondition ? QStringLiteral(" with admin option") : QString();
}

QString CheckGranted(const QString &AField)
{
    // "YES" and an empty cell both give no suffix, so the caller has to sort out empty cells
    // before it writes a grant.
    return AField == u"GRANTABLE" ? QStringLiteral(" with grant option") : QString();
}

// Keeps references to both definitions and to the grantee's name, so an instance must not outlive
// them; CheckChangePrivileges uses it as a local. The name goes into the statements as it is and
// must already be in written form.
class PrivilegeScript
{
public:
    PrivilegeScript(const GranteeDef &loaded, const GranteeDef &edited, const QString &grantee, bool create)
        : m_loaded(loaded), m_edited(edited), m_grantee(grantee), m_create(create)
    {
    }

    // Works in three passes: revokes for objects no longer listed, grants for new objects, then
    // the cell-by-cell changes of objects found in both copies.
    DdlBlock objectPrivileges() const
    {
        const auto key = [](const GranteeObjectRow &row) { return row.object; };
        const auto loadedRows = rowsByKey(m_loaded.objects, key);
        const auto editedRows = rowsByKey(m_edited.objects, key);
        // Privilege names and a row's cells share one index: cell 0 is the mark of names.at(0), so
        // the two arrays must keep the same order.
        const auto &names = GranteeObjectRow::privileges();
        DdlBlock b = section("Grant/Revoke object privileges");
        for (const GranteeObjectRow &was : m_loaded.objects) {
            if (editedRows.contains(was.object.toUpper()))
                continue;
            for (std::size_t cell = 0; cell < names.size(); ++cell) {
                // Only the marks the loaded row held are revoked; Oracle rejects the revoke of a
                // privilege that was not granted.
                if (!was.cells.at(cell).isEmpty())
                    b.statements << revokeObject(names.at(cell), was.object);
            }
        }
        // Rows found in both copies wait here, so that their changes come after the grants of all
        // new rows.
        QList<std::pair<const GranteeObjectRow *, const GranteeObjectRow *>> kept;
        for (const GranteeObjectRow &now : m_edited.objects) {
            if (now.object.isEmpty())
                continue;
            // Create mode ignores the loaded row, which sends every named row down the grant path.
            const GranteeObjectRow *was = m_create ? nullptr : loadedRows.value(now.object.toUpper());
            if (was) {
                kept.emplace_back(was, &now);
                continue;
            }
            for (std::size_t cell = 0; cell < names.size(); ++cell) {
                if (!now.cells.at(cell).isEmpty())
                    b.statements << grantObject(names.at(cell), now.object, now.cells.at(cell));
            }
        }
        for (const auto &[was, now] : std::as_const(kept)) {
            for (std::size_t cell = 0; cell < names.size(); ++cell) {
                // Compares one mark: "" to "YES" grants, "YES" to "GRANTABLE" grants again with
                // the option, "YES" to "" revokes, and equal values write nothing.
                const QString &value = now->cells.at(cell);
                const QString &old = was->cells.at(cell);
                if (value == old)
                    continue;
                if (value.isEmpty()) {
                    b.statements << revokeObject(names.at(cell), now->object);
                    continue;
                }
                // Here the old value is "GRANTABLE" and the new one is neither that nor empty, so
                // the option was lowered. The comment must come before the grant it explains.
                if (old == u"GRANTABLE")
                    b.statements << grantComment(names.at(cell).toLower() + QStringLiteral(" on ") + GrantedObjectName(now->object)
                                                 + QStringLiteral(" stays grantable: a grant does not take the option away, a revoke and a new grant would"));
                b.statements << grantObject(names.at(cell), now->object, value);
            }
        }
        return b;
    }

    using NameWriter = QString (*)(const GranteeGrantRow &);

    // Roles (with the user's default roles) or system privileges, each name written by `written`.
    DdlBlock grants(const QList<GranteeGrantRow> &loaded, const QList<GranteeGrantRow> &edited, const char *comment,
                    NameWriter written, bool *defaultsChanged) const
    {
        // Same three passes as objectPrivileges(), with one option per row in place of ten marks.
        // `defaultsChanged` may be null, which turns off the default-role tracking; otherwise it
        // is only ever set to true, so the caller starts it at false.
        const auto key = [](const GranteeGrantRow &row) { return row.name; };
        const auto loadedRows = rowsByKey(loaded, key);
        const auto editedRows = rowsByKey(edited, key);
        DdlBlock b = section(comment);
        for (const GranteeGrantRow &was : loaded) {
            if (!was.name.isEmpty() && !editedRows.contains(was.name.toUpper()))
                b.statements << grantStatement(QStringLiteral("revoke ") + written(was) + QStringLiteral(" from ") + m_grantee);
        }
        QList<std::pair<const GranteeGrantRow *, const GranteeGrantRow *>> kept;
        for (const GranteeGrantRow &now : edited) {
            if (now.name.isEmpty())
                continue;
            const GranteeGrantRow *was = m_create ? nullptr : loadedRows.value(now.name.toUpper());
            if (was) {
                kept.emplace_back(was, &now);
                continue;
            }
            // A new role that is not a default one leaves the flag alone, and so does a revoked
            // role in the loop above.
            if (defaultsChanged && now.isDefault == u"YES")
                *defaultsChanged = true;
            b.statements << grant(now, written);
        }
        for (const auto &[was, now] : std::as_const(kept)) {
            // Tested before the admin option, because a row may change its default mark alone; it
            // then needs no grant but still needs the default-role block.
            if (defaultsChanged && now->isDefault != was->isDefault)
                *defaultsChanged = true;
            if (now->grantable == was->grantable)
                continue;
            if (was->grantable == u"YES")
                b.statements << grantComment(written(*now) + QStringLiteral(" keeps the admin option: a grant does not take it away, a revoke and a new grant would"));
            b.statements << grant(*now, written);
        }
        return b;
    }

    DdlBlock defaultRoles() const
    {
        // Collects every default role of the edited copy, not just the changed ones: ALTER USER
        // ... DEFAULT ROLE replaces the whole list.
        QStringList roles;
        for (const GranteeGrantRow &role : m_edited.roles) {
            if (!role.name.isEmpty() && role.isDefault == u"YES")
                roles << GrantedRoleName(role);
        }
        DdlBlock b = section("Set the user's default roles");
        b.statements << grantStatement(QStringLiteral("alter user ") + m_grantee);
        // With no default role left the user's roles are all disabled at logon: said, not left out.
        b.statements.last().lines << QStringLiteral("  default role ") + (roles.isEmpty() ? QStringLiteral("none") : roles.join(QStringLiteral(", ")));
        return b;
    }

    DdlBlock quotas() const
    {
        // All quota changes become clauses of a single ALTER USER: dropped tablespaces first, then
        // new ones, then changed ones. A quota is taken away by setting it to 0, as there is no
        // revoke for it.
        const auto key = [](const GranteeQuotaRow &row) { return row.tablespace; };
        const auto loadedRows = rowsByKey(m_loaded.quotas, key);
        const auto editedRows = rowsByKey(m_edited.quotas, key);
        QStringList lines;
        for (const GranteeQuotaRow &was : m_loaded.quotas) {
            if (!was.tablespace.isEmpty() && !editedRows.contains(was.tablespace.toUpper()))
                lines << QStringLiteral("  quota 0 on ") + AnsiUpperCaseForObjNameIgnoreCase(was.tablespace);
        }
        QStringList changed;
        for (const GranteeQuotaRow &now : m_edited.quotas) {
            if (now.tablespace.isEmpty())
                continue;
            const GranteeQuotaRow *was = m_create ? nullptr : loadedRows.value(now.tablespace.toUpper());
            if (!was)
                lines << quotaLine(now);
            else if (was->max != now.max || was->unit != now.unit || was->unlimited != now.unlimited)
                changed << quotaLine(now);
        }
        lines << changed;
        DdlBlock b = section("Modify the user");
        // Without a clause the bare ALTER USER would be invalid, so the block then stays without
        // statements.
        if (!lines.isEmpty())
            b.statements << DdlStatement{QStringList{QStringLiteral("alter user ") + m_grantee} + lines, DdlStatement::End::Ddl};
        return b;
    }

private:
    static DdlBlock section(const char *comment)
    {
        DdlBlock b{QString::fromLatin1(comment), {}};
        // Every block starts out asking for an empty line before it; CheckChangePrivileges may
        // clear this for one of them.
        b.blankBefore = true;
        return b;
    }

    static QString quotaLine(const GranteeQuotaRow &quota)
    {
        // A limited quota needs a maximum, which GranteeProblem checks; "100" with unit "M" gives
        // "quota 100M on" and the tablespace.
        const QString tablespace = AnsiUpperCaseForObjNameIgnoreCase(quota.tablespace);
        if (quota.unlimited)
            return QStringLiteral("  quota unlimited on ") + tablespace;
        return QStringLiteral("  quota ") + quota.max + quota.unit + QStringLiteral(" on ") + tablespace;
    }

    DdlStatement grant(const GranteeGrantRow &row, NameWriter written) const
    {
        return grantStatement(QStringLiteral("grant ") + written(row) + QStringLiteral(" to ") + m_grantee + AddGrantable(row.grantable == u"YES"));
    }

    DdlStatement grantObject(const QString &privilege, const QString &object, const QString &cell) const
    {
        return grantStatement(QStringLiteral("grant ") + privilege.toLower() + QStringLiteral(" on ") + GrantedObjectName(object)
                              + QStringLiteral(" to ") + m_grantee + CheckGranted(cell));
    }

    DdlStatement revokeObject(const QString &privilege, const QString &object) const
    {
        return grantStatement(QStringLiteral("revoke ") + privilege.toLower() + QStringLiteral(" on ") + GrantedObjectName(object)
                              + QStringLiteral(" from ") + m_grantee);
    }

    const GranteeDef &m_loaded;
    const GranteeDef &m_edited;
    const QString &m_grantee;
    const bool m_create;
};

} // namespace

QString GrantedObjectName(const QString &object)
{
    // Only a dot outside quotes parts owner and name: "A.B".C with its quotes splits at index 5,
    // after the closing quote, not inside the quoted owner.
    const qsizetype dot = firstDotOutsideQuotes(object);
    if (dot < 0)
        return AnsiUpperCaseForObjNameIgnoreCase(object.trimmed());
    return AnsiUpperCaseForObjNameIgnoreCase(object.left(dot).trimmed()) + u'.'
           + AnsiUpperCaseForObjNameIgnoreCase(object.mid(dot + 1).trimmed());
}

QString GrantedRoleName(const GranteeGrantRow &role)
{
    // A dictionary name is passed on untrimmed, since its exact spelling counts; a typed one may
    // carry stray blanks.
    return role.fromDictionary ? AnsiUpperCaseForObjName(role.name) : AnsiUpperCaseForObjNameIgnoreCase(role.name.trimmed());
}

QList<DdlBlock> CheckChangePrivileges(const GranteeDef &loaded, const GranteeDef &edited, const QString &grantee,
                                      bool bCreateObj, GranteeKind kind)
{
    PrivilegeScript script(loaded, edited, grantee, bCreateObj);
    const bool user = kind == GranteeKind::User;
    bool defaultsChanged = false;
    // The braces evaluate their items from left to right, and both are finished before the flag is
    // tested below. Roles are passed a flag only for a user. Their grants precede the default-role
    // block because Oracle accepts only granted roles as default roles.
    QList<DdlBlock> blocks{script.objectPrivileges(),
                           script.grants(loaded.roles, edited.roles, "Grant/Revoke role privileges", GrantedRoleName,
                                         user ? &defaultsChanged : nullptr)};
    if (defaultsChanged)
        blocks << script.defaultRoles();
    // System privileges are keywords, written as they stand.
    blocks << script.grants(loaded.systemPrivileges, edited.systemPrivileges, "Grant/Revoke system privileges",
                            [](const GranteeGrantRow &row) { return row.name; }, nullptr);
    if (user)
        blocks << script.quotas();
    // A change script follows its ALTER statement without an empty line.
    if (!bCreateObj) {
        // Blocks without statements stay in the list, so the first one that has any is looked for:
        // if only a quota changed, that is the last block.
        for (DdlBlock &block : blocks) {
            if (!block.statements.isEmpty()) {
                block.blankBefore = false;
                break;
            }
        }
    }
    return blocks;
}

QString GranteeProblem(const GranteeDef &def)
{
    // Stops at the first bad row. Rows without a tablespace are passed over, as quotas() writes
    // nothing for them.
    for (const GranteeQuotaRow &quota : def.quotas) {
        if (!quota.tablespace.isEmpty() && !quota.unlimited && quota.max.isEmpty())
            return QStringLiteral("Give the quota on %1 a maximum or make it unlimited.").arg(quota.tablespace);
    }
    return {};
}
