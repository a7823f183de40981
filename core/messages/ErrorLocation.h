#pragma once

#include <QString>
#include <functional>

// A stored program unit named by an Oracle error stack; the kind is its upper-case text
// ("PACKAGE BODY", "PROCEDURE", ...), empty when unknown.
struct StoredUnit
{
    QString kind;
    QString owner;
    QString name;
    QString dbLink;
};

// Where an error stack says the failure happened.
struct ErrorLocation
{
    StoredUnit unit;
    int line = -1;

    bool isComplete() const { return !unit.kind.isEmpty() && !unit.name.isEmpty() && line >= 0; }
};

// Resolves a unit name quoted in a stack line ("HR.EMP_API") to the unit it denotes.
using UnitResolver = std::function<StoredUnit(const QString &quotedName)>;

// Reads the failing unit and line from an error message: the unit of an "ORA-04063" line
// ("package body "HR.EMP_API" has errors") or, failing that, the unit the resolver finds for the
// quoted name of the first "ORA-06512" line; the line number from that "ORA-06512" line.
// A package found by the resolver means its body, where the failing line lies.
ErrorLocation FindErrorLocation(const QString &message, const UnitResolver &resolve);
