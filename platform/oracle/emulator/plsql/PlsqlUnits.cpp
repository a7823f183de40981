/*
 * Compiles stored routines, packages and schema-level types on demand and keeps the results, with
 * package state, for one session. A parser meeting an unknown name asks StoredUnitResolver, which
 * finds the object, checks the right to execute it and gets the compiled unit from
 * SessionUnits::unit; compiling that unit may resolve further names and so come back here. The
 * sets m_compiling and m_recompiling stop this recursion when units name each other in a circle.
 * Types have no compiler of their own: their source is rewritten as a package specification
 * holding one type of the same name. compileProblems goes through the same compile function but
 * stores nothing in the session's cache.
 */
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

#include "platform/oracle/emulator/catalog/TypeAttributeViews.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/ObjectTypeSource.h"
#include "platform/oracle/emulator/plsql/PlsqlConditional.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QRegularExpression>

namespace plsql {

namespace {

const QStringList kRoutineTypes = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION")};
const QStringList kPackageTypes = {QStringLiteral("PACKAGE")};
const QStringList kTypeTypes = {QStringLiteral("TYPE")};
const QString kSuppliedOwner = QStringLiteral("SYS");

// Holds a key in a set while it lives.
class HeldKey
{
public:
    // The destructor removes the key even if it was there before, so callers first test that the
    // set does not contain it. Removal in a destructor also covers a compilation that throws.
    HeldKey(QSet<QString> &keys, const QString &key)
        : m_keys(keys)
        , m_key(key)
    {
        keys.insert(key);
    }
    ~HeldKey() { m_keys.remove(m_key); }
    HeldKey(const HeldKey &) = delete;
    HeldKey &operator=(const HeldKey &) = delete;

private:
    QSet<QString> &m_keys;
    const QString m_key;
};

// Keys the compiled units, the package states and the units being compiled. It carries no object
// type, so a lookup has to compare isPackage as well.
QString unitKey(const QString &owner, const QString &name)
{
    return owner + u'.' + name;
}

// A schema-level collection type's source (TYPE name AS TABLE OF ..., VARRAY (n) OF ...) as the one-type
// specification PL/SQL knows it by; empty for any other type.
QString collectionTypeSpecification(const QString &name, const QString &typeSource)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(typeSource));
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens.at(i).isWord(QLatin1StringView("AS")) && !tokens.at(i).isWord(QLatin1StringView("IS")))
            continue;
        // The first AS or IS decides: what follows it is either a collection's definition or the
        // source is some other type's.
        const SqlToken &kind = tokens.at(i + 1);
        if (!kind.isWord(QLatin1StringView("TABLE")) && !kind.isWord(QLatin1StringView("VARRAY")) && !kind.isWord(QLatin1StringView("VARYING")))
            return {};
        QString body = typeSource.mid(kind.offset).trimmed();
        // The template adds its own semicolon, so a trailing semicolon and slash are taken off in
        // whatever order they come. With the name NUMS, "AS TABLE OF NUMBER; /" leaves TABLE OF
        // NUMBER as the body.
        while (body.endsWith(u';') || body.endsWith(u'/'))
            body = body.chopped(1).trimmed();
        return QStringLiteral("PACKAGE %1 IS TYPE %1 IS %2; END;").arg(quotedIdentifier(name), body);
    }
    return {};
}

// An attribute's type as PL/SQL reads it.
QString attributeType(const TypeAttributeViews::Attribute &attribute)
{
    // A type with an owner is written with it, so that it does not depend on the schema in which
    // the generated specification is resolved.
    if (attribute.typeOwner.isValid())
        return quotedIdentifier(attribute.typeOwner.toString()) + u'.' + quotedIdentifier(attribute.typeName);
    if (attribute.length.isValid())
        return QStringLiteral("%1(%2)").arg(attribute.typeName, attribute.length.toString());
    // Precision 10 and scale 2 give NUMBER(10, 2); a NUMBER without precision falls through to its
    // bare name.
    if (attribute.typeName == u"NUMBER" && attribute.precision.isValid())
        return QStringLiteral("NUMBER(%1, %2)").arg(attribute.precision.toString(), attribute.scale.toString());
    return attribute.typeName;
}

// A schema-level object type's source as the one-type specification PL/SQL knows it by: a record of
// its attributes, its supertypes' first (32 deep at most); empty for any other type.
QString objectTypeSpecification(const QString &owner, const QString &name, const QString &typeSource,
                                const std::function<QString(const QString &, const QString &)> &sourceOf)
{
    // The limit also ends the walk when supertypes form a circle.
    constexpr int mostSupertypes = 32;
    QStringList attributes;
    TypeAttributeViews::ObjectTypeSpec spec = TypeAttributeViews::parseObjectTypeSpec(owner, typeSource);
    for (int depth = 0;; ++depth) {
        QStringList own;
        for (const TypeAttributeViews::Attribute &attribute : std::as_const(spec.attributes))
            own.append(quotedIdentifier(attribute.name) + u' ' + attributeType(attribute));
        // Each round goes one supertype up and puts its attributes in front. For C under B under A
        // the list grows from c to b, c and then to a, b, c.
        attributes = own + attributes;
        if (spec.superName.isEmpty() || depth == mostSupertypes)
            break;
        const QString superOwner = spec.superOwner;
        spec = TypeAttributeViews::parseObjectTypeSpec(superOwner, sourceOf(superOwner, spec.superName));
    }
    if (attributes.isEmpty())
        return {};
    return QStringLiteral("PACKAGE %1 IS TYPE %1 IS RECORD (%2); END;").arg(quotedIdentifier(name), attributes.join(QLatin1StringView(", ")));
}

} // namespace

std::unique_ptr<ParsedUnit> compile(EmulatorSession &session, const QString &owner, const QString &name, const QString &type,
                                    const QString &text, const std::function<std::unique_ptr<ParsedUnit>(Parser &)> &parse,
                                    std::vector<CompileProblem> *nameProblems)
{
    // Conditional compilation is resolved first, and the parser gets the resulting text together
    // with tokens made from that same text.
    const QString source = preprocessedSource(text, {owner, name, type, session.plsqlCcflags()});
    Parser parser(session, source, significantTokens(tokenizeSql(source)));
    // The resolver and the parser live only for this call, so the returned unit must not keep a
    // pointer to either.
    StoredUnitResolver resolver(session, owner);
    parser.setResolver(&resolver);
    // Null when SessionUnits::unit compiles for execution; compileProblems passes a list and
    // returns it when the parse does not throw.
    parser.setNameProblems(nameProblems);
    return parse(parser);
}

SessionUnits::SessionUnits(EmulatorSession &session)
    : m_session(session)
{
}

SessionUnits::~SessionUnits() = default;

// The inner SELECT puts the lines in order and they are joined with nothing between them, so each
// stored line must bring its own line break. Without rows the result is an empty string, which
// callers read as no such source.
QString SessionUnits::sourceOf(const QString &owner, const QString &name, const QString &type) const
{
    return selectSqliteValue(m_session.database().handle(),
                             QStringLiteral("SELECT GROUP_CONCAT(TEXT, '') FROM (SELECT TEXT FROM emu_source WHERE OWNER = ? AND NAME = ? "
                                            "AND TYPE = ? ORDER BY LINE)"),
                             {owner, name, type})
        .toString();
}

bool SessionUnits::revalidate(const QString &owner, const QString &name, const QString &type)
{
    const QString key = owner + u'.' + name + u' ' + type;
    // A unit already being recompiled further up the call chain counts as valid, or two units
    // depending on each other would recurse without end. The type is part of the key, so a
    // specification and its body are tracked apart.
    if (m_recompiling.contains(key))
        return true;
    const HeldKey recompiling(m_recompiling, key);
    return recompileInvalidUnit(m_session, {owner, name}, type);
}

std::shared_ptr<CompiledUnit> SessionUnits::unit(const QString &owner, const QString &name, bool package)
{
    // Null stands for a unit in the middle of compiling, one without source and one that fails
    // revalidation. Callers wanting to tell these apart ask invalidName first.
    if (compiling(owner, name))
        return nullptr;
    // Nothing in the catalog changed since the unit was last found current: it still is.
    const quint64 catalogChange = m_session.database().catalogChangeCount();
    // The quick path, without reading any source. The flags are compared too, since a session can
    // change them without touching the catalog and the same text may then compile differently.
    if (const auto known = m_units.find(unitKey(owner, name)); known != m_units.end() && known->second->isPackage == package
        && known->second->checkedAtCatalogChange == catalogChange && known->second->ccflags == m_session.plsqlCcflags())
        return known->second;
    QString type = QStringLiteral("PACKAGE");
    if (!package) {
        // When no routine has this name the type stays empty, no source is found for it and the
        // lookup ends in null below.
        type = selectSqliteValue(m_session.database().handle(),
                                 QStringLiteral("SELECT OBJECT_TYPE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                "AND OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION')"),
                                 {owner, name})
                   .toString();
    }
    QString source = sourceOf(owner, name, type);
    // Source in the catalog wins over the supplied specification, which is asked for only under
    // the supplied owner.
    if (source.isEmpty() && package && owner == kSuppliedOwner)
        source = m_session.database().suppliedSpecification(name);
    // A schema-level type: a collection type's or an object type's package; a subtype (UNDER) without
    // methods of its own is known as a record of its attributes, its supertypes' first.
    bool objectType = false;
    if (source.isEmpty() && package) {
        const QString typeSource = sourceOf(owner, name, QStringLiteral("TYPE"));
        source = collectionTypeSpecification(name, typeSource);
        if (source.isEmpty()) {
            source = ObjectTypeSource::specification(name, typeSource);
            // Remembered because the body is then stored as TYPE BODY and has to be rewritten
            // before the package parser can read it.
            objectType = !source.isEmpty();
        }
        if (source.isEmpty() && !typeSource.isEmpty())
            source = objectTypeSpecification(owner, name, typeSource, [this](const QString &typeOwner, const QString &typeName) {
                return sourceOf(typeOwner, typeName, QStringLiteral("TYPE"));
            });
    }
    if (source.isEmpty() || !revalidate(owner, name, type))
        return nullptr;
    // A body with errors leaves the specification's routines without one (ORA-04063 when called).
    const QString bodyType = objectType ? QStringLiteral("TYPE BODY") : QStringLiteral("PACKAGE BODY");
    QString body = package ? sourceOf(owner, name, bodyType) : QString();
    if (!body.isEmpty() && !revalidate(owner, name, bodyType))
        body.clear();
    if (objectType && !body.isEmpty())
        body = ObjectTypeSource::body(name, body);
    const QString key = unitKey(owner, name);
    // All that decides whether the compiled form still holds. The zero characters keep the parts
    // apart, so text moving from the end of one to the start of the next still changes the result.
    // The change count tells apart a unit that was changed and ended up with identical text.
    const QString version = source + QChar(0) + body + QChar(0) + m_session.plsqlCcflags() + QChar(0)
                          + QString::number(m_session.database().unitChangeCount(owner, name));
    const auto found = m_units.find(key);
    if (found != m_units.end() && found->second->source == version) {
        // The catalog changed somewhere, but not this unit. Stamping the new count restores the
        // quick path, and returning the same object keeps the package's state, because
        // packageFrame compares unit pointers.
        found->second->checkedAtCatalogChange = catalogChange;
        return found->second;
    }
    auto compiled = std::make_shared<CompiledUnit>();
    compiled->owner = owner;
    compiled->name = name;
    compiled->source = version;
    compiled->isPackage = package;
    compiled->checkedAtCatalogChange = catalogChange;
    compiled->ccflags = m_session.plsqlCcflags();
    try {
        {
            // Units it names naming it back form a cycle: they cannot compile (PLS-00905).
            const HeldKey compiling(m_compiling, key);
            compiled->spec = package ? compile(m_session, owner, name, type, source, [&](Parser &parser) { return parser.parsePackageSpec(owner); })
                                     : compile(m_session, owner, name, type, source, [&](Parser &parser) { return parser.parseRoutineUnit(owner); });
        }
        // Registered before a body compiles: units the body calls may name this package again.
        m_units[key] = compiled;
        if (!body.isEmpty())
            compiled->body = compile(m_session, owner, name, QStringLiteral("PACKAGE BODY"), body, [&](Parser &parser) { return parser.parsePackageBody(*compiled->spec); });
    } catch (...) {
        // Without this a failed body would leave the unit cached with its specification only, and
        // the next lookup would return it as current instead of raising the error again.
        m_units.erase(key);
        throw;
    }
    return compiled;
}

bool SessionUnits::compiling(const QString &owner, const QString &name) const
{
    return m_compiling.contains(unitKey(owner, name));
}

Frame *SessionUnits::packageFrame(Runtime &runtime, const std::shared_ptr<CompiledUnit> &unit)
{
    const QString key = unitKey(unit->owner, unit->name);
    std::unique_ptr<PackageState> &state = m_packages[key];
    // The state owns a reference to its unit, so the old unit's address cannot be reused by a new
    // one while the two are compared.
    if (state && state->unit == unit)
        return &state->frame;
    // A new state: first use in this session, or the package was compiled again.
    state = std::make_unique<PackageState>();
    state->unit = unit;
    const Routine &package = *unit->spec->main;
    state->frame.slots.resize(size_t(package.slotCount));
    Frame *frame = &state->frame;
    try {
        // The state is already registered with its slots in place, so initialization code that
        // refers to its own package gets this frame rather than starting a second initialization.
        runtime.initialize(package, *frame);
    } catch (...) {
        // A package whose initialization failed keeps no half-filled state; its next use begins
        // again.
        m_packages.erase(key);
        throw;
    }
    return frame;
}

QString StoredUnitResolver::invalidName(const QString &owner, const QString &name, const QString &type) const
{
    SessionUnits &units = sessionUnits(m_session);
    // An empty result means the unit can be used. One still being compiled is reported as invalid
    // without revalidating it, which is how a circle of specifications comes to light.
    return !units.compiling(owner, name) && units.revalidate(owner, name, type) ? QString() : unitKey(owner, name);
}

// A stored unit looks up names in its owner's schema and with its owner's rights. Code without an
// owner uses the session's current schema for names but the session's user for rights, and these
// two may differ.
StoredUnitResolver::StoredUnitResolver(EmulatorSession &session, const QString &unitOwner)
    : m_session(session)
    , m_schema(unitOwner.isEmpty() ? session.schema() : unitOwner)
    , m_caller(unitOwner.isEmpty() ? session.user() : unitOwner)
{
}

std::optional<QualifiedName> StoredUnitResolver::callableUnit(const QString &schema, const QString &name, const QStringList &types) const
{
    auto object = m_session.database().resolveObject(m_schema, schema, name, types);
    // An object the caller may not execute looks just like one that does not exist, so the search
    // goes on to other readings of the name.
    if (object && !m_session.database().accessRights().canExecute(m_caller, *object))
        object.reset();
    return object;
}

std::optional<UnitResolver::Resolved> StoredUnitResolver::standalone(const QString &schema, const QString &name)
{
    const auto object = callableUnit(schema, name, kRoutineTypes);
    if (!object)
        return std::nullopt;
    Resolved resolved;
    // How many parts of the dotted name were consumed: 1 for a bare routine, 2 with its schema.
    // Parts after these are left to the caller.
    resolved.used = schema.isEmpty() ? 1 : 2;
    resolved.symbol.kind = Symbol::Subprogram;
    resolved.symbol.level = -1;
    // The object found does not say whether it is a procedure or a function, so both are asked
    // about.
    for (const QString &type : kRoutineTypes) {
        const QString invalid = invalidName(object->owner, object->name, type);
        if (!invalid.isEmpty()) {
            // An invalid unit is still an answer: the symbol carries its name and no overloads, so
            // the failure is not mistaken for an unknown identifier.
            resolved.symbol.invalidUnit = invalid;
            return resolved;
        }
    }
    const std::shared_ptr<CompiledUnit> unit = sessionUnits(m_session).unit(object->owner, object->name, false);
    if (!unit)
        return std::nullopt;
    resolved.symbol.overloads.push_back(unit->spec->main);
    resolved.unit = unit;
    return resolved;
}

std::optional<QualifiedName> StoredUnitResolver::package(const QString &schema, const QString &name) const
{
    if (auto object = callableUnit(schema, name, kPackageTypes))
        return object;
    // A schema-level collection type, known as a one-type specification of its name.
    if (auto object = callableUnit(schema, name, kTypeTypes))
        return object;
    // Supplied packages come last, so a package or type found in the catalog under the same name
    // hides them. Naming another schema rules them out.
    if ((schema.isEmpty() || schema == kSuppliedOwner) && !m_session.database().suppliedSpecification(name).isEmpty())
        return QualifiedName{kSuppliedOwner, name};
    return std::nullopt;
}

std::optional<UnitResolver::Resolved> StoredUnitResolver::packageMember(const QString &schema, const QString &package, const QString &member)
{
    const auto object = this->package(schema, package);
    if (!object)
        return std::nullopt;
    Resolved resolved;
    resolved.used = schema.isEmpty() ? 2 : 3;
    const QString invalid = invalidName(object->owner, object->name, QStringLiteral("PACKAGE"));
    if (!invalid.isEmpty()) {
        resolved.symbol.kind = Symbol::Subprogram;
        resolved.symbol.invalidUnit = invalid;
        return resolved;
    }
    const std::shared_ptr<CompiledUnit> unit = sessionUnits(m_session).unit(object->owner, object->name, true);
    // Members come from the specification's own scope, so the lookup does not wander into
    // enclosing ones.
    const Symbol *symbol = unit ? unit->spec->scope->findHere(member) : nullptr;
    if (!symbol)
        return std::nullopt;
    // A copy, because the frame getter set below belongs to this reference and must not end up in
    // the cached specification.
    resolved.symbol = *symbol;
    SessionUnits *units = &sessionUnits(m_session);
    // Resolving does not start the package: its frame is created or fetched when the code runs.
    // The captured unit stays alive with the symbol, while the session's units are held by plain
    // pointer and must outlive it.
    resolved.symbol.packageFrame = [units, unit](Runtime &runtime) { return units->packageFrame(runtime, unit); };
    resolved.unit = unit;
    return resolved;
}

std::optional<UnitResolver::Resolved> StoredUnitResolver::schemaLevelType(const QString &schema, const QString &name)
{
    // The generated package and its type share one name, so type NUMS is found as member NUMS of
    // package NUMS. An invalid unit comes back as a Subprogram and is therefore dropped by the
    // check on the kind.
    auto type = packageMember(schema, name, name);
    if (!type || type->symbol.kind != Symbol::Type)
        return std::nullopt;
    // packageMember counted that name twice, although it was written once.
    type->used = schema.isEmpty() ? 1 : 2;
    return type;
}

std::optional<UnitResolver::Resolved> StoredUnitResolver::resolve(const QStringList &parts)
{
    // Expects at least one part. A single name is tried as a routine before a type.
    if (parts.size() == 1) {
        if (auto routine = standalone(QString(), parts.first()))
            return routine;
        return schemaLevelType(QString(), parts.first());
    }
    // For a.b.c the readings are member b of package a, then routine b in schema a, then member c
    // of package b in schema a. The first match wins and may consume fewer parts than given. With
    // exactly two parts the last attempt is type b in schema a.
    if (auto member = packageMember(QString(), parts.at(0), parts.at(1)))
        return member;
    if (auto routine = standalone(parts.at(0), parts.at(1)))
        return routine;
    if (parts.size() >= 3)
        return packageMember(parts.at(0), parts.at(1), parts.at(2));
    return schemaLevelType(parts.at(0), parts.at(1));
}

std::vector<CompileProblem> compileProblems(EmulatorSession &session, const QString &owner, const QString &name, const QString &type,
                                            const QString &text)
{
    // Name problems gather here while parsing goes on; an error that is thrown ends the parse, and
    // the catch block then reports at most that one.
    std::vector<CompileProblem> names;
    try {
        if (type == u"PROCEDURE" || type == u"FUNCTION") {
            compile(session, owner, name, type, text, [&](Parser &parser) { return parser.parseRoutineUnit(owner); }, &names);
        } else if (type == u"PACKAGE") {
            compile(session, owner, name, type, text, [&](Parser &parser) { return parser.parsePackageSpec(owner); }, &names);
        } else if (type == u"PACKAGE BODY" || type == u"TYPE BODY") {
            const bool objectType = type == u"TYPE BODY";
            // A body needs its specification: the first word of PACKAGE BODY or TYPE BODY is the
            // type under which that source is stored.
            QString specSource = selectSqliteValue(session.database().handle(),
                                                   QStringLiteral("SELECT GROUP_CONCAT(TEXT, '') FROM (SELECT TEXT FROM emu_source "
                                                                  "WHERE OWNER = ? AND NAME = ? AND TYPE = ? ORDER BY LINE)"),
                                                   {owner, name, type.section(u' ', 0, 0)})
                                     .toString();
            if (objectType) {
                specSource = ObjectTypeSource::specification(name, specSource);
                if (specSource.isEmpty()) // a subtype's body: not run here
                    return {};
            }
            // Compiled without the problem list, so that name problems collected in the
            // specification are not reported against the body.
            std::unique_ptr<ParsedUnit> spec = compile(session, owner, name, QStringLiteral("PACKAGE"), specSource, [&](Parser &parser) { return parser.parsePackageSpec(owner); });
            const QString body = objectType ? ObjectTypeSource::body(name, text) : text;
            compile(session, owner, name, type, body, [&](Parser &parser) { return parser.parsePackageBody(*spec); }, &names);
        } else if (type == u"TRIGGER") {
            TableTrigger header;
            const int bodyAt = readTriggerHeader(text, header);
            if (bodyAt >= 0) { // a compound trigger's sections are not compiled here
                const auto table = session.database().resolveTable(owner, header.table.owner, header.table.name);
                // When the table cannot be resolved the trigger is still parsed, with no column
                // names to offer.
                const TriggerContext context{header.newName, header.oldName,
                                             table ? tableColumns(session.database().handle(), *table) : QStringList()};
                compile(session, owner, name, type, text.mid(bodyAt), [&](Parser &parser) { return parser.parseTriggerBody(owner, name, context); },
                        &names);
            }
        }
    } catch (const OracleError &error) {
        static const QRegularExpression where(QStringLiteral("^ORA-06550: line (\\d+), column (\\d+):\n(PLS-(\\d+): [^\n]*)"));
        const QRegularExpressionMatch match = where.match(error.message());
        if (error.code() != 6550 || !match.hasMatch() || match.captured(4) == u"00999")
            return {};
        return {CompileProblem{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3), match.captured(4).toInt()}};
    }
    return names;
}

} // namespace plsql
