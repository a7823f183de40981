#pragma once

#include <QString>

struct sqlite3;

// DBMS_METADATA's DDL of what is no schema object or names something outside the database (users,
// roles, directories, libraries, database links) and of what a grantee was granted, written from
// the dictionary so that running it in another database makes the same rows.
class SecurityObjectDdl
{
public:
    // `viewer` is the logged-on user; without DBA he sees only his own account, links, libraries and
    // grants (a user's DDL carries his password's hash).
    struct Viewer
    {
        QString user;
        bool administers = false;
    };

    SecurityObjectDdl(sqlite3 *db, Viewer viewer, bool sqlTerminator);

    // Whether GET_DDL of this type ("USER", "DB_LINK", ...) is written here.
    static bool serves(const QString &type);
    // Raises ORA-31603 when there is no such object. `schema` is a link's or library's owner.
    QString objectDdl(const QString &type, const QString &name, const QString &schema) const;
    // "SYSTEM_GRANT", "ROLE_GRANT", "OBJECT_GRANT", "DEFAULT_ROLE", "TABLESPACE_QUOTA"; ORA-31608 when
    // the grantee has none.
    QString grantedDdl(const QString &type, const QString &grantee) const;

private:
    QString userDdl(const QString &user) const;
    QString roleDdl(const QString &role) const;
    QString linkDdl(const QString &owner, const QString &link) const;
    QString end() const;
    bool sees(const QString &owner) const { return m_viewer.administers || owner == m_viewer.user; }

    sqlite3 *m_db;
    Viewer m_viewer;
    bool m_sqlTerminator;
};
