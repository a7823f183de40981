#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>

#include <optional>

// The debugger's expression evaluator, as the watch helpers use it.
class ExpressionServices
{
public:
    virtual ~ExpressionServices() = default;

    // The whole number the expression reduces to; nothing when it does not reduce to one.
    virtual std::optional<qint64> CalculateExpr(const QString &s) = 0;
};

// Without the evaluator only integer literals count.
class LiteralExpressionServices : public ExpressionServices
{
public:
    std::optional<qint64> CalculateExpr(const QString &s) override
    {
        bool ok = false;
        const qint64 value = s.trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
};

using ExpressionEvaluator = ServiceSlot<ExpressionServices, LiteralExpressionServices>;
