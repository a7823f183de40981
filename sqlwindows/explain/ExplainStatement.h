#pragma once

#include <QString>

// The text rules of explaining a statement, apart from any session.

// The statement to explain from an editor's text (its selection, else all of it): trailing blanks
// go, and so does a closing ";" or a "/" on a line of its own, which only end a statement in a script.
QString GetExpPlnCmd(const QString &editorText);

// What is sent to the server, and how far the statement lies inside it: the server's error offsets
// count from the start of this text.
QString ExplainCommandText(const QString &statementId, const QString &cmd);
int ExplainStatementOffset(const QString &statementId);

// ALTER SESSION and ALTER SYSTEM statements run instead of being explained.
bool IsAlterSessionOrSystem(const QString &cmd);

// The optimizer goal as the goal list shows it ("FIRST_ROWS_10" gives "First rows 10") and back
// ("First rows 10" gives "FIRST_ROWS_10").
QString OptimizerGoalCaption(const QString &optimizerMode);
QString OptimizerModeOfGoal(const QString &caption);

// A statement id for PLAN_TABLE that no earlier run of this program used.
QString UniqueExplainStatementId(const QString &user);

// A view's query from its DDL: the CREATE line becomes a comment and a closing "/" goes.
QString ViewQueryToExplain(const QString &ddl);
