#pragma once

#include "platform/editor/plsql/PlsqlToken.h"

#include <QColor>
#include <QString>
#include <functional>
#include <span>

// What a block check sees: the text, its tokens analysed so far (at least through `refIdx` and the
// few tokens the rule looks ahead at) and the index of the token at which the rule matched.
struct BlockCheck
{
    QStringView text;
    std::span<const PlsqlToken> tokens;
    int refIdx = 0;

    int count() const { return int(tokens.size()); }
    QStringView tokenText(int index) const { return tokens[size_t(index)].textIn(text); }
    TokenKind kind(int index) const { return tokens[size_t(index)].kind; }
    // Case-insensitive comparison of a token with a lower-case word.
    bool is(int index, QStringView lowerWord) const;
};

// Decides whether a match of its rule stands; a handler may only refuse.
using BlockCheckHandler = std::function<bool(const BlockCheck &)>;

enum class BlockRuleKind : quint8 {
    ReservedWords, DataTypes,
    CommentStart, CommentEnd,
    Variable, VariableEnd,
    ConstantStart, ConstantEnd,
    PackageBody, PackageEnd,
    ExceptionStart, ExceptionEnd,
    Begin, End,
    FunctionStart, FunctionEndIdentifier, FunctionEnd, FunctionEndSemicolon,
    FunctionSeparator,
    OpenParenthesis, CloseParenthesis,
    CaseStart, CaseEnd,
    IfStart, IfEnd,
    LoopStart, LoopEnd,
    TypeStart, TypeEnd,
    DdlStart, DdlEnd,
    CursorStart, CursorEnd,
    Select, SectionEnd,
    UserRegion, UserRegionEnd,
    InsertStart, InsertEnd,
};

// A pen of a rule that draws lines: the separator above routines, the staples of blocks.
struct RulePen
{
    bool draws = false;
    QColor color;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
};

// One rule of the PL/SQL analysis. Rules that start a block are what ranges refer to; the
// others end a block or mark words and exist to be looked up and hooked by name.
struct BlockRule
{
    BlockRuleKind kind;
    QString name;
    QString group;         // "Variables", "Constants", "Types" in the structure tree; empty for none
    QString autoCloseText; // what closing the block takes, e.g. "END IF;"
    bool folds = false;
    bool currentBlock = false; // highlighted while the caret is inside
    bool enabled = true;
    RulePen pen;
    BlockCheckHandler check;

    bool startsBlock() const;
};
