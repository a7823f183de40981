#pragma once

#include <QString>

// TABLE(DBMS_XPLAN.DISPLAY...(...)) and TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_...(...)) in a FROM
// clause as rows: the function gives its text, a recursive common table expression cuts it into
// lines, one row each in the column PLAN_TABLE_OUTPUT or OUTPUT.
class TableFunctionRewrite
{
public:
    static QString apply(const QString &sql);
};
