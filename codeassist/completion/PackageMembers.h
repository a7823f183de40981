#pragma once

#include <QString>

class MemTable;
class PlsqlLexerDefinition;

// The members a package specification declares, appended to a drop-down's rows (MT_PopupData):
// variables, constants, routines (overloads of one kind and name once) and types, in the order
// written. The source comes as the dictionary holds it, line by line; blank and "--" lines are
// dropped before it is analysed. False when it declares none of them.
bool AddPackageMembers(const QString &specificationSource, const PlsqlLexerDefinition &definition, MemTable &rows);
