#pragma once

#include "shell/datamodules/SelectedRows.h"

#include <QObject>
#include <QStringList>
#include <optional>

// Reference lists read from the main session on demand and kept for the run: once read, a list
// stays until its reader closes it (`closeAll`), also across reconnects.
class TDM_SPR : public QObject
{
    Q_OBJECT

public:
    explicit TDM_SPR(QObject *parent = nullptr);
    ~TDM_SPR() override;

    // The user names of QUsers, in query order.
    QStringList UsersList;
    // Database link names, sorted.
    QStringList DBLinksList;
    // The database's editions, filled by the edition menu and cleared at disconnect.
    QStringList EditionsList;
    // Directory names, one per line.
    QString DirectoryList;

    // Reads the users (QUsers) when not read yet, and rebuilds UsersList.
    void OpenUsers();
    void UpdateUsersList();
    // UsersList and "PUBLIC", one per line; "PUBLIC" alone while the users are not read.
    QString UsersListWithPublic();
    // Every user and role, one per line and sorted; empty while the main session is down.
    QString GetUsersAndRoles();

    void LoadDBLinksList();
    // The roles of DBA_ROLES, or the user's granted roles when that view is not readable.
    void LoadRolesList();
    bool IsRole(const QString &AWord) const;
    void LoadDirectories();

    bool usersOpen() const { return m_users.has_value(); }
    bool rolesOpen() const { return m_roles.has_value(); }
    // Forgets every list read so far.
    void closeAll();

private:
    std::optional<SelectedRows> m_users;
    std::optional<SelectedRows> m_roles;
    std::optional<SelectedRows> m_dbLinks;
    std::optional<SelectedRows> m_directories;
};

// The one reference-list module, created right after `DM`.
extern TDM_SPR *DM_SPR;
