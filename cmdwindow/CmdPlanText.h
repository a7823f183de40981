#pragma once

#include <QStringList>

class PlanTree;

// AUTOTRACE's "Execution Plan" table of a plan read from PLAN_TABLE: Id, Operation (indented by
// depth), Name, Cardinality, Bytes, Cost and Time, framed by rules.
QStringList AutotracePlanLines(const PlanTree &plan);
