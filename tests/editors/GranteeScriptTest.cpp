/*
 * Checks the DDL written for users and roles: their grants, quotas and default roles, and the
 * CREATE and ALTER statements of the accounts. Dictionary rows go through LoadPrivs into a
 * GranteeDef, a copy of it is edited, and CheckChangePrivileges turns the pair into blocks that
 * RenderDdl makes into text. The account tests skip the loading and hand typed or stored accounts
 * straight to the block builders. Results are compared whole, CRLF line ends included, so an extra
 * block fails a case as surely as a missing one; the two longest scripts are kept as golden files.
 */
#include "editors/ddl/AccountScripts.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/GranteeScript.h"
#include "tests/editors/GoldenText.h"

#include <gtest/gtest.h>

namespace {

// Handed to every account block as the text to show where a password belongs; the scripts put it
// between double quotes.
const QString kMask = QStringLiteral("********");

// DEMO as the connected user decides which objects load without an owner: EMPLOYEES of DEMO comes
// out bare, the view of SALES keeps its prefix.
DdlContext demoContext()
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    return c;
}

// The middle columns change their meaning with the last one. For R they are the admin option and
// the default flag, for S the admin option alone, for Q the bytes of the quota; an object row has
// owner and object there and puts YES or NO for grantable in the kind column. A nullptr becomes a
// null QVariant, not an empty string.
QVariantList privRow(const char *privilege, const char *second, const char *third, const char *kind)
{
    const auto value = [](const char *text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
    return {value(privilege), value(second), value(third), value(kind)};
}

// What the user editor loads for APP: two privileges of one table, one grantable, a DEBUG grant no
// mark names, another owner's view, two roles, a system privilege and quotas.
QList<QVariantList> appRows()
{
    // The tests edit the loaded rows by index, so a row added or renamed here can shift them:
    // objects 0 to 2 are EMPLOYEES, EMP_PKG and the SALES view, roles 0 and 1 are CONNECT and
    // Reports, quotas 0 and 1 are USERS with 10485760 bytes (10 M) and EXAMPLE with -1, which
    // means unlimited.
    return {privRow("CONNECT", "NO", "YES", "R"),
            privRow("CREATE SESSION", "NO", nullptr, "S"),
            privRow("DEBUG", "DEMO", "EMP_PKG", "NO"),
            privRow("INSERT", "DEMO", "EMPLOYEES", "NO"),
            privRow("Reports", "YES", "NO", "R"),
            privRow("SELECT", "DEMO", "EMPLOYEES", "YES"),
            privRow("SELECT", "SALES", "Orders View", "NO"),
            privRow("UNLIMITED TABLESPACE", "YES", nullptr, "S"),
            privRow("USERS", "10485760", nullptr, "Q"),
            privRow("EXAMPLE", "-1", nullptr, "Q")};
}

QString grantScript(const QList<DdlBlock> &blocks)
{
    return RenderDdl(blocks, demoContext());
}

// Cell 0 is the SELECT mark. The other cells used in these tests are 1 for INSERT, 3 for DELETE
// and 7 for EXECUTE.
GranteeObjectRow selectOn(const QString &object)
{
    GranteeObjectRow row;
    row.object = object;
    row.cells[0] = QStringLiteral("YES");
    return row;
}

// Loads afresh on each call, so a test can change its copy without touching the state another case
// compares against.
GranteeDef loadedApp()
{
    return LoadPrivs(appRows(), demoContext());
}

// A password user on USERS and TEMP with the default profile.
StoredUser storedUser(const QString &accountStatus)
{
    StoredUser stored;
    stored.hasAuthenticationType = true;
    stored.authenticationType = QStringLiteral("PASSWORD");
    // The one field the callers vary; the lock state of the account is derived from it.
    stored.accountStatus = accountStatus;
    stored.defaultTablespace = QStringLiteral("USERS");
    stored.temporaryTablespace = QStringLiteral("TEMP");
    stored.profile = QStringLiteral("DEFAULT");
    return stored;
}

} // namespace

TEST(GranteeLoad, ObjectRowsCollectTheirMarks)
{
    const GranteeDef def = loadedApp();
    ASSERT_EQ(def.objects.size(), 3);
    // Sorted by object; the connected user's objects without their owner.
    EXPECT_EQ(def.objects.at(0).object, QStringLiteral("EMPLOYEES"));
    EXPECT_EQ(def.objects.at(1).object, QStringLiteral("EMP_PKG"));
    EXPECT_EQ(def.objects.at(2).object, QStringLiteral("SALES.\"Orders View\""));
    // Two dictionary rows met in one object row: SELECT came with YES and gives GRANTABLE, INSERT
    // came with NO and gives a plain YES.
    EXPECT_EQ(def.objects.at(0).cells.at(0), QStringLiteral("GRANTABLE"));
    EXPECT_EQ(def.objects.at(0).cells.at(1), QStringLiteral("YES"));
    // EMP_PKG still gets its row, and counts among the three, although its single privilege lands
    // in no cell.
    for (const QString &cell : def.objects.at(1).cells)
        EXPECT_TRUE(cell.isEmpty()) << "DEBUG has no mark";
    ASSERT_EQ(def.roles.size(), 2);
    EXPECT_EQ(def.roles.at(1).name, QStringLiteral("Reports"));
    EXPECT_EQ(def.roles.at(1).grantable, QStringLiteral("YES"));
    EXPECT_EQ(def.roles.at(0).isDefault, QStringLiteral("YES"));
    // Tells loaded roles from typed ones, which the other tests append with false; the script
    // quotes the first kind in its own case and upper-cases the second.
    EXPECT_TRUE(def.roles.at(0).fromDictionary);
    ASSERT_EQ(def.systemPrivileges.size(), 2);
    ASSERT_EQ(def.quotas.size(), 2);
    // The dictionary's USERS is held in lower case here, and the script writes it in upper case
    // again.
    EXPECT_EQ(def.quotas.at(0).tablespace, QStringLiteral("users"));
    EXPECT_EQ(def.quotas.at(1).unlimited, true);
}

TEST(GranteeLoad, QuotasTakeTheLargestExactBinaryUnit)
{
    // A unit is taken only if it divides the bytes exactly. 1536 is one and a half K, so it stays
    // 1536 with no unit, while 1073741824 is also 1024 M but becomes 1 G as the larger unit. Zero
    // would divide by every unit and is kept as a plain 0; -1 is no size at all and sets only the
    // unlimited flag.
    const struct
    {
        // Needs 64 bits: 3 G and 5 T are both beyond the range of a 32-bit int.
        qint64 bytes;
        const char *max;
        const char *unit;
        bool unlimited;
    } cases[] = {
        {1073741824, "1", "G", false},     {1536, "1536", "", false},          {3LL << 30, "3", "G", false},
        {5LL << 40, "5", "T", false},      {100LL << 20, "100", "M", false},   {64 * 1024, "64", "K", false},
        {-1, "", "", true},                {0, "0", "", false},
    };
    for (const auto &c : cases) {
        const GranteeQuotaRow quota = QuotaOfBytes(QStringLiteral("users"), c.bytes);
        EXPECT_EQ(quota.max, QString::fromLatin1(c.max)) << c.bytes;
        EXPECT_EQ(quota.unit, QString::fromLatin1(c.unit)) << c.bytes;
        EXPECT_EQ(quota.unlimited, c.unlimited) << c.bytes;
    }
}

TEST(GranteeScript, CreateModeGrantsEveryLoadedRow)
{
    const GranteeDef def = loadedApp();
    // The same def stands for the old and the new state. It is the true flag, create mode, that
    // has every row written; as a difference the pair would give nothing.
    expectGolden(QStringLiteral("grantee_create_user"), grantScript(CheckChangePrivileges(def, def, QStringLiteral("APP"), true, GranteeKind::User)));
}

TEST(GranteeScript, AlterModeWritesEachDifference)
{
    const GranteeDef loaded = loadedApp();
    // The edits below run in order on one copy, and each removeAt shifts the indexes that later
    // lines use.
    GranteeDef edited = loaded;
    edited.objects.removeAt(2);                              // revokes per privilege held
    edited.objects[0].cells[0] = QStringLiteral("YES");      // grantable lowered: the option stays
    edited.objects[0].cells[1].clear();                      // insert revoked
    edited.objects[0].cells[3] = QStringLiteral("GRANTABLE"); // delete granted with the option
    edited.objects.append(selectOn(QStringLiteral("demo.jobs")));
    edited.roles[1].grantable = QStringLiteral("NO");         // admin option lowered
    edited.roles[0].isDefault = QStringLiteral("NO");
    edited.roles.append({QStringLiteral("resource"), QStringLiteral("NO"), QStringLiteral("YES"), false});
    // Drops CREATE SESSION, the first system privilege.
    edited.systemPrivileges.removeAt(0);
    edited.systemPrivileges.append({QStringLiteral("CREATE TABLE"), QStringLiteral("YES"), {}, true});
    edited.quotas.removeAt(0);                                // quota 0
    // With USERS removed above, index 0 is now EXAMPLE, which goes from unlimited to 100 M.
    edited.quotas[0] = QuotaOfBytes(QStringLiteral("example"), 100LL << 20);
    edited.quotas.append({QStringLiteral("demo_data"), {}, {}, true});
    expectGolden(QStringLiteral("grantee_alter_user"), grantScript(CheckChangePrivileges(loaded, edited, QStringLiteral("APP"), false, GranteeKind::User)));
}

TEST(GranteeScript, WritesNothingForCaseOnlyChangesAndEmptyKeys)
{
    const GranteeDef loaded = loadedApp();
    GranteeDef edited = loaded;
    // Names are compared without regard to case, so a user who retypes a loaded name in the other
    // case has changed nothing. The quota goes the opposite way from the rest, since it was loaded
    // as lower-case users.
    edited.objects[0].object = QStringLiteral("employees");
    edited.roles[0].name = QStringLiteral("connect");
    edited.systemPrivileges[0].name = QStringLiteral("create session");
    edited.quotas[0].tablespace = QStringLiteral("USERS");
    // A row without a name is passed over even when its marks are set, as the blank line at the
    // end of a grid would be.
    edited.objects.append(selectOn(QString()));
    edited.roles.append({QString(), QStringLiteral("YES"), QStringLiteral("YES"), false});
    edited.systemPrivileges.append(GranteeGrantRow());
    edited.quotas.append({QString(), QStringLiteral("1"), QStringLiteral("M"), false});
    // An empty result also means that no comment heading is left standing without statements.
    EXPECT_EQ(grantScript(CheckChangePrivileges(loaded, edited, QStringLiteral("APP"), false, GranteeKind::User)), QString());
}

TEST(GranteeScript, NamesAndDefaultRoles)
{
    const struct
    {
        const char *what;
        // Gets a copy of the loaded def; the script must then hold just what this one edit causes.
        std::function<void(GranteeDef &)> edit;
        // A role as grantee leaves out the default role and quota parts that a user would get.
        GranteeKind kind;
        const char *script;
    } cases[] = {
        {"a renamed object is a revoke and a grant",
         [](GranteeDef &d) { d.objects[1].object = QStringLiteral("emp_pkg2"); d.objects[1].cells[7] = QStringLiteral("YES"); },
         GranteeKind::User,
         "-- Grant/Revoke object privileges\r\ngrant execute on EMP_PKG2 to APP;\r\n"},
        {"no default role left writes NONE",
         [](GranteeDef &d) { d.roles[0].isDefault = QStringLiteral("NO"); },
         GranteeKind::User,
         "-- Set the user's default roles\r\nalter user APP\r\n  default role none;\r\n"},
        {"a typed role is upper-cased, a dictionary one keeps its case in quotes",
         [](GranteeDef &d) {
             // After the name come the admin option, the default flag and whether the row is from
             // the dictionary. One new default role has the complete list written again: CONNECT
             // was default already and APP_ROLE joins it, while Reports was loaded with NO and
             // stays out.
             d.roles.append({QStringLiteral("app_role"), QStringLiteral("NO"), QStringLiteral("YES"), false});
         },
         GranteeKind::User,
         "-- Grant/Revoke role privileges\r\ngrant APP_ROLE to APP;\r\n\r\n"
         "-- Set the user's default roles\r\nalter user APP\r\n  default role CONNECT, APP_ROLE;\r\n"},
        {"a role grantee has no default roles or quotas",
         [](GranteeDef &d) {
             // The same role as in the case above, yet only the grant is written, because the
             // grantee is a role.
             d.roles.append({QStringLiteral("app_role"), QStringLiteral("NO"), QStringLiteral("YES"), false});
             // For a user, quotas taken away would be written as quota 0; for a role the
             // difference is ignored.
             d.quotas.clear();
         },
         GranteeKind::Role,
         "-- Grant/Revoke role privileges\r\ngrant APP_ROLE to APP;\r\n"},
        {"a removed mixed-case role is revoked as the dictionary spells it",
         [](GranteeDef &d) { d.roles.removeAt(1); },
         GranteeKind::User,
         "-- Grant/Revoke role privileges\r\nrevoke \"Reports\" from APP;\r\n"},
        {"a quota made unlimited", [](GranteeDef &d) { d.quotas[0].unlimited = true, d.quotas[0].max.clear(), d.quotas[0].unit.clear(); },
         GranteeKind::User,
         "-- Modify the user\r\nalter user APP\r\n  quota unlimited on USERS;\r\n"},
    };
    for (const auto &c : cases) {
        // Loaded again for every case, so no edit carries over into the next one.
        const GranteeDef loaded = loadedApp();
        GranteeDef edited = loaded;
        c.edit(edited);
        EXPECT_EQ(grantScript(CheckChangePrivileges(loaded, edited, QStringLiteral("APP"), false, c.kind)), QString::fromUtf8(c.script)) << c.what;
    }
}

TEST(AccountScript, UserStatements)
{
    UserAccount typed;
    typed.name = QStringLiteral("APP_READER");
    // The typed password never shows in the script: the expected text has the mask in its place,
    // and no notice, since a password is known.
    typed.password = QStringLiteral("secret");
    typed.defaultTablespace = QStringLiteral("users");
    typed.temporaryTablespace = QStringLiteral("TEMP");
    typed.passwordExpire = true;
    EXPECT_EQ(grantScript({UserCreateBlock(typed, kMask)}),
              QStringLiteral("-- Create the user\r\ncreate user APP_READER\r\n  identified by \"********\"\r\n"
                             "  default tablespace USERS\r\n  temporary tablespace TEMP\r\n  password expire;\r\n"));

    // The copy still holds the typed password, but external identification wins over it. The
    // cleared temporary tablespace and the expire flag set to false each drop their clause instead
    // of writing an empty one.
    UserAccount external = typed;
    external.externally = true;
    external.passwordExpire = false;
    external.temporaryTablespace.clear();
    EXPECT_EQ(grantScript({UserCreateBlock(external, kMask)}),
              QStringLiteral("-- Create the user\r\ncreate user APP_READER\r\n  identified externally\r\n  default tablespace USERS;\r\n"));

    // The dictionary gives no password: the mask stands under a notice.
    const StoredUser stored = storedUser(QStringLiteral("LOCKED"));
    // The status LOCKED becomes account lock, and the profile is written because the stored row
    // names one.
    EXPECT_EQ(grantScript({UserCreateBlock(AccountOfStoredUser(QStringLiteral("APP_READER"), stored), kMask)}),
              QStringLiteral("-- Create the user\r\n-- No password is known here: put it in place of the mask before running\r\n"
                             "create user APP_READER\r\n  identified by \"********\"\r\n  default tablespace USERS\r\n"
                             "  temporary tablespace TEMP\r\n  profile DEFAULT\r\n  account lock;\r\n"));
}

TEST(AccountScript, UserAlterWritesWhatDiffersFromTheStoredRow)
{
    // A combined status must be read as locked: the case that only clears accountLocked expects
    // account unlock, and the untouched account expects no statement.
    const StoredUser stored = storedUser(QStringLiteral("EXPIRED & LOCKED"));
    const UserAccount unchanged = AccountOfStoredUser(QStringLiteral("APP"), stored);
    const struct
    {
        const char *what;
        // Edits a copy of the unchanged account. The external case also types a password, to show
        // that the password does not bring back an identified by clause.
        std::function<void(UserAccount &)> edit;
        // Null expects no ALTER USER at all; otherwise the loop adds the heading in front and the
        // semicolon behind.
        const char *clauses;
    } cases[] = {
        {"nothing", [](UserAccount &) {}, nullptr},
        {"a case-only tablespace change", [](UserAccount &a) { a.defaultTablespace = QStringLiteral("users"); }, nullptr},
        {"a password", [](UserAccount &a) { a.password = QStringLiteral("x"); }, "  identified by \"********\""},
        {"external", [](UserAccount &a) { a.externally = true; a.password = QStringLiteral("x"); }, "  identified externally"},
        {"tablespaces and profile",
         [](UserAccount &a) {
             a.defaultTablespace = QStringLiteral("example");
             a.temporaryTablespace = QStringLiteral("temp2");
             a.profile = QStringLiteral("app_profile");
         },
         "  default tablespace EXAMPLE\r\n  temporary tablespace TEMP2\r\n  profile APP_PROFILE"},
        {"unlocked", [](UserAccount &a) { a.accountLocked = false; }, "  account unlock"},
    };
    for (const auto &c : cases) {
        UserAccount account = unchanged;
        c.edit(account);
        const QString expected = c.clauses ? QStringLiteral("-- Modify the user\r\nalter user APP\r\n") + QString::fromUtf8(c.clauses) + QStringLiteral(";\r\n")
                                           : QString();
        EXPECT_EQ(grantScript({UserAlterBlock(stored, account, kMask)}), expected) << c.what;
    }
    // Starts from OPEN because the row above is locked already, so locking it would be no
    // difference. Both flags then share one statement, the lock before the expiry.
    StoredUser open = stored;
    open.accountStatus = QStringLiteral("OPEN");
    UserAccount lockAndExpire = AccountOfStoredUser(QStringLiteral("APP"), open);
    lockAndExpire.accountLocked = lockAndExpire.passwordExpire = true;
    EXPECT_EQ(grantScript({UserAlterBlock(open, lockAndExpire, kMask)}),
              QStringLiteral("-- Modify the user\r\nalter user APP\r\n  account lock\r\n  password expire;\r\n"));
}

TEST(AccountScript, RoleIdentification)
{
    using enum RoleIdentification;
    const struct
    {
        const char *what;
        // The clause follows the identification chosen now, not the loaded one. A change of kind
        // writes it, and so does any typed password even when the kind stays the same: external
        // with a typed password still gives identified externally.
        RoleIdentification loaded;
        RoleIdentification now;
        const char *password;
        const char *clause; // none: no ALTER ROLE
    } cases[] = {
        {"unchanged", Password, Password, "", nullptr},
        {"a password typed while not identified", NotIdentified, NotIdentified, "x", "  not identified"},
        {"a password typed while external", Externally, Externally, "x", "  identified externally"},
        {"password to not identified", Password, NotIdentified, "", "  not identified"},
        {"a new password", Password, Password, "x", "  identified by \"********\""},
    };
    for (const auto &c : cases) {
        const QString expected = c.clause ? QStringLiteral("-- Modify the role\r\nalter role REPORTING\r\n") + QString::fromUtf8(c.clause) + QStringLiteral(";\r\n")
                                          : QString();
        EXPECT_EQ(grantScript({RoleAlterBlock(QStringLiteral("REPORTING"), c.loaded, c.now, QString::fromUtf8(c.password), kMask)}), expected)
            << c.what;
    }
    // With no password given, the mask comes with a notice above the statement, as it does for a
    // user loaded from the dictionary.
    EXPECT_EQ(grantScript({RoleCreateBlock(QStringLiteral("REPORTING"), Password, {}, kMask)}),
              QStringLiteral("-- Create the role\r\n-- No password is known here: put it in place of the mask before running\r\n"
                             "create role REPORTING\r\n  identified by \"********\";\r\n"));
    // A role without identification has the clause spelled out and needs no notice.
    EXPECT_EQ(grantScript({RoleCreateBlock(QStringLiteral("REPORTING"), NotIdentified, {}, kMask)}),
              QStringLiteral("-- Create the role\r\ncreate role REPORTING\r\n  not identified;\r\n"));
}
