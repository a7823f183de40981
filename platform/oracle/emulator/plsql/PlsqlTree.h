#pragma once

#include <QVariant>
#include <memory>
#include <vector>

namespace plsql {

class Runtime;

// A parsed expression; evaluated as often as its statement runs.
class Expression
{
public:
    virtual ~Expression() = default;
    virtual QVariant evaluate(Runtime &runtime) const = 0;
};
using ExpressionPtr = std::unique_ptr<Expression>;

// Something a value can be stored into: a variable, a record field, a collection element, a bind.
class Target : public Expression
{
public:
    virtual void assign(Runtime &runtime, const QVariant &value) const = 0;
    // The storage itself, for changing a record's field or a collection's element in place.
    virtual QVariant &reference(Runtime &runtime) const = 0;
    // Whether `other` reads this same storage (known for variables and binds alone).
    virtual bool isReadBy(const Expression &) const { return false; }
};
using TargetPtr = std::unique_ptr<Target>;

// How a statement hands control on.
enum class Flow { Normal, Exit, Continue, Return };

class Statement
{
public:
    virtual ~Statement() = default;
    virtual Flow execute(Runtime &runtime) const = 0;
    // Whether a tracer sees it: a declaration without an initial value is no step of its own.
    virtual bool traced() const { return true; }

    int line = 0; // in the unit's source, 1-based
};
using StatementPtr = std::unique_ptr<Statement>;
using StatementList = std::vector<StatementPtr>;

} // namespace plsql
