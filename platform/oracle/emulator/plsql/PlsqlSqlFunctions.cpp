/*
 * Makes PL/SQL functions and object type methods callable from SQL as SQLite functions.
 * Registration hands SQLite only names, so each call looks up the compiled unit again in the
 * database's active session, picks an overload by argument count, converts the arguments and runs
 * the routine in a Runtime of its own. The result goes back through resultFromVariant, while
 * failures are thrown as OracleError inside guardedSqliteCall. Registration happens for the whole
 * catalog at once or for one unit at a time, and both ways end in registerFunction. Apart from
 * calls, collectionRows works out which row shape a name in TABLE(...) stands for.
 */
#include "platform/oracle/emulator/plsql/PlsqlSqlFunctions.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/ObjectTypeSource.h"
#include "platform/oracle/emulator/plsql/PlsqlCursor.h"
#include "platform/oracle/emulator/plsql/PlsqlObject.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqlFunctions.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/emulator/sqlite/SqliteValue.h"

#include <sqlite3.h>


namespace {

// The user data of one registered SQLite function. It holds names rather than a compiled unit, so
// a call finds the unit as it is at that moment. SQLite owns the object and frees it through
// deleteStoredFunction.
struct StoredFunction
{
    EmulatorDatabase *database;
    QString owner; // whose unit made the name; a unit of the calling schema's own comes first
    QString unit;
    QString member; // empty for a standalone function
};

// The owner of the unit a call from `session` reaches: SQLite knows a function by its name only.
QString calledOwner(const EmulatorSession &session, const StoredFunction &function)
{
    // A standalone function is looked up as a FUNCTION and a member through its PACKAGE. The
    // search starts from the session's current schema, and the registered owner is used only when
    // that finds nothing.
    const QString type = function.member.isEmpty() ? QStringLiteral("FUNCTION") : QStringLiteral("PACKAGE");
    const auto unit = function.database->resolveObject(session.schema(), QString(), function.unit, {type});
    return unit ? unit->owner : function.owner;
}

// Compares counts only, not types. Parameters without a default are required, so a function with
// one required and one defaulted parameter accepts 1 or 2 arguments but not 0 or 3. A procedure
// does not fit whatever the count, as SQL needs a result.
bool takesArguments(const plsql::Routine &routine, int count)
{
    int required = 0;
    for (const plsql::Parameter &parameter : routine.parameters)
        required += parameter.defaultValue ? 0 : 1;
    return routine.isFunction && count >= required && count <= int(routine.parameters.size());
}

// The overload of `function` that takes `count` arguments (the rest by their defaults).
const plsql::Routine *overloadFor(const plsql::CompiledUnit &unit, const StoredFunction &function, int count)
{
    // A standalone unit has one routine, its main one, so there are no overloads to search.
    if (function.member.isEmpty())
        return takesArguments(*unit.spec->main, count) ? unit.spec->main : nullptr;
    // An unknown member leaves the symbol null and the loop empty, which the caller reports like a
    // wrong argument count. Among overloads that fit, the first in the list wins.
    const plsql::Symbol *symbol = unit.spec->scope->findHere(function.member);
    for (const plsql::Routine *routine : symbol ? symbol->overloads : std::vector<plsql::Routine *>()) {
        if (takesArguments(*routine, count))
            return routine;
    }
    return nullptr;
}

// An argument from SQL as the PL/SQL value it stands for: a CURSOR expression's query opened as a
// REF CURSOR.
QVariant argumentOf(plsql::Runtime &runtime, sqlite3_value *argument)
{
    // The subtype is what tells a CURSOR expression from ordinary text, as both arrive as the same
    // kind of SQLite value. The marked text is the query itself.
    if (sqlite3_value_subtype(argument) != CursorArgumentSubtype)
        return variantFromSqlite(argument);
    QVariant cursor;
    plsql::cursorIn(cursor).open(runtime, variantFromSqlite(argument).toString(), {});
    return cursor;
}

void callStoredFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The body throws OracleError, and an exception must not unwind through SQLite's C frames, so
    // all the work is done inside the guard.
    guardedSqliteCall(context, [&] {
        const auto *function = static_cast<StoredFunction *>(sqlite3_user_data(context));
        EmulatorSession *session = function->database->activeSession();
        if (!session)
            throw OracleError::fromCode(6575, QStringLiteral("Package or function %1 is in an invalid state").arg(function->unit));
        // The last argument asks for the package kind of unit, which holds for members only.
        const auto unit = plsql::sessionUnits(*session).unit(calledOwner(*session, *function), function->unit, !function->member.isEmpty());
        if (!unit)
            throw OracleError::fromCode(6575, QStringLiteral("Package or function %1 is in an invalid state").arg(function->unit));
        // A query that reads only its first rows says how many as the last argument.
        const bool limited = argc > 0 && sqlite3_value_subtype(argv[argc - 1]) == RowsNeededSubtype;
        // The row limit is not an argument of the routine, so it is left out of the count before
        // an overload is chosen. After this, argv[argc] is the limit's own value.
        if (limited)
            --argc;
        const plsql::Routine *routine = overloadFor(*unit, *function, argc);
        if (!routine)
            throw OracleError::fromCode(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'")
                                                  .arg(function->member.isEmpty() ? function->unit : function->member));
        const plsql::RecursiveSqlLevel level(*session, plsql::RecursiveSqlLevel::Caller::SqliteCall);
        std::vector<BindValue> noBinds;
        plsql::Runtime runtime(*session, noBinds);
        // Both vectors cover the full parameter list. With 3 parameters and 1 argument, given
        // becomes true, false, false, and the call fills the last two from their defaults.
        std::vector<QVariant> arguments(routine->parameters.size());
        std::vector<bool> given(routine->parameters.size(), false);
        for (int i = 0; i < argc; ++i) {
            arguments[size_t(i)] = argumentOf(runtime, argv[i]);
            given[size_t(i)] = true;
        }
        // A package function runs inside the package's frame, which holds the package's variables
        // for this session. A standalone function has no outer frame.
        plsql::Frame *outer = function->member.isEmpty() ? nullptr : plsql::sessionUnits(*session).packageFrame(runtime, unit);
        // Only a pipelined function has a pipeSlot and can stop early. The limit is set last,
        // directly before the call it is meant for, so that fetching the package frame above
        // cannot come between them. PipeRowStatement compares it with the rows already piped.
        if (limited && routine->pipeSlot >= 0)
            runtime.rowsNeededByNextCall = sqlite3_value_int64(argv[argc]);
        resultFromVariant(context, plsql::sqlValue(runtime.call(*routine, outer, arguments, given)));
    });
}

// ORA_TYPE_METHOD('OWNER.TYPE', method, [self,] argument...): a method of an object type called in
// SQL; a member function of a null object gives null, as Oracle's SQL does; the type's name as the
// method is a constructor of the type's own.
void callTypeMethod(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        auto *database = static_cast<EmulatorDatabase *>(sqlite3_user_data(context));
        EmulatorSession *session = database->activeSession();
        // With fewer than two arguments the type stays empty, so no unit is found and the error
        // below is raised before argv[1] is read. 'SCOTT.POINT' splits into the owner SCOTT and
        // the type POINT.
        const QString type = argc >= 2 ? variantFromSqlite(argv[0]).toString() : QString();
        const QString owner = type.section(u'.', 0, 0);
        const QString name = type.section(u'.', 1);
        const auto unit = session && !name.isEmpty() ? plsql::sessionUnits(*session).unit(owner, name, true) : nullptr;
        if (!unit)
            throw OracleError::fromCode(6575, QStringLiteral("Package or function %1 is in an invalid state").arg(name));
        QString method = variantFromSqlite(argv[1]).toString();
        const bool constructor = method == name;
        if (constructor)
            method = plsql::ObjectTypeSource::constructorName(name);
        // The first two arguments name the type and the method. A constructor also gets a new
        // object as its first parameter, which SQL does not pass: with argc 4, two values were
        // passed and given is 3.
        const int given = argc - 2 + (constructor ? 1 : 0);
        const plsql::Symbol *symbol = unit->spec->scope->findHere(method);
        const plsql::Routine *routine = nullptr;
        for (const plsql::Routine *overload : symbol ? symbol->overloads : std::vector<plsql::Routine *>()) {
            if (!routine && takesArguments(*overload, given))
                routine = overload;
        }
        if (!routine)
            throw OracleError::fromCode(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(variantFromSqlite(argv[1]).toString()));
        std::vector<QVariant> arguments;
        // The new object goes in front of the values from SQL, which matches the extra one counted
        // in given.
        if (constructor)
            arguments.push_back(routine->parameters.front().type->newObject());
        for (int i = 2; i < argc; ++i)
            arguments.push_back(variantFromSqlite(argv[i]));
        // This check comes before the Runtime is created, so no PL/SQL runs for a null object. A
        // member called without its object is treated the same way.
        if (routine->isMember() && (arguments.empty() || plsql::isNull(arguments.front()))) {
            sqlite3_result_null(context);
            return;
        }
        // The parameters past the given ones get empty values and stay marked as not passed, which
        // leaves them to their defaults.
        arguments.resize(routine->parameters.size());
        std::vector<bool> passed(routine->parameters.size(), false);
        std::fill_n(passed.begin(), given, true);
        const plsql::RecursiveSqlLevel level(*session, plsql::RecursiveSqlLevel::Caller::SqliteCall);
        std::vector<BindValue> noBinds;
        plsql::Runtime runtime(*session, noBinds);
        plsql::Frame *outer = plsql::sessionUnits(*session).packageFrame(runtime, unit);
        resultFromVariant(context, plsql::sqlValue(runtime.call(*routine, outer, arguments, passed)));
    });
}

// SQLite calls this when the registration is replaced, when the connection closes, or when
// registering fails, so registerFunction never deletes the object itself.
void deleteStoredFunction(void *function)
{
    delete static_cast<StoredFunction *>(function);
}

// The SQLite name carries no owner, so functions of the same name in two schemas share one
// registration and the later one replaces the earlier. calledOwner sorts out at call time whose
// unit is meant. The argument count of -1 accepts any number of arguments, because overloads and
// defaults are resolved in callStoredFunction.
void registerFunction(EmulatorDatabase &database, const QStringList &parts, StoredFunction function)
{
    const QString mangled = mangledRoutineName(parts);
    if (database.routine(mangled)) // served by a handler
        return;
    sqlite3_create_function_v2(database.handle(), mangled.toUtf8().constData(), -1, SQLITE_UTF8, new StoredFunction(std::move(function)),
                               callStoredFunction, nullptr, nullptr, deleteStoredFunction);
}

} // namespace

// The resolver must use up the whole name: if it stops after two of three parts, the name counts
// as invalid. A type is considered before functions, and a name that gives no collection ends in
// the error at the bottom.
CollectionRows collectionRows(EmulatorSession &session, const QString &schema, const QStringList &name)
{
    plsql::StoredUnitResolver resolver(session, schema);
    const auto resolved = resolver.resolve(name);
    if (!resolved || resolved->used != name.size())
        throw OracleError::fromCode(904, QStringLiteral("\"%1\": invalid identifier").arg(name.join(QLatin1StringView("\".\""))));
    if (!resolved->symbol.invalidUnit.isEmpty())
        throw OracleError::fromCode(6575, QStringLiteral("Package or function %1 is in an invalid state").arg(name.last()));
    // Nested tables and varrays have rows for SQL, associative arrays do not. Record elements give
    // their fields as the row's attributes, while with other elements the attributes stay as
    // CollectionRows sets them.
    const auto rowsOf = [](const plsql::TypeRef &type) -> std::optional<CollectionRows> {
        if (!type || type->kind != plsql::PlsqlType::Collection || type->collectionKind == PlsqlCollection::Associative)
            return std::nullopt;
        CollectionRows rows;
        if (type->element && type->element->kind == plsql::PlsqlType::Record)
            rows.attributes = type->element->fields;
        return rows;
    };
    if (resolved->symbol.kind == plsql::Symbol::Type) {
        if (auto rows = rowsOf(resolved->symbol.type)) {
            rows->constructor = true;
            return *rows;
        }
    }
    // The first overload that is a function returning such a collection decides the row shape.
    // Arguments are not known here, so they play no part.
    for (const plsql::Routine *routine : resolved->symbol.kind == plsql::Symbol::Subprogram ? resolved->symbol.overloads : std::vector<plsql::Routine *>()) {
        if (const auto rows = routine->isFunction ? rowsOf(routine->returnType) : std::nullopt)
            return *rows;
    }
    throw OracleError::fromCode(22905, QStringLiteral("cannot access rows from a non-nested table item"));
}

void registerStoredFunctions(EmulatorSession &session, const QString &owner, const QString &name, const QString &type)
{
    EmulatorDatabase *database = &session.database();
    // A standalone function is registered without being compiled. A package has to be compiled
    // first, because its function names come from the specification's scope.
    if (type == u"FUNCTION") {
        registerFunction(*database, {name}, {database, owner, name, QString()});
        return;
    }
    if (type != u"PACKAGE")
        return;
    try {
        const auto unit = plsql::sessionUnits(session).unit(owner, name, true);
        if (!unit)
            return;
        // Overloads share one symbol and one SQLite name, so a name is registered once if at least
        // one of its overloads is a function. Names with only procedures are skipped.
        for (const auto &[member, symbol] : unit->spec->scope->symbols()) {
            bool isFunction = false;
            for (const plsql::Routine *routine : symbol.overloads)
                isFunction = isFunction || routine->isFunction;
            if (symbol.kind == plsql::Symbol::Subprogram && isFunction)
                registerFunction(*database, {name, member}, {database, owner, name, member});
        }
    } catch (const OracleError &) {
        // A specification that does not compile offers nothing to SQL.
    }
}

void registerCatalogStoredFunctions(EmulatorDatabase &database)
{
    // The database itself is the user data here. SQLite does not own it, so no destructor is
    // given.
    sqlite3_create_function_v2(database.handle(), "ORA_TYPE_METHOD", -1, SQLITE_UTF8, &database, callTypeMethod, nullptr, nullptr, nullptr);
    // The dictionary's arguments name every function with its result at position 0.
    SqliteStatement functions(database.handle(),
                              QStringLiteral("SELECT DISTINCT A.OWNER, A.PACKAGE_NAME, A.OBJECT_NAME FROM emu_arguments A "
                                             "JOIN emu_objects O ON O.OWNER = A.OWNER AND O.OBJECT_NAME = COALESCE(A.PACKAGE_NAME, A.OBJECT_NAME) "
                                             "AND O.OBJECT_TYPE IN ('FUNCTION', 'PACKAGE') AND O.STATUS = 'VALID' "
                                             "WHERE A.POSITION = 0 AND A.ARGUMENT_NAME IS NULL"));
    // DISTINCT folds overloads of one function into a single row, as one registration serves them
    // all. COALESCE joins a packaged function to its package and a standalone one to itself, so
    // the status checked is that of the unit.
    while (functions.next()) {
        const QString owner = functions.value(0).toString();
        const QString package = functions.value(1).toString();
        const QString name = functions.value(2).toString();
        if (package.isEmpty())
            registerFunction(database, {name}, {&database, owner, name, QString()});
        else
            registerFunction(database, {package, name}, {&database, owner, package, name});
    }
}
