#pragma once

#include <QString>

// The statements and questions of the editors' context menu on a database object. Every name goes
// through the quoting helpers of core/names, never as typed.

// "truncate <kind> OWNER.NAME[ cascade]".
QString TruncateStatement(const QString &typeText, const QString &owner, const QString &name, bool cascade);
// "Truncate <kind> [OWNER.]NAME?" or "... CASCADE ?", the owner written as GetFullVariantObjName does.
QString TruncateQuestion(const QString &typeText, const QString &owner, const QString &name, bool cascade);
// "analyze <kind> [owner.]name compute statistics", the owner whenever there is one.
QString AnalyzeStatement(const QString &typeText, const QString &owner, const QString &name);
// "alter <kind> [owner.]name rebuild", the owner whenever there is one.
QString RebuildStatement(const QString &typeText, const QString &owner, const QString &name);
// "Drop <kind> [owner.]name?" or "... with purge?".
QString DropQuestion(const QString &typeText, const QString &owner, const QString &name, bool purge);
// The kind with an initial capital and the rest lower case: "Table".
QString InitialCapital(const QString &typeText);
