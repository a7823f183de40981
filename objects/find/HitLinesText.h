#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <utility>

// The source lines around the hits of a search row, as its detail panels show them.

// The pixel height of one shown line, and the detail area's height for `hits` hits of `linesPerHit`
// lines each: at most 480 (then it scrolls), plus 2.
inline constexpr int HitLineHeight = 19;
int HitDetailHeight(int linesPerHit, int hits);

// The line ranges (first, last) that cover `context` lines around each hit, never above line 1;
// overlapping or touching ranges are merged, so each line is read once.
QList<std::pair<int, int>> MergedLineRanges(QList<int> hits, int context);

// Lines `first` to `last` of stored source, each text carrying its own line break; missing lines
// are left out. One trailing LF and then one trailing CR are removed.
QString SourceLinesText(const QMap<int, QString> &lines, int first, int last);

// Lines `first` to `last` of a view text whose first line is numbered 2, each followed by CR LF;
// one trailing LF and then one trailing CR are removed.
QString ViewLinesText(const QString &text, int first, int last);

// The number of the last line of a view text numbered from 2.
int ViewLastLine(const QString &text);
