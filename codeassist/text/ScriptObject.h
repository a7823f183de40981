#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

// What a CREATE script creates, read from its first words.

// Owner, name and kind of the object that Text creates; empty fields and wjUnknown when it is no
// CREATE script. With ADopCheck a package or type counts as a whole only when the script also
// holds its body after a "/" line; otherwise it is the specification. Without an owner in the
// text the owner is the connected user.
TOraObjectWj GetOraObjectWjFromScript(const QString &Text, bool ADopCheck);

// The table or view named after ON in a CREATE TRIGGER text, upper case; empty when there is none.
QString GetTriggerObjectName(const QString &ASQL);
