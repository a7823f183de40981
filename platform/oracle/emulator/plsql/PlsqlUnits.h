#pragma once

#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"

#include <functional>
#include <map>
#include <memory>

class EmulatorSession;

namespace plsql {

// A stored unit as the session compiled it from its source. A package holds its specification
// and body together: the specification's names, the state's variables and initialisation.
struct CompiledUnit
{
    QString owner;
    QString name;
    QString source; // what it was compiled from, to notice a newer CREATE
    quint64 checkedAtCatalogChange = 0; // the catalog's change count when `source` was last compared
    QString ccflags;
    std::unique_ptr<ParsedUnit> spec;
    std::unique_ptr<ParsedUnit> body;
    bool isPackage = false;
};

// The stored units one session has compiled and the state of its packages.
class SessionUnits
{
public:
    explicit SessionUnits(EmulatorSession &session);
    ~SessionUnits();

    // The procedure, function or package, compiled anew when its source changed; nothing when no
    // valid unit of that name exists, or while its specification compiles. Raises the compiler's
    // error for a unit it cannot compile.
    std::shared_ptr<CompiledUnit> unit(const QString &owner, const QString &name, bool package);
    // Whether the unit's specification (or a procedure's or function's whole source) is being
    // compiled: a unit naming it then is part of a cycle.
    bool compiling(const QString &owner, const QString &name) const;
    // The session's state of a package: instantiated, its initialisation run, on first use.
    Frame *packageFrame(Runtime &runtime, const std::shared_ptr<CompiledUnit> &unit);
    // Compiles an INVALID unit again (a unit calling itself back while that runs counts as valid);
    // true when it is valid.
    bool revalidate(const QString &owner, const QString &name, const QString &type);

private:
    struct PackageState
    {
        std::shared_ptr<CompiledUnit> unit;
        Frame frame;
    };

    QString sourceOf(const QString &owner, const QString &name, const QString &type) const;

    EmulatorSession &m_session;
    std::map<QString, std::shared_ptr<CompiledUnit>> m_units;
    std::map<QString, std::unique_ptr<PackageState>> m_packages;
    QSet<QString> m_recompiling;
    QSet<QString> m_compiling;
};

// Finds the stored procedures, functions and package members a unit names, as the session sees them.
class StoredUnitResolver : public UnitResolver
{
public:
    // `unitOwner`: the owner of the unit being compiled, whose schema and rights name the units it
    // calls; empty for an anonymous block, which names them as the session does.
    StoredUnitResolver(EmulatorSession &session, const QString &unitOwner);
    std::optional<Resolved> resolve(const QStringList &parts) override;

private:
    std::optional<Resolved> standalone(const QString &schema, const QString &name);
    std::optional<Resolved> packageMember(const QString &schema, const QString &package, const QString &member);
    // A stored package, a schema-level collection type, or a supplied specification of SYS.
    std::optional<QualifiedName> package(const QString &schema, const QString &name) const;
    // A schema-level type (a collection type, or a supplied one): the one type of the specification
    // of its name.
    std::optional<Resolved> schemaLevelType(const QString &schema, const QString &name);
    // "SCOTT.P" when the unit has compilation errors (after compiling an INVALID one again).
    QString invalidName(const QString &owner, const QString &name, const QString &type) const;
    // The unit of that name the caller may call; one he may not call is not there for him.
    std::optional<QualifiedName> callableUnit(const QString &schema, const QString &name, const QStringList &types) const;

    EmulatorSession &m_session;
    QString m_schema;
    QString m_caller;
};

// Parses the source `text` of a unit by `parse`, after conditional compilation, with the stored
// units the session sees. `nameProblems`, when given, receives the names that are not there (a compile).
std::unique_ptr<ParsedUnit> compile(EmulatorSession &session, const QString &owner, const QString &name, const QString &type,
                                    const QString &text, const std::function<std::unique_ptr<ParsedUnit>(Parser &)> &parse,
                                    std::vector<CompileProblem> *nameProblems = nullptr);

// Compiles a PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY or TRIGGER source: its first syntax error, else
// the routines it calls and the tables its SQL reads that are not there (each after its "Statement
// ignored"); none when it compiles or uses what only fails when run (constructs the interpreter leaves out).
std::vector<CompileProblem> compileProblems(EmulatorSession &session, const QString &owner, const QString &name, const QString &type,
                                            const QString &text);

} // namespace plsql
