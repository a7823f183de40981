#pragma once

#include <QColor>
#include <vector>

class PlsqlAnalysis;

// A bracket an editor draws beside a closed IF, LOOP or CURSOR block: from its first character to
// its last, in the colour of its nesting level.
struct BlockStaple
{
    int startOffset = 0;
    int endOffset = 0; // of the block's last character
    QColor color;
    int width = 1;
};

// The staples of the blocks that overlap the offsets `from` to `to`, in start order; only those of
// rules whose pen draws. Level L takes the definition's staple colour L modulo their number.
std::vector<BlockStaple> blockStaples(PlsqlAnalysis &analysis, int from, int to);
