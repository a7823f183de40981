#pragma once

#include <QString>

// What a DDL generator writes with, read once per generation: the terminators, the connected user and
// the owner preference (whether a name is written behind its owner), the server's major version.
struct DdlContext
{
    QString ddlEnd = QStringLiteral(";");
    QString dmlEnd = QStringLiteral(";");
    QString user;
    bool alwaysAddOwner = false;
    int serverMajorVersion = 100;
    // What a table's CREATE writes of its physical attributes: the tablespace line, and the rest of
    // the storage (percentages, storage clauses, tablespaces of partitions and indexes).
    bool tableTablespace = true;
    bool tableStorage = true;

    // From the preferences and the main session.
    static DdlContext current();

    // Whether a name of `owner` is written behind it: always when the preference says so, else when
    // the owner is not the connected user.
    bool needAddOwner(const QString &owner) const;
    // The name as statements write it: the owner and "." before it when needed. Both come in their
    // written (SQL) form and are not cased again.
    QString fullName(const QString &owner, const QString &name) const;
};
