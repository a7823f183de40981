#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"

#include <QObject>
#include <QStringList>

// Reference lists read from the main session on demand and kept for the run: a query once opened
// stays open, with its list, until its reader closes or refreshes it (`closeAll` closes them all),
// also across reconnects. Every value reaches the SQL as a bind parameter. Also the code
// assistant's built-in dictionaries, filled from the resource data when the module is made.
class TDM_SPR : public QObject
{
    Q_OBJECT

public:
    // The statements behind `QTablespaces` and the fall-back of `QRolesList`, for readers of their own.
    static QString TablespacesSql();
    static QString GrantedRolesSql();

    explicit TDM_SPR(QObject *parent = nullptr);
    ~TDM_SPR() override;

    // The database's users (USERNAME); UsersList follows it on every open and refresh.
    OracleQuery QUsers;
    // The roles, from "GetRoles" or, without access to DBA_ROLES, the user's granted roles (ROLE).
    OracleQuery QRolesList;
    OracleQuery QDBLinks;
    OracleQuery QDirectories;
    // The user's tablespaces with their storage defaults, keyed by TABLESPACE_NAME.
    OracleQuery QTablespaces;
    // Tables a foreign key may reference (OWNER, TABLE_NAME): the user's own first, then those of
    // every other schema that is not an administrative, internal or sample account.
    OracleQuery QTablesForFK;
    // Primary and unique key columns (CONSTRAINT_NAME, COLUMN_NAME) of table :o.:n, the primary key first.
    OracleQuery QColumnsForTable;
    // The names of the system privileges.
    OracleQuery Qsystem_privilege_map;
    // The program units without debug information (OWNER, OBJECT_NAME, OBJECT_TYPE) among object
    // :o.:n of type :t or :t2 and everything it depends on, outside SYS and SYSTEM.
    OracleQuery QTestDependency;

    // The user names of QUsers, in query order.
    QStringList UsersList;
    // Database link names, sorted.
    QStringList DBLinksList;
    // The database's editions, filled by the edition menu and cleared at disconnect.
    QStringList EditionsList;
    // Directory names, one per line.
    QString DirectoryList;

    // Built-in dictionaries; names in lower case. Callers compare names without regard to case.
    MemTable MT_Keywords;            // Name, Type ("Keyword" once prepared)
    MemTable MT_Template;            // Name, Type, Comment, ImgInd, Template ("[#]" marks the caret)
    MemTable MT_DataDictionaryViews; // Name, Type (view, type, package or table)
    MemTable MT_DataTypes;           // Name, Type ("Data Type" once prepared)
    MemTable MT_SQLFunctions;        // Name, Type, Comment (the arguments and what it does)

    // Gives the keywords and data types their Type, once per run.
    void InitMTSpr();

    // Opens QUsers when it is closed.
    void OpenUsers();
    void UpdateUsersList();
    // UsersList and "PUBLIC", one per line; "PUBLIC" alone while the users are not read.
    QString UsersListWithPublic();
    // Every user and role, one per line and sorted; empty while the main session is down.
    QString GetUsersAndRoles();

    void LoadDBLinksList();
    // The roles of DBA_ROLES, or the user's granted roles when that view is not readable.
    void LoadRolesList();
    // Whether AWord names a role the user's logon enables (DM's SessionRoles, read by the background
    // load). Reads nothing, so it never waits: no role until the load has read them.
    bool IsRole(const QString &AWord) const;
    void LoadDirectories();

    // Closes every query, so each list is read again when next asked for.
    void closeAll();

private:
    QList<OracleQuery *> queries();
    void loadDictionaries();

    bool FSprInited = false;
};

// The one reference-list module, created right after `DM`.
extern TDM_SPR *DM_SPR;
