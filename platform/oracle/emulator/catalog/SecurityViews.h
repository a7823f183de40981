#pragma once

#include <QStringList>

// The dictionary of accounts and grants: users, roles, system, role, object and column grants,
// quotas, profiles, directories, libraries and database links, all read from the catalog tables.
// Made with the other dictionary views.
namespace SecurityViews {

QStringList viewStatements();
// The names of its views, which every user reaches without an owner.
QStringList publicNames();

} // namespace SecurityViews
