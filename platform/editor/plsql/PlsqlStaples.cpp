/*
 * Turns the closed IF, LOOP and CURSOR ranges of an analysis into coloured brackets for the
 * stretch of text being drawn.
 */
#include "platform/editor/plsql/PlsqlStaples.h"

#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/editor/plsql/PlsqlLexerDefinition.h"

namespace {

bool drawsStaple(const BlockRule &rule)
{
    using K = BlockRuleKind;
    return rule.pen.draws && (rule.kind == K::IfStart || rule.kind == K::LoopStart || rule.kind == K::CursorStart);
}

} // namespace

std::vector<BlockStaple> blockStaples(PlsqlAnalysis &analysis, int from, int to)
{
    std::vector<BlockStaple> staples;
    const QList<QColor> &colors = analysis.definition().stapleColors();
    const std::vector<TextRange> &ranges = analysis.ranges();
    // Stopping at the first start beyond `to` relies on the ranges being in start order.
    for (size_t index = 0; index < ranges.size() && ranges[index].startOffset <= to; ++index) {
        const TextRange &range = ranges[index];
        if (range.isOpen() || !drawsStaple(*range.rule))
            continue;
        // rangeEndOffset is one past the last character, while a staple's end is inclusive: 20
        // becomes 19.
        const int end = analysis.rangeEndOffset(int(index)) - 1;
        if (end < from)
            continue;
        // With three colours, level 4 takes colour 1.
        staples.push_back({range.startOffset, end, colors.isEmpty() ? range.rule->pen.color : colors.at(range.level % colors.size()),
                           range.rule->pen.width});
    }
    return staples;
}
