#pragma once

#include "core/services/ServiceSlot.h"

#include <QStringList>

class QsciScintilla;

// The sources of the editors' parameter hints, which code assistance provides. Each appends the
// parameter lists it finds to `pFunctions` and appends nothing when none matches.
class ParameterHintSources
{
public:
    virtual ~ParameterHintSources() = default;

    // Built-in Oracle SQL functions, by name.
    virtual void CheckInOracleFunctions(const QString &FuncName, QStringList &pFunctions) = 0;
    // Routines declared in the edited text.
    virtual void CheckInCurrentFunc(QsciScintilla &SyntMemo, const QString &FuncName, QStringList &pFunctions) = 0;
    // Stored routines of the database, by one to three name parts in the dictionary's case.
    virtual void CheckInFuncProcAndPackages(QsciScintilla &SyntMemo, const QStringList &FuncNames,
                                            QStringList &pFunctions) = 0;
};

class NullParameterHintSources : public ParameterHintSources
{
public:
    void CheckInOracleFunctions(const QString &, QStringList &) override {}
    void CheckInCurrentFunc(QsciScintilla &, const QString &, QStringList &) override {}
    void CheckInFuncProcAndPackages(QsciScintilla &, const QStringList &, QStringList &) override {}
};

using ParameterHints = ServiceSlot<ParameterHintSources, NullParameterHintSources>;
