#pragma once

#include "platform/oracle/script/ScriptStatement.h"

#include <QList>
#include <QString>
#include <optional>

// How the SQL window reads the text it is asked to run, apart from the widgets.

// The statements of a text to run: comment-only stretches carry nothing to send and are left out.
QList<ScriptStatement> SplitStatementsToRun(const QString &text);

// The statement that holds the caret (a caret right behind its last character counts), if any.
std::optional<ScriptStatement> StatementAtCaret(const QList<ScriptStatement> &statements, qsizetype caret);

// Whether running the text needs the execute-protection check: any statement that is not a query
// (the whole text counts as one statement when none was found).
bool TextNeedsExecuteCheck(const QList<ScriptStatement> &statements, const QString &text);

// The word a script page and its log row are named by: the text up to the first blank, tab or line
// break (at most 10 characters); else the text before its first ";"; else its first 10 characters.
// `text` is the statement without its leading comments.
QString StatementCaptionWord(QStringView text);

// PROMPT and REM lines are neither run nor shown.
bool IsSkippedCaptionWord(const QString &word);

// A statement of a script as the window runs it.
struct ScriptStep
{
    int index = 0; // in the split statements
    QString sql;
    QString caption;
    bool isQuery = false;
    // Neither a query nor asking the user for values: it can run in one go with its neighbours.
    bool batchable = false;
};

// The statements of a script the window runs, in order; PROMPT and REM lines and statements of
// nothing but comments are left out. `text` is the script the statements were split from.
QList<ScriptStep> PlanScriptSteps(const QList<ScriptStatement> &statements, const QString &text);
