#pragma once

#include <QString>

// Replaces every whole occurrence of the name `identifier` (any case; a dotted name matches its
// parts written with dots) in SQL text by `replacement`, outside string literals, quoted names
// and comments. `replaced` tells whether anything was replaced.
QString ReplaceSqlIdentifier(const QString &sql, const QString &identifier, const QString &replacement, bool &replaced);

// The name an ORA-00904 message names: the text between its first and last double quote, quotes
// removed ("T"."COL" gives T.COL); empty when there is none.
QString InvalidIdentifierOf(const QString &message);
