#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

class OracleSession;

// The DDL of existing objects: indexes and views written here, program units from their stored
// source, the other kinds by their object editor's generator. Every function reads on the main session;
// dictionary errors reach the caller.

// The text trimmed at the right, ";" added unless it ends with one or the DDL terminator is the slash,
// then a line with "/" and an empty line.
QString EndScriptText(const QString &text);

QString GetViewScript(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink);
// "(C1, C2)" when the preference "Add fields list into View script" is on; else empty.
QString GetViewFields(const QString &FObjectOwner, const QString &FObjectName, const QString &FObjectDBLink);
// The preference "Add fields list into View script".
bool ViewFieldsWanted();
// "(C1, C2)" of the view's columns, empty for none, whatever the preference; safe on a worker.
QString ReadViewFields(OracleSession &session, const QString &owner, const QString &name, const QString &dbLink);
// Empty when the index is unknown or has no columns.
QString GetIndexScript(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink);
// A stored program unit as CREATE OR REPLACE statements: a package or type with its body, each ended by
// EndScriptText; empty when the source cannot be read.
QString GetProgramUnitScript(TObjectTypeWj Aft, const QString &AOwner, const QString &AName, const QString &ADBLink);

// The DDL of one object; empty for kinds without a generator. Editor kinds without an editor raise the
// factory's error.
QString GetDDLForObj(TObjectTypeWj Aft, const QString &AOwner, const QString &AName, const QString &ADBLink);
