#pragma once

#include <QList>
#include <QString>

// The auto-refresh delays offered by the result forms, in seconds, from the comma-separated list
// of the preferences ("1, 2, 3"); blanks are ignored and parts that are not positive integers are skipped.
QList<int> RefreshDelayChoices(const QString &list);

// The offered list, shared by every result form (`v_RefreshDelayList`), and its default.
QString RefreshDelayList();
QString DefaultRefreshDelayList();
// Makes `list` the offered list and writes it to the preferences file at once.
void SaveRefreshDelayList(const QString &list);
