#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` dropped on the diagram goes: the first place, row by row from the top and in
// each row from the left, where it stands `gap` clear of every window in `taken` and, unless it is the
// row's first place, inside `areaWidth`. Below every window there is always such a place.
QPoint FreeWindowPlace(QSize size, const QList<QRect> &taken, int areaWidth, QSize gap);
