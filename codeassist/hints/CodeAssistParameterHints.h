#pragma once

#include "core/services/ParameterHintServices.h"

#include <memory>

class PlsqlAnalysis;

// The parameter lists behind the editors' hints: the built-in Oracle functions, the routines
// declared in the edited text, and stored routines, read from the dictionary in one query and kept
// in the code-assistant cache.
//
// Stored routines are read on a worker (BackgroundReads, one per editor): the first "(" gives no
// hint from the dictionary, and when the lines are there the editor's hint is shown again.
class CodeAssistParameterHints : public ParameterHintSources
{
public:
    CodeAssistParameterHints();

    void CheckInOracleFunctions(const QString &FuncName, QStringList &pFunctions) override;
    void CheckInCurrentFunc(QsciScintilla &SyntMemo, const QString &FuncName, QStringList &pFunctions) override;
    void CheckInFuncProcAndPackages(QsciScintilla &SyntMemo, const QStringList &FuncNames,
                                    QStringList &pFunctions) override;

    // The lines a worker read last, handed to the next lookup of their name once (the cache may be off).
    struct ReadLines
    {
        QString key;
        QStringList lines;
    };

private:
    std::shared_ptr<ReadLines> m_read;
};

// The parameter lists of the routines named FuncName that are declared before the caret, at the
// top level or directly inside the top-level routine holding the caret; nearest first.
void LocalRoutineParameters(PlsqlAnalysis &analysis, int caret, const QString &FuncName, QStringList &pFunctions);
