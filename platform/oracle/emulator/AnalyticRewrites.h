#pragma once

#include <QString>

// LISTAGG(value[, separator]) WITHIN GROUP (ORDER BY key [ASC | DESC]) as the ordered aggregate
// ORA_LISTAGG(value, separator, key, descending). Text in, text out; other text is left as written.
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
