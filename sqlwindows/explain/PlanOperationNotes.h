#pragma once

#include <QString>

// A one-line explanation of a plan operation ("TABLE ACCESS FULL", "HASH JOIN", ...), shown in the
// status bar for the plan's current row; empty for an operation without one.
QString PlanOperationNote(const QString &operation);
