#pragma once

#include <QList>

// Sorts ascending in place: quicksort around the middle element of each range.
void qSort(QList<int> &ar);
