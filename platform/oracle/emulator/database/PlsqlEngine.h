#pragma once

#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/emulator/database/TableTriggers.h"
#include "platform/oracle/emulator/sql/CollectionTableRewrite.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class EmulatorSession;

// An error the compiler finds in a unit's source, as ALL_ERRORS shows it.
struct CompileProblem
{
    int line = 1;
    int column = 1;
    QString text; // "PLS-00201: identifier 'X' must be declared"
    int number = 0;
};

// The interpreter's state in one session (compiled units, package variables, compiled triggers):
// the session keeps it, the interpreter makes it on first use.
class PlsqlSessionState
{
public:
    virtual ~PlsqlSessionState() = default;
};

// What statements, DML and DDL ask of the PL/SQL interpreter. The interpreter runs its SQL through
// them, so it sits above them and they reach it only through this, installed as the database opens.
class PlsqlEngine
{
public:
    virtual ~PlsqlEngine() = default;

    // Runs an anonymous block (or CALL) sent by a client with the client's binds in and out.
    virtual void runBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds) const = 0;
    // Fires `triggers` of a table with `columns` for one change of `event`: `oldRow` and `newRow` are
    // the row before and after (null where the event has none); BEFORE triggers may change `newRow`.
    virtual void fireTriggers(EmulatorSession &session, const std::vector<const TableTrigger *> &triggers, const QStringList &columns,
                              DmlEvent event, const QStringList &setColumns, const QVariantList *oldRow, QVariantList *newRow) const = 0;
    // Compiles a PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY or TRIGGER source: its first syntax error, or
    // the calls of routines and the tables its SQL reads that are not there; none when it compiles or
    // uses what only fails when run.
    virtual std::vector<CompileProblem> compileProblems(EmulatorSession &session, const QString &owner, const QString &name,
                                                        const QString &type, const QString &text) const = 0;
    // Makes a stored function (type FUNCTION) or a package's functions (type PACKAGE) callable in SQL.
    virtual void registerStoredFunctions(EmulatorSession &session, const QString &owner, const QString &name, const QString &type) const = 0;
    // The rows of the collection that a function or collection type named in SQL's TABLE(...) gives,
    // names resolved in `schema`; raises the Oracle error of a name that gives none.
    virtual CollectionRows collectionRows(EmulatorSession &session, const QString &schema, const QStringList &name) const = 0;
};
