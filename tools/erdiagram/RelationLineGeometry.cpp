#include "tools/erdiagram/RelationLineGeometry.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kRowHeight = 16;
constexpr int kFirstRowOffset = 34;
constexpr int kTopOffset = 13;
constexpr int kBottomMargin = 8;
constexpr int kStubLength = 22;
// The longest piece of a slanting stroke that one damage rectangle covers.
constexpr int kDamagePiece = 16;
// Between a key's name and its line or another name.
constexpr int kLabelGap = 3;

// Where a name of `size` may stand beside a point of the segment, best first: above or below a level
// line, right or left of an upright one.
QList<QPoint> besideOffsets(const QLine &segment, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const QPoint delta = segment.p2() - segment.p1();
    if (std::abs(delta.y()) > std::abs(delta.x()))
        return {{kLabelGap, -h / 2}, {-w - kLabelGap, -h / 2}, {kLabelGap, -h - kLabelGap}, {-w - kLabelGap, kLabelGap}};
    return {{-w / 2, -h - kLabelGap}, {-w / 2, kLabelGap}, {kLabelGap, -h - kLabelGap}, {-w - kLabelGap, kLabelGap}};
}

// Whether the segment runs through the box: its text would be struck through. The segment is clipped to the
// box's slab on each axis in turn (Liang-Barsky); something of it left means it crosses.
bool crossesSegment(const QRect &box, const QLine &segment)
{
    const double x0 = segment.x1(), y0 = segment.y1();
    const double dx = segment.dx(), dy = segment.dy();
    double from = 0.0, to = 1.0;
    const auto clip = [&from, &to](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        return from <= to;
    };
    return clip(-dx, x0 - box.left()) && clip(dx, box.right() - x0) && clip(-dy, y0 - box.top())
        && clip(dy, box.bottom() - y0);
}

// Rectangles filed by the square cells they touch, so that asking whether a box meets one of hundreds
// looks only at those near it.
class RectBuckets
{
public:
    void add(const QRect &rect)
    {
        forCells(rect, [&](quint64 cell) {
            m_cells[cell].append(rect);
            return false;
        });
    }

    bool intersects(const QRect &box) const
    {
        return forCells(box, [&](quint64 cell) {
            const auto found = m_cells.constFind(cell);
            return found != m_cells.cend()
                && std::any_of(found->cbegin(), found->cend(), [&box](const QRect &rect) { return rect.intersects(box); });
        });
    }

private:
    static constexpr int kCell = 128;

    // Calls `visit` for each cell the rectangle touches until it answers true.
    template<class Visit>
    static bool forCells(const QRect &rect, const Visit &visit)
    {
        const auto cellOf = [](int coordinate) { return coordinate >= 0 ? coordinate / kCell : (coordinate + 1) / kCell - 1; };
        for (int y = cellOf(rect.top()); y <= cellOf(rect.bottom()); ++y) {
            for (int x = cellOf(rect.left()); x <= cellOf(rect.right()); ++x) {
                if (visit((quint64(quint32(y)) << 32) | quint32(x)))
                    return true;
            }
        }
        return false;
    }

    QHash<quint64, QList<QRect>> m_cells;
};

} // namespace

int RelationLineRowY(const QRect &window, int columnPosition)
{
    const int offset = kRowHeight * columnPosition + kFirstRowOffset;
    return window.top() + (offset < window.height() - kBottomMargin ? offset : kTopOffset);
}

RelationLineGeometry RelationLine(const QRect &from, int fromColumnPosition, const QRect &to, int toColumnPosition,
                                  QSize labelSize)
{
    int x1 = from.left();
    const int y1 = RelationLineRowY(from, fromColumnPosition);
    int x2 = to.left();
    int y2 = RelationLineRowY(to, toColumnPosition);
    if (from == to) {
        // A self-reference loops out of the window's right edge, where the diagram always has room.
        x1 += from.width();
        x2 += to.width();
        if (y2 == y1)
            y2 += kRowHeight / 2;
    } else {
        if (std::abs(x2 - from.width() - x1) < std::abs(x2 - x1))
            x1 += from.width();
        if (std::abs(x1 - to.width() - x2) < std::abs(x1 - x2))
            x2 += to.width();
    }

    RelationLineGeometry geometry;
    const int s = x1 == from.left() ? x1 - kStubLength : x1 + kStubLength;
    geometry.strokes = {QLine(s, y1 + 1, x1, y1 + 1), QLine(s, y1 + 1, x1, y1 - 7), QLine(s + 2, y1 + 1, x1, y1 + 9)};
    x1 = s;
    const int t = x2 == to.left() ? x2 - kStubLength : x2 + kStubLength;
    geometry.strokes.append(QLine(t, y2, x2, y2));
    x2 = t;
    geometry.segment = QLine(x1, y1, x2, y2);
    geometry.strokes.append(geometry.segment);
    geometry.labelTopLeft = QPoint((x2 - x1) / 2 + x1, (y2 - y1) / 2 + y1) + besideOffsets(geometry.segment, labelSize).first();
    return geometry;
}

QRect RelationLineReach(const QRect &from, const QRect &to, QSize labelSize)
{
    // The ends lie on the windows' edges or a stub beyond them, the crow's foot within a row of its end,
    // and the label stands beside the segment between the stubs.
    const int across = kStubLength + labelSize.width() + 4;
    const int down = kRowHeight + labelSize.height() + 4;
    return (from | to).adjusted(-across, -down, across, down);
}

QRegion RelationLineDamage(const RelationLineGeometry &geometry, QSize labelSize, int margin)
{
    QRegion damage = QRect(geometry.labelTopLeft, labelSize).adjusted(-margin, -margin, margin, margin);
    for (const QLine &stroke : geometry.strokes) {
        const QPoint delta = stroke.p2() - stroke.p1();
        const int pieces = std::max(1, (std::max(std::abs(delta.x()), std::abs(delta.y())) + kDamagePiece - 1) / kDamagePiece);
        // A straight piece lies inside the box of its two ends.
        QPoint start = stroke.p1();
        for (int piece = 1; piece <= pieces; ++piece) {
            const QPoint end = stroke.p1() + delta * piece / pieces;
            damage += QRect(start, end).normalized().adjusted(-margin, -margin, margin, margin);
            start = end;
        }
    }
    return damage;
}

QList<QPoint> PlaceRelationLabels(const QList<RelationLabel> &labels, const QList<QRect> &windows)
{
    constexpr int kGap = kLabelGap;
    constexpr double kAlong[] = {0.5, 0.3, 0.7, 0.15, 0.85};
    RectBuckets windowBuckets;
    for (const QRect &window : windows)
        windowBuckets.add(window);
    RectBuckets placed;
    QList<QPoint> places;
    places.reserve(labels.size());
    const auto isFree = [&](const QRect &box, const QLine &segment, bool besideWindows) {
        if (box.left() < 0 || box.top() < 0 || crossesSegment(box.adjusted(-1, -1, 1, 1), segment))
            return false;
        const QRect clear = box.adjusted(-kGap, -kGap, kGap, kGap);
        return (!besideWindows || !windowBuckets.intersects(clear)) && !placed.intersects(clear);
    };
    for (const RelationLabel &label : labels) {
        const int w = label.size.width();
        const int h = label.size.height();
        const QPoint from = label.segment.p1();
        const QPoint delta = label.segment.p2() - from;
        const QList<QPoint> beside = besideOffsets(label.segment, label.size);
        QList<QPoint> candidates;
        for (const double along : kAlong) {
            const QPoint at(from.x() + int(delta.x() * along), from.y() + int(delta.y() * along));
            for (const QPoint &offset : beside)
                candidates.append(at + offset);
            for (const int dx : {-w / 2, -w - kGap, kGap})
                for (const int dy : {-h - kGap, kGap, -2 * h - kGap, h + kGap})
                    candidates.append(at + QPoint(dx, dy));
        }
        // Clear of windows and labels; else of labels at least; else centred.
        const auto firstWhere = [&](bool besideWindows) {
            return std::find_if(candidates.cbegin(), candidates.cend(), [&](const QPoint &topLeft) {
                return isFree(QRect(topLeft, label.size), label.segment, besideWindows);
            });
        };
        auto found = firstWhere(true);
        if (found == candidates.cend())
            found = firstWhere(false);
        places.append(found == candidates.cend() ? candidates.first() : *found);
        placed.add(QRect(places.last(), label.size));
    }
    return places;
}
