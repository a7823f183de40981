#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QList>
#include <QString>

class EmulatorSession;

// One compile error as ALL_ERRORS shows it.
struct CompileMessage
{
    int line = 1;
    int position = 1;
    QString text;
    int number = 0;
};

// The light check the emulator gives stored PL/SQL in place of a compiler: blocks and parentheses
// must balance, a unit must end, a body needs its specification. An empty list means valid.
QList<CompileMessage> checkProgramUnit(EmulatorSession &session, const QualifiedName &unit, const QString &type, const QString &text);

// Fills the dictionary rows a unit brings: the arguments of its routines (ALL_ARGUMENTS) and,
// for a trigger, its ALL_TRIGGERS row (kept for a trigger that did not compile too).
void recordProgramUnitDetails(EmulatorSession &session, const QualifiedName &unit, const QString &type, const QString &text);
