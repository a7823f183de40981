#pragma once

#include <QString>

// The compiler counts a trigger's error lines from its DECLARE or BEGIN, the editor from the top of
// the CREATE statement: the 0-based line of the first DECLARE or BEGIN keyword after the first
// character (words in comments, literals and quoted names do not count); 0 when there is none.
int TriggerErrorLineOffset(const QString &triggerText);
