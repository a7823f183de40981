#include "plsql/evaluator/PlsqlExpressionServices.h"

#include "plsql/evaluator/TExprWj.h"

std::optional<qint64> PlsqlExpressionServices::CalculateExpr(const QString &s)
{
    return ::CalculateExpr(s);
}
