/*
 * Tries a grid of candidate corners, taken from the edges of the existing windows, and returns the
 * first one that is clear.
 */
#include "tools/erdiagram/ErWindowPlacement.h"

#include <algorithm>

namespace {

QList<int> sortedUnique(QList<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

QPoint FreeWindowPlace(QSize size, const QList<QRect> &taken, int areaWidth, QSize gap)
{
    // A window's place starts at the margin or just past another window's right or bottom edge.
    QList<int> xs{gap.width()};
    QList<int> ys{gap.height()};
    for (const QRect &window : taken) {
        xs.append(window.right() + 1 + gap.width());
        ys.append(window.bottom() + 1 + gap.height());
    }
    // Sorting gives the top-down, left-to-right search order; aligned windows produce duplicates,
    // which are dropped.
    xs = sortedUnique(xs);
    ys = sortedUnique(ys);
    for (const int y : std::as_const(ys)) {
        for (const int x : std::as_const(xs)) {
            const QRect place(QPoint(x, y), size);
            // The x values ascend, so the rest of the row would overshoot too.
            if (x != xs.first() && place.right() > areaWidth)
                break;
            // With a gap of 10, a window ending at 99 yields x = 110, and the widened box starts
            // at 101, just missing it.
            const QRect clear = place.adjusted(-gap.width() + 1, -gap.height() + 1, gap.width() - 1, gap.height() - 1);
            if (std::none_of(taken.cbegin(), taken.cend(), [&clear](const QRect &window) { return window.intersects(clear); }))
                return place.topLeft();
        }
    }
    return {gap.width(), ys.last()};
}
