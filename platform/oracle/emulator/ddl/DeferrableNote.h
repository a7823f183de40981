#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QString>

// DEFERRABLE and INITIALLY DEFERRED of a constraint, which SQLite takes on foreign keys alone, kept in
// the table's SQLite text as comments that the dictionary reads back.
namespace DeferrableNote {

QString deferrable();
QString initiallyDeferred();
// The word a note stands for ("DEFERRABLE" or "DEFERRED") as a word token at the note's place, so a
// constraint's reader sees it among its clauses; other tokens as they are.
SqlToken asWord(const SqlToken &token);
bool isNote(const SqlToken &token);

} // namespace DeferrableNote
