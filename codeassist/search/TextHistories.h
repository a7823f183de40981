#pragma once

#include <QStringList>

// The search box's history: the text goes to the top, an entry equal to it in another letter case
// is dropped, and the oldest entries go beyond `limit`. An empty text changes nothing.
void AddToSearchHistory(QStringList &items, const QString &text, int limit);

// The go-to-line history: a new number goes to the top, a known one keeps its place; at most
// `limit` entries.
void AddToLineNumberHistory(QStringList &items, const QString &number, int limit);
