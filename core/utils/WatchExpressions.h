#pragma once

#include "core/utils/MyDictionary.h"

#include <QString>
#include <QStringList>

// Appends every identifier of the expression that the list does not hold yet: a letter of any alphabet
// followed by letters, digits, "#" or "_".
void GetVarsFromExpr(const QString &AExpr, QStringList &slVarsList);

// A collection element watch such as arr(i+1) with its index expression rewritten: identifiers the dictionary
// holds replaced by their values, then the expression replaced by its whole-number value when the expression
// evaluator computes one. Names without a non-empty "( )" come back unchanged.
QString UnWrapVariablesToExpr(const QString &AVarName, const TMyDictionary &slVarsForCollections_IPlusOne);
