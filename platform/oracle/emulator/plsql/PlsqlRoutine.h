#pragma once

#include "platform/oracle/emulator/plsql/PlsqlTree.h"
#include "platform/oracle/emulator/plsql/PlsqlType.h"

#include <QString>
#include <QStringList>

namespace plsql {

struct Parameter
{
    QString name;
    bool in = true;
    bool out = false;
    TypeRef type;
    ExpressionPtr defaultValue;
};

// A procedure, a function, or the main part of a block or trigger: its parameters take the first
// slots of its frame, its variables the rest.
struct Routine
{
    QString owner; // the stored unit it belongs to; empty in an anonymous block
    QString unit;
    QString name;
    bool isFunction = false;
    bool isTrigger = false;  // a trigger's body
    bool internal = false;   // a block of the emulator's own (a trigger's WHEN): the debugger never stops in it
    bool autonomous = false; // PRAGMA AUTONOMOUS_TRANSACTION
    std::vector<Parameter> parameters;
    TypeRef returnType;
    // A pipelined function's slot for the rows it has piped, which are its result; -1 for others.
    int pipeSlot = -1;
    int slotCount = 0;
    QStringList slotNames; // by slot, for tracers
    StatementPtr body; // missing while only declared

    // Whether it is an object type's member method (its first parameter SELF of the type).
    bool isMember() const
    {
        return !parameters.empty() && parameters.front().name == u"SELF" && parameters.front().type && !parameters.front().type->objectType.isEmpty();
    }

    // How ORA-06512 names it: "at "SCOTT.PKG", line 5" or "at line 5".
    QString location(int line) const
    {
        return unit.isEmpty() ? QStringLiteral("at line %1").arg(line)
                              : QStringLiteral("at \"%1.%2\", line %3").arg(owner, unit).arg(line);
    }
};

} // namespace plsql
