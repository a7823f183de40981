#pragma once

#include <QString>

// Comment removal and blank compaction of stored and design-time SQL. Literals, q-quoted literals and
// quoted names are never looked into, and optimizer hints ("/*+ ... */", "--+ ...") stay: they are part
// of what the statement does.
namespace SqlCompaction {

// The text without comments, every line ended by CR LF. A line that held nothing but a "--" comment is
// dropped; a line emptied by a block comment stays. An unclosed "/*" ends the removal: the rest is kept.
QString DeleteComments(const QString &sql);

// The comment-free text on one line, with the blanks that do not separate words removed (see the .cpp).
// A "--+" hint keeps its line end, which it needs to end.
QString MinimizeSQL(const QString &sql);

} // namespace SqlCompaction
