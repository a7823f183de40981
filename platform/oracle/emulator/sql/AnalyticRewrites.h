#pragma once

#include <QString>

// LISTAGG(value[, separator] [ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT]])
// WITHIN GROUP (ORDER BY key [ASC | DESC]) as the ordered aggregate ORA_LISTAGG(value, separator, key,
// descending, truncate, indicator, with count). Text in, text out; other text is left as written.
class ListaggWithinGroup
{
public:
    static QString rewrite(const QString &sql);
};

// RATIO_TO_REPORT(expr) OVER (window) as (expr) / SUM(expr) OVER (window).
class RatioToReport
{
public:
    static QString rewrite(const QString &sql);
};

// agg(value) KEEP (DENSE_RANK FIRST | LAST ORDER BY key [ASC | DESC] [NULLS FIRST | LAST], ...) for
// MIN, MAX, SUM, AVG and COUNT as the aggregate ORA_KEEP(agg, last, order, value, key...), whose
// order names each key's direction and null placement ("AL,DF"). An OVER clause after it stays.
class KeepDenseRank
{
public:
    static QString rewrite(const QString &sql);
};
