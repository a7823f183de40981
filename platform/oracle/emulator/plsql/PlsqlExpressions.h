#pragma once

#include "platform/oracle/emulator/plsql/PlsqlTree.h"
#include "platform/oracle/emulator/plsql/PlsqlType.h"

#include <QString>
#include <functional>
#include <optional>

struct BindValue;
struct EmulatedRoutine;

namespace plsql {

struct Frame;
struct Routine;

class Literal : public Expression
{
public:
    explicit Literal(QVariant value) : m_value(std::move(value)) {}
    QVariant evaluate(Runtime &) const override { return m_value; }
    const QVariant &value() const { return m_value; }

private:
    QVariant m_value;
};

// A variable or parameter of the running routine or of one it is nested in.
class VariableRef : public Target
{
public:
    VariableRef(int hops, int slot, TypeRef type, QString name, bool constant)
        : m_hops(hops), m_slot(slot), m_type(std::move(type)), m_name(std::move(name)), m_constant(constant)
    {
    }
    QVariant evaluate(Runtime &runtime) const override;
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;
    bool isReadBy(const Expression &other) const override;
    const TypeRef &type() const { return m_type; }
    bool isConstant() const { return m_constant; }
    const QString &name() const { return m_name; }

private:
    int m_hops;
    int m_slot;
    TypeRef m_type;
    QString m_name;
    bool m_constant;
};

// A package variable, in the calling session's state of the package.
class PackageVariableRef : public Target
{
public:
    PackageVariableRef(std::function<Frame *(Runtime &)> package, int slot, TypeRef type, QString name, bool constant)
        : m_package(std::move(package)), m_slot(slot), m_type(std::move(type)), m_name(std::move(name)), m_constant(constant)
    {
    }
    QVariant evaluate(Runtime &runtime) const override { return reference(runtime); }
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;
    bool isConstant() const { return m_constant; }

private:
    std::function<Frame *(Runtime &)> m_package;
    int m_slot;
    TypeRef m_type;
    QString m_name;
    bool m_constant;
};

// A client bind ":name" (or a trigger's :NEW row).
class HostBindRef : public Target
{
public:
    explicit HostBindRef(QString name) : m_name(std::move(name)) {}
    QVariant evaluate(Runtime &runtime) const override;
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;
    bool isReadBy(const Expression &other) const override;

private:
    QString m_name;
};

// record.field
class FieldRef : public Target
{
public:
    // `type` is the field's declared type; none where the record's is unknown (a trigger's row).
    FieldRef(TargetPtr record, QString field, TypeRef type)
        : m_record(std::move(record)), m_field(std::move(field)), m_type(std::move(type))
    {
    }
    QVariant evaluate(Runtime &runtime) const override;
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;

private:
    TargetPtr m_record;
    QString m_field;
    TypeRef m_type;
};

// collection(index)
class ElementRef : public Target
{
public:
    // `type` is the element's declared type.
    ElementRef(TargetPtr collection, ExpressionPtr index, TypeRef type)
        : m_collection(std::move(collection)), m_index(std::move(index)), m_type(std::move(type))
    {
    }
    QVariant evaluate(Runtime &runtime) const override;
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;

private:
    TargetPtr m_collection;
    ExpressionPtr m_index;
    TypeRef m_type;
};

// The current value of a target owned elsewhere (an IN OUT argument read before the call).
class TargetValue : public Expression
{
public:
    explicit TargetValue(const Target &target) : m_target(target) {}
    QVariant evaluate(Runtime &runtime) const override { return m_target.evaluate(runtime); }

private:
    const Target &m_target;
};

// A target owned elsewhere, stored into through this one (a USING OUT argument of dynamic SQL that
// takes a RETURNING value).
class TargetAlias : public Target
{
public:
    explicit TargetAlias(const Target &target) : m_target(target) {}
    QVariant evaluate(Runtime &runtime) const override { return m_target.evaluate(runtime); }
    void assign(Runtime &runtime, const QVariant &value) const override { m_target.assign(runtime, value); }
    QVariant &reference(Runtime &runtime) const override { return m_target.reference(runtime); }

private:
    const Target &m_target;
};

class Unary : public Expression
{
public:
    enum Op { Negate, Not };
    Unary(Op op, ExpressionPtr operand) : m_op(op), m_operand(std::move(operand)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    Op m_op;
    ExpressionPtr m_operand;
};

// Operators of one precedence read left to right (+ - || or * /), or a ** b: evaluated in a loop,
// so that a chain of any length costs no stack. Numbers compute here, dates and intervals in SQL;
// || joins text, taking NULL as empty.
class OperatorChain : public Expression
{
public:
    struct Step
    {
        QChar op; // + - * / ^ (for **), | (for ||)
        ExpressionPtr operand;
    };
    OperatorChain(ExpressionPtr first, std::vector<Step> steps) : m_first(std::move(first)), m_steps(std::move(steps)) {}
    QVariant evaluate(Runtime &runtime) const override;
    // Whether the chain is `target` || ... alone, and the text its operands after the first make.
    bool appendsTo(const Target &target) const;
    QString appendedText(Runtime &runtime) const;

private:
    ExpressionPtr m_first;
    std::vector<Step> m_steps;
};

class Comparison : public Expression
{
public:
    enum Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Comparison(Op op, ExpressionPtr left, ExpressionPtr right) : m_op(op), m_left(std::move(left)), m_right(std::move(right)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    Op m_op;
    ExpressionPtr m_left;
    ExpressionPtr m_right;
};

// AND or OR of operands read left to right, with three-valued logic: evaluation stops at the first
// operand that decides it.
class Logical : public Expression
{
public:
    Logical(bool isAnd, std::vector<ExpressionPtr> operands) : m_and(isAnd), m_operands(std::move(operands)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    bool m_and;
    std::vector<ExpressionPtr> m_operands;
};

class IsNullTest : public Expression
{
public:
    IsNullTest(ExpressionPtr operand, bool negated) : m_operand(std::move(operand)), m_negated(negated) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_operand;
    bool m_negated;
};

class LikeTest : public Expression
{
public:
    LikeTest(ExpressionPtr value, ExpressionPtr pattern, ExpressionPtr escape, bool negated)
        : m_value(std::move(value)), m_pattern(std::move(pattern)), m_escape(std::move(escape)), m_negated(negated)
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_value;
    ExpressionPtr m_pattern;
    ExpressionPtr m_escape;
    bool m_negated;
};

class BetweenTest : public Expression
{
public:
    BetweenTest(ExpressionPtr value, ExpressionPtr low, ExpressionPtr high, bool negated)
        : m_value(std::move(value)), m_low(std::move(low)), m_high(std::move(high)), m_negated(negated)
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_value;
    ExpressionPtr m_low;
    ExpressionPtr m_high;
    bool m_negated;
};

class InList : public Expression
{
public:
    InList(ExpressionPtr value, std::vector<ExpressionPtr> list, bool negated)
        : m_value(std::move(value)), m_list(std::move(list)), m_negated(negated)
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_value;
    std::vector<ExpressionPtr> m_list;
    bool m_negated;
};

// CASE [selector] WHEN .. THEN .. [ELSE ..] END
class CaseExpression : public Expression
{
public:
    struct When
    {
        ExpressionPtr test;
        ExpressionPtr result;
    };
    CaseExpression(ExpressionPtr selector, std::vector<When> whens, ExpressionPtr otherwise)
        : m_selector(std::move(selector)), m_whens(std::move(whens)), m_else(std::move(otherwise))
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_selector;
    std::vector<When> m_whens;
    ExpressionPtr m_else;
};

// The arguments of a call in parameter order: a missing one takes the parameter's default; an
// OUT one names where its value goes afterwards.
struct CallArguments
{
    std::vector<ExpressionPtr> values;   // null: not given
    std::vector<const Target *> targets; // OUT and IN OUT parameters

    // Evaluates the given values; `given` says which were.
    std::vector<QVariant> evaluate(Runtime &runtime, std::vector<bool> &given) const;
    void storeOutputs(Runtime &runtime, const std::vector<QVariant> &values) const;
};

// Where a called routine's frame nests: `hops` frames out from the caller, or at top level.
struct RoutineLocation
{
    const Routine *routine = nullptr;
    int hops = -1;
    std::function<Frame *(Runtime &)> outerFrame; // a package's state, when set
};

// A call of a routine written in PL/SQL: a block's own or a stored one.
class RoutineCall : public Expression
{
public:
    RoutineCall(RoutineLocation location, CallArguments arguments) : m_location(std::move(location)), m_arguments(std::move(arguments)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    RoutineLocation m_location;
    CallArguments m_arguments;
};

// A call of a supplied routine served by a handler of the emulator.
// A public variable of a supplied package served by handlers (OWA.NUM_CGI_VARS): kept in the
// session's package state under its qualified name, null until assigned.
class SuppliedPackageVariable : public Target
{
public:
    explicit SuppliedPackageVariable(QString name) : m_name(std::move(name)) {}
    QVariant evaluate(Runtime &runtime) const override;
    void assign(Runtime &runtime, const QVariant &value) const override;
    QVariant &reference(Runtime &runtime) const override;

private:
    QString m_name;
};

class HandlerCall : public Expression
{
public:
    HandlerCall(const EmulatedRoutine &routine, CallArguments arguments) : m_routine(routine), m_arguments(std::move(arguments)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    const EmulatedRoutine &m_routine;
    CallArguments m_arguments;
};

// A function of SQL or of package STANDARD: computed in place when `body` knows it (NVL, MOD, ...),
// else by SQL with the arguments bound.
class BuiltinFunction : public Expression
{
public:
    using Body = std::optional<QVariant> (*)(const std::vector<QVariant> &arguments);
    BuiltinFunction(QString name, Body body, std::vector<ExpressionPtr> arguments)
        : m_name(std::move(name)), m_body(body), m_arguments(std::move(arguments))
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    QString m_name;
    Body m_body;
    std::vector<ExpressionPtr> m_arguments;
};

// SQL text with PL/SQL values as binds, run as the session does; also a query's or an expression's
// text inside a statement.
struct EmbeddedSql
{
    QString text;
    std::vector<ExpressionPtr> values; // bound as :V__1, :V__2, ...

    std::vector<BindValue> binds(Runtime &runtime) const;
};

// An expression SQL computes: a SQL function the interpreter does not know, SYSDATE, a sequence.
class SqlExpression : public Expression
{
public:
    explicit SqlExpression(EmbeddedSql sql) : m_sql(std::move(sql)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    EmbeddedSql m_sql;
};

// RAISE_APPLICATION_ERROR(number, text[, keep]): with keep TRUE the errors being handled stay on the
// stack under the new one.
class ApplicationError : public Expression
{
public:
    explicit ApplicationError(std::vector<ExpressionPtr> arguments) : m_arguments(std::move(arguments)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    std::vector<ExpressionPtr> m_arguments;
};

// SQLCODE, SQLERRM[(code)], DBMS_UTILITY.FORMAT_ERROR_BACKTRACE, FORMAT_ERROR_STACK and
// FORMAT_CALL_STACK (the one that needs no error: where the running code was called from).
class ErrorInfo : public Expression
{
public:
    enum Kind { Code, Message, Backtrace, Stack, CallStack };
    ErrorInfo(Kind kind, ExpressionPtr code) : m_kind(kind), m_code(std::move(code)) {}
    QVariant evaluate(Runtime &runtime) const override;
    // Backtrace, Stack or CallStack as `runtime` gives it; SQL that no PL/SQL runs passes null.
    static QVariant formatted(Kind kind, const Runtime *runtime);

private:
    Kind m_kind;
    ExpressionPtr m_code;
};

// SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND, SQL%ISOPEN
class SqlAttribute : public Expression
{
public:
    explicit SqlAttribute(QString attribute) : m_attribute(std::move(attribute)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    QString m_attribute;
};

// collection.COUNT, FIRST, LAST, LIMIT, NEXT(i), PRIOR(i), EXISTS(i)
class CollectionMethod : public Expression
{
public:
    CollectionMethod(ExpressionPtr collection, QString method, ExpressionPtr argument)
        : m_collection(std::move(collection)), m_method(std::move(method)), m_argument(std::move(argument))
    {
    }
    QVariant evaluate(Runtime &runtime) const override;

private:
    ExpressionPtr m_collection;
    QString m_method;
    ExpressionPtr m_argument;
};

// type_name(a, b, ...): a nested table's or varray's elements, or an object type's (a record's)
// attributes in order.
class TypeConstructor : public Expression
{
public:
    TypeConstructor(TypeRef type, std::vector<ExpressionPtr> values) : m_type(std::move(type)), m_values(std::move(values)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    TypeRef m_type;
    std::vector<ExpressionPtr> m_values;
};

// An object type's default constructor: its attributes in order.
class ObjectConstructor : public Expression
{
public:
    ObjectConstructor(TypeRef type, std::vector<ExpressionPtr> attributes) : m_type(std::move(type)), m_attributes(std::move(attributes)) {}
    QVariant evaluate(Runtime &runtime) const override;

private:
    TypeRef m_type;
    std::vector<ExpressionPtr> m_attributes;
};

// A nested table or varray not yet constructed refuses use.
[[noreturn]] void uninitializedCollection();

} // namespace plsql
