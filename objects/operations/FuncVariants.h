#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "objects/operations/DictionaryRows.h"

#include <QStringList>
#include <functional>

// The arguments of stored routines as the dictionary lists them (ARGUMENT_NAME, POSITION, IN_OUT, DATA_TYPE,
// ... OVERLOAD, TYPE_OWNER, TYPE_NAME, TYPE_SUBNAME; the function result as the row without a name), and
// what the editors write of them: one signature line per overload and named-argument calls.

// The rows of a stand-alone routine, or of the member procFunc of the package `name` for the two package
// member kinds. Errors reach the caller.
DictionaryRows ReadRoutineArguments(TObjectTypeWj type, const QString &owner, const QString &name,
                                    const QString &procFunc);

// The rows of each overload (OVERLOAD 1, 2, ...) in order; all rows as one group when the routine has no
// overloads; nothing without rows.
QList<DictionaryRows> OverloadGroups(const DictionaryRows &rows);

// "function f(a in number, b in out varchar2)" or "procedure p(...)"; without arguments the bare name.
QString SignatureLine(const DictionaryRows &rows, const QString &procName);

// The lower-case name a call writes: owner (when needed), routine and member.
QString CallName(const QString &owner, const QString &name, const QString &procFunc);

// One call of one overload: its named arguments "(a => :a,\r\n<indent>b => :b)" aligned under the first for
// a call that starts at column `startColumn`, and what the routine returns.
struct RoutineCall
{
    QString procName;
    QString arguments;
    bool isFunction = false;
    // "boolean", a composite type's name, or empty for a scalar result and for procedures.
    QString resultType;
    // The overload's rows.
    DictionaryRows rows;
};
RoutineCall BuildRoutineCall(TObjectTypeWj type, const DictionaryRows &rows, const QString &procName, int startColumn);

// Picks one of several signature lines: its 1-based number, or 0 when the user cancels.
using OverloadChooser = std::function<int(const QStringList &signatures)>;

// One signature line per overload appended to `sl`; an error shows in the error dialog and ends the action.
void GetFuncsVariants(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                      const QString &AObjectProcFunc, const QString &pProcName, QStringList &sl);

// The call of the routine; several overloads let `choose` pick one (the overload dialog by default). A
// cancelled choice gives the call name without arguments.
RoutineCall GetFuncParams(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                          const QString &AObjectProcFunc, int ALen, const OverloadChooser &choose = {});

// The test block of a call: declare (for a non-scalar function result), begin, the call, the conversion of
// a BOOLEAN result, end. Lines joined by CR LF.
QString TestBlockText(const RoutineCall &call);
