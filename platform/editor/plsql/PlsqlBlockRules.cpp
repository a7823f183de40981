/*
 * Gives block checks a bounds-checked word comparison and sorts rule kinds into those that open a
 * block and the rest.
 */
#include "platform/editor/plsql/PlsqlBlockRules.h"

bool BlockCheck::is(int index, QStringView lowerWord) const
{
    // An index outside the tokens yields false, so callers may probe past either end; tokenText
    // and kind index directly and need a valid one.
    return index >= 0 && index < count() && tokenText(index).compare(lowerWord, Qt::CaseInsensitive) == 0;
}

bool BlockRule::startsBlock() const
{
    // A new kind that opens a block must be listed here, or it counts as a non-starter.
    switch (kind) {
    case BlockRuleKind::CommentStart: case BlockRuleKind::Variable: case BlockRuleKind::ConstantStart:
    case BlockRuleKind::PackageBody: case BlockRuleKind::ExceptionStart: case BlockRuleKind::Begin:
    case BlockRuleKind::FunctionStart: case BlockRuleKind::FunctionSeparator: case BlockRuleKind::OpenParenthesis:
    case BlockRuleKind::CaseStart: case BlockRuleKind::IfStart: case BlockRuleKind::LoopStart:
    case BlockRuleKind::TypeStart: case BlockRuleKind::DdlStart: case BlockRuleKind::CursorStart:
    case BlockRuleKind::Select: case BlockRuleKind::UserRegion: case BlockRuleKind::InsertStart:
        return true;
    default:
        return false;
    }
}
