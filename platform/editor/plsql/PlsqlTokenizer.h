#pragma once

#include "platform/editor/plsql/PlsqlToken.h"

// Reads the token that begins at or after `position` (blanks skipped). Words come back as
// Identifier; the analysis decides which are reserved words or data types. False at the end.
//
// The kinds, tried in this order: a name of letters, digits, "_", "$", "#" and double quotes, not
// beginning with a digit (a quoted name with a blank is two tokens); a string in single quotes with
// doubled quotes inside, also with an N or Q prefix (q'[...]' ends at its closing bracket and quote),
// running to the end of the text when unclosed; "--" to the end of the line; "/*" to "*/" or the end
// of the text; a float (digits with a fraction or an exponent); an integer; a one-character symbol
// of "/,.;:()=<>+-*@%"; any other character alone is Unknown.
bool nextPlsqlToken(QStringView text, int position, PlsqlToken &token);
