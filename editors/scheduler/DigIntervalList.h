#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The whole numbers a number-list picker offers, and how a comma-separated list maps onto them.
// Headless.
namespace DigIntervalList {

// The numbers from `start` to `finish` as text; with `leadingZero` padded with "0" to the digit
// count of `finish` (00 ... 23). Empty when `finish` is below `start`.
QStringList items(int start, int finish, bool leadingZero);

// The positions among the items of the numbers `value` names: parts split at commas and blanks,
// matched by their number (so "05" and "5" are one), in ascending order; a part that is no number of
// the range is dropped.
QList<int> tickedPositions(const QString &value, int start, int finish);

// The ticked items joined by ", ".
QString joined(const QStringList &ticked);

} // namespace DigIntervalList
