#pragma once

#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

// The strokes of one relation line between two object windows of the diagram: the crow's foot at the
// referencing window, the short stub at the referenced one, the connecting segment, and where the key's
// name is written so that it sits centred on that segment.
struct RelationLineGeometry
{
    QList<QLine> strokes;
    QLine segment; // the connecting stroke, also the last of `strokes`
    QPoint labelTopLeft;
};

// The y of a column row's line end: 1-based `columnPosition` rows down the window, or near its top when
// that row lies beyond the window's height (0 when the column was not found lands there too).
int RelationLineRowY(const QRect &window, int columnPosition);

// `from` is the referencing window, `to` the referenced one (the same rectangle for a self-reference,
// drawn as a loop out of the window's right edge), both in diagram coordinates. Each end is taken at the
// window edge nearer the other window.
RelationLineGeometry RelationLine(const QRect &from, int fromColumnPosition, const QRect &to, int toColumnPosition,
                                  QSize labelSize);

// A box that the line between windows `from` and `to` and its label never leave, known without working
// out the line: a paint rejects the lines it need not draw by it.
QRect RelationLineReach(const QRect &from, const QRect &to, QSize labelSize);

// What painting the line touches: its strokes widened by `margin` on each side, a slanting stroke covered
// by short pieces along it rather than by its whole bounding box, and the label's box. Moving a window
// repaints this at the line's old and new place, so that the windows it crosses repaint only near it.
QRegion RelationLineDamage(const RelationLineGeometry &geometry, QSize labelSize, int margin);

// One relation line's key name to place: its connecting segment and the size of its text.
struct RelationLabel
{
    QLine segment;
    QSize size;
};

// Where each label goes, in order: beside its segment's middle (above a level line, right of an upright
// one) when that box is free, else the first free place tried along the segment, beside it and above or
// below it. Free is clear of its own line, of every window, of the labels placed before it and of the
// diagram's left and top edges, so that no name is struck through, labels of lines that meet do not
// overlap and a self-reference's label stands beside its loop. Where no place is clear of the windows,
// the first clear of the other labels is taken, and where none is that either, the first tried.
QList<QPoint> PlaceRelationLabels(const QList<RelationLabel> &labels, const QList<QRect> &windows);
