#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>

struct DdlContext;
class OracleSession;

// What a user or role holds as its editor's privilege grids show it: object rows with their ten
// privilege marks, granted roles and system privileges, and (users only) tablespace quotas.
// Plain data; an editor keeps a loaded and an edited copy.
struct GranteeObjectRow
{
    // The privileges of the ten marks, in the order a row's statements are written.
    static const std::array<QString, 10> &privileges();

    QString object;                // as statements write it: NAME or OWNER.NAME
    std::array<QString, 10> cells; // empty (not granted), "YES" or "GRANTABLE" (with the grant option)
};

// A granted role or system privilege.
struct GranteeGrantRow
{
    QString name;
    QString grantable = QStringLiteral("NO"); // "YES": with the admin option
    QString isDefault;                        // a user's role: "YES" when it is a default role
    // Spelled as the dictionary spells it (loaded, or picked from the list); else typed by the user.
    bool fromDictionary = false;
};

struct GranteeQuotaRow
{
    QString tablespace; // lower case unless it needs quotes
    QString max;        // digits
    QString unit;       // "", "K", "M", "G" or "T"
    bool unlimited = false;
};

struct GranteeDef
{
    QList<GranteeObjectRow> objects;
    QList<GranteeGrantRow> roles;
    QList<GranteeGrantRow> systemPrivileges;
    QList<GranteeQuotaRow> quotas;
};

enum class GranteeKind { User, Role };

// The grantee's rows of the privilege texts (privilege, owner or option, object or default mark,
// GRANTABLE or the row kind S, R, Q), in the texts' order, as a GranteeDef: the privileges of one
// object make one row (its name written as `context` writes names of its owner), rows sorted by
// object; a privilege none of the ten marks names leaves the row without a mark.
GranteeDef LoadPrivs(const QList<QVariantList> &rows, const DdlContext &context);

// A quota of `bytes` as its row: -1 unlimited, else the largest binary unit that divides it.
GranteeQuotaRow QuotaOfBytes(const QString &tablespace, qint64 bytes);

// The privilege rows of a grantee (bare name) from the DBA views, else from the ALL and USER views
// when those are refused; the second failure reaches the caller. Safe on a worker.
QList<QVariantList> ReadGranteePrivs(OracleSession &session, GranteeKind kind, const QString &name);
