#pragma once

// ddl/: DDL statements: tables (create, alter, rebuild), views, identity columns, maintenance, the
// storage and checks of stored units, and the catalog rows and dependencies DDL leaves. Stored units
// compile through PlsqlEngine. Includes database/ and below.

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;
struct QualifiedName;

// Reads "[schema.]name" at `pos` (the session's schema unless written) and moves past it; raises
// ORA-00903 when no name is there.
QualifiedName readName(const EmulatorSession &session, const SqlTokens &tokens, int &pos);

// Runs a DDL statement: commits first, as Oracle does; tables, views and indexes go to SQLite,
// the rest (sequences, synonyms, stored source, comments, users) to the emulator's catalog.
void runDdl(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const StatementKind &kind);

// Stores the source of a stored unit, checks it lightly and records its status and errors; `text`
// starts at the unit's type word ("PROCEDURE x ...").
void storeProgramUnit(EmulatorSession &session, const QString &owner, const QString &name, const QString &type, const QString &text);

// Compiles an INVALID stored unit again from its source, as the first call of it does; true when
// it is valid (or was not invalid).
bool recompileInvalidUnit(EmulatorSession &session, const QualifiedName &unit, const QString &type);
