#pragma once

#include <QString>
#include <span>

// The system privileges a grant may name, with the numbers SYSTEM_PRIVILEGE_MAP gives them.
struct SystemPrivilege
{
    int number;
    const char *name;
};

std::span<const SystemPrivilege> systemPrivileges();
// Whether `name` (upper case, words separated by one blank) is a system privilege.
bool isSystemPrivilege(const QString &name);
