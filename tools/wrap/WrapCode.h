#pragma once

#include <QString>

// What a run of the wrap program gave.
struct WrapResult
{
    enum class Outcome {
        Wrapped,      // text: the wrapped source
        WrapperError, // text: the program's message from "PL/SQL Wrapper error:" on
        CannotStart,  // text: the system's reason
        NoResult,     // the program said neither; nothing to show
    };
    Outcome outcome = Outcome::NoResult;
    QString text;
};

// The wrap program: "wrap" in the bin folder of the Oracle home the preferences choose, when it is
// there, else "wrap" as the PATH finds it.
QString WrapProgram();

// Wraps PL/SQL source: the source goes as UTF-8 into an input file in `tempDir` under a name of this
// run's own, the program gets "iname=<input>" and "oname=<output>" as two arguments (no shell), and
// both files are removed whatever happens.
WrapResult WrapCode(const QString &source, const QString &program, const QString &tempDir);
