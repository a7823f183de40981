#pragma once

#include "core/services/ExpressionServices.h"

// The watch helpers' evaluator: index expressions reduced by `TExprWj`.
class PlsqlExpressionServices : public ExpressionServices
{
public:
    std::optional<qint64> CalculateExpr(const QString &s) override;
};
