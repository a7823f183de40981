#pragma once

#include "core/services/ParameterHintServices.h"

class PlsqlAnalysis;

// The parameter lists behind the editors' hints: the built-in Oracle functions, the routines
// declared in the edited text, and stored routines, read from the dictionary in one query and kept
// in the code-assistant cache.
class CodeAssistParameterHints : public ParameterHintSources
{
public:
    void CheckInOracleFunctions(const QString &FuncName, QStringList &pFunctions) override;
    void CheckInCurrentFunc(QsciScintilla &SyntMemo, const QString &FuncName, QStringList &pFunctions) override;
    void CheckInFuncProcAndPackages(QsciScintilla &SyntMemo, const QStringList &FuncNames,
                                    QStringList &pFunctions) override;
};

// The parameter lists of the routines named FuncName that are declared before the caret, at the
// top level or directly inside the top-level routine holding the caret; nearest first.
void LocalRoutineParameters(PlsqlAnalysis &analysis, int caret, const QString &FuncName, QStringList &pFunctions);
